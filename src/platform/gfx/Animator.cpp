/*
 * Parses animation controller descriptions into shared, read-only definitions and runs one state
 * machine per Animator from them. A definition is read once, with every state and parameter name
 * checked, and kept in a store by name; Animators hold only their own parameter values, state and
 * timer. Each frame, lateUpdate adds the frame time, tries the transitions in stored order and
 * takes at most one. Entering a state first puts back what the previous one changed, then saves
 * and overrides the sprite and collider settings, then shows a picture; this order keeps the
 * overrides from piling up.
 */
#include "platform/gfx/Animator.h"

#include "platform/Files.h"
#include "platform/Object.h"
#include "platform/Time.h"
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

namespace Quarn::Engine {

using Kind = AnimControllerDef::Kind;

// ---------------------------------------------------------------------------
// Reading controller descriptions.

namespace {

// Controller data names no scene objects or templates.
struct NoRefs : NoRefsContext {
    NoRefs() : NoRefsContext("a controller") {}
};

void onlyKeys(const Data& d, const DataPath& p, std::initializer_list<const char*> keys) {
    if (!d.isObject()) detail::expected(p, "an object", d);
    rejectUnknownKeys(d, p, keys);
}

const std::string& readName(const Data& d, const DataPath& p) {
    if (!d.isString() || d.asString().empty()) detail::expected(p, "a name", d);
    return d.asString();
}

Kind readKind(const Data& d, const DataPath& p) {
    if (!d.isString()) detail::expected(p, "\"bool\", \"float\", \"int\" or \"trigger\"", d);
    const std::string& s = d.asString();
    if (s == "bool") return Kind::Bool;
    if (s == "float") return Kind::Float;
    if (s == "int") return Kind::Int;
    if (s == "trigger") return Kind::Trigger;
    p.fail("unknown parameter kind \"" + s + "\" (bool, float, int or trigger)");
}

// Every kind is held as a double: false and true become 0 and 1, and an integer must fit 32 bits,
// a range a double holds exactly, so Animator::getInteger gives back the declared number
// unchanged.
double readValue(Kind kind, const Data& d, const DataPath& p) {
    switch (kind) {
    case Kind::Bool:
    case Kind::Trigger:
        if (!d.isBool()) detail::expected(p, "true or false", d);
        return d.asBool() ? 1 : 0;
    case Kind::Int:
        if (!d.isInt()) detail::expected(p, "an integer", d);
        if (d.asInt() < INT32_MIN || d.asInt() > INT32_MAX) p.fail("integer out of range");
        return static_cast<double>(d.asInt());
    case Kind::Float:
        return detail::readFloat(d, p);
    }
    return 0;
}

Vec2 readVec2(const Data& d, const DataPath& p) {
    NoRefs ctx;
    Vec2 v;
    FieldCodec<Vec2>::read(v, d, ctx, p);
    return v;
}

// Zero is accepted. The test is written as a negated comparison so that NaN, which compares false
// with everything, is refused as well.
float readPositive(const Data& d, const DataPath& p) {
    float f = detail::readFloat(d, p);
    if (!(f >= 0) || !std::isfinite(f)) p.fail("expected a number of 0 or more");
    return f;
}

// Reads one state on its own. "duration" and "next" are allowed as keys here but are read later by
// AnimControllerDef::read, because "next" may name a state further down the list.
AnimControllerDef::State readState(const Data& d, const DataPath& p) {
    onlyKeys(d, p, {"name", "picture", "frames", "frameRate", "loop", "tint", "boxCollider", "circleCollider",
                    "duration", "next"});
    NoRefs ctx;
    AnimControllerDef::State s;
    const Data* n = d.find("name");
    if (!n) p.member("name").fail("a state needs a name");
    s.name = readName(*n, p.member("name"));
    if (auto* v = d.find("picture")) {
        if (d.has("frames")) p.member("picture").fail("give either picture or frames, not both");
        PictureRef pic;
        FieldCodec<PictureRef>::read(pic, *v, ctx, p.member("picture"));
        // An empty picture reference adds no frame, so the state then counts as one without a
        // picture and leaves the renderer's own in place.
        if (!pic.empty()) s.frames.push_back(pic);
    }
    if (auto* v = d.find("frames")) {
        FieldCodec<std::vector<PictureRef>>::read(s.frames, *v, ctx, p.member("frames"));
        for (std::size_t i = 0; i < s.frames.size(); ++i)
            if (s.frames[i].empty()) p.member("frames").index(i).fail("expected a picture name");
    }
    if (auto* v = d.find("frameRate")) {
        s.frameRate = detail::readFloat(*v, p.member("frameRate"));
        // The rate must be above 0, unlike the sizes and times, which may be 0; the negated
        // comparison also catches NaN.
        if (!(s.frameRate > 0) || !std::isfinite(s.frameRate)) p.member("frameRate").fail("expected a number above 0");
    }
    if (auto* v = d.find("loop")) FieldCodec<bool>::read(s.loop, *v, ctx, p.member("loop"));
    if (auto* v = d.find("tint")) {
        Color c;
        FieldCodec<Color>::read(c, *v, ctx, p.member("tint"));
        s.tint = c;
    }
    if (auto* v = d.find("boxCollider")) {
        const DataPath bp = p.member("boxCollider");
        onlyKeys(*v, bp, {"size", "sizeScale", "offset", "keepBottom"});
        AnimControllerDef::BoxOverride b;
        if (auto* x = v->find("size")) b.size = readVec2(*x, bp.member("size"));
        if (auto* x = v->find("sizeScale")) {
            if (b.size) bp.member("sizeScale").fail("give either size or sizeScale, not both");
            b.sizeScale = readVec2(*x, bp.member("sizeScale"));
        }
        // Both optionals get the same check on each axis, and the address of the one being looked
        // at tells which key to name in the error.
        for (auto* sz : {&b.size, &b.sizeScale})
            if (*sz && (!((*sz)->x >= 0) || !((*sz)->y >= 0)))
                bp.member(sz == &b.size ? "size" : "sizeScale").fail("expected numbers of 0 or more");
        if (auto* x = v->find("offset")) b.offset = readVec2(*x, bp.member("offset"));
        if (auto* x = v->find("keepBottom")) {
            FieldCodec<bool>::read(b.keepBottom, *x, ctx, bp.member("keepBottom"));
            // keepBottom works out the vertical offset itself, so it clashes with a given offset.
            // Only a true value clashes; "keepBottom": false beside an offset is accepted.
            if (b.keepBottom && b.offset) bp.member("keepBottom").fail("give either offset or keepBottom, not both");
        }
        s.box = b;
    }
    if (auto* v = d.find("circleCollider")) {
        const DataPath cp = p.member("circleCollider");
        onlyKeys(*v, cp, {"radius", "radiusScale"});
        AnimControllerDef::CircleOverride c;
        if (auto* x = v->find("radius")) c.radius = readPositive(*x, cp.member("radius"));
        if (auto* x = v->find("radiusScale")) {
            if (c.radius) cp.member("radiusScale").fail("give either radius or radiusScale, not both");
            c.radiusScale = readPositive(*x, cp.member("radiusScale"));
        }
        s.circle = c;
    }
    return s;
}

// Needs def's parameters to be complete, since the condition's name is looked up there. The
// declared kind is copied into the condition and decides which operators are allowed and, later,
// how equality is compared.
AnimControllerDef::Condition readCondition(const AnimControllerDef& def, const Data& d, const DataPath& p) {
    onlyKeys(d, p, {"param", "is", "greater", "less", "equals", "notEquals"});
    AnimControllerDef::Condition c;
    const Data* n = d.find("param");
    if (!n) p.member("param").fail("a condition needs a parameter name");
    c.param = readName(*n, p.member("param"));
    const auto* param = def.findParam(c.param);
    if (!param) p.member("param").fail("undeclared parameter \"" + c.param + "\" (declare it under \"parameters\")");
    c.kind = param->kind;
    int ops = 0;
    using Op = AnimControllerDef::Condition::Op;
    static const std::pair<const char*, Op> names[] = {
        {"is", Op::Is}, {"greater", Op::Greater}, {"less", Op::Less}, {"equals", Op::Equals}, {"notEquals", Op::NotEquals}};
    // The loop goes through all the operator keys instead of stopping at the first hit, so that
    // ops can show when a condition gives more than one.
    for (auto& [key, op] : names) {
        const Data* v = d.find(key);
        if (!v) continue;
        ++ops;
        const DataPath vp = p.member(key);
        c.op = op;
        // Only bool parameters take "is". A trigger is tested by naming it alone, which gives
        // Op::Set below.
        if (op == Op::Is) {
            if (c.kind != Kind::Bool) vp.fail("\"is\" needs a bool parameter; \"" + c.param + "\" is not one");
            c.value = readValue(Kind::Bool, *v, vp);
        } else {
            if (c.kind != Kind::Float && c.kind != Kind::Int)
                vp.fail("\"" + std::string(key) + "\" needs a float or int parameter; \"" + c.param + "\" is not one");
            // An int parameter must be compared for equality with an integer, but may be ordered
            // against a fraction: "less" 2.5 holds for 2 and fails for 3.
            c.value = c.kind == Kind::Int && (op == Op::Equals || op == Op::NotEquals) ? readValue(Kind::Int, *v, vp)
                                                                                         : detail::readFloat(*v, vp);
        }
    }
    if (ops > 1) p.fail("a condition takes one of is, greater, less, equals, notEquals");
    // Without an operator the condition means "trigger is set" or "bool is true". A number has no
    // such plain meaning, so it must name an operator.
    if (ops == 0) {
        if (c.kind == Kind::Float || c.kind == Kind::Int)
            p.fail("a condition on a number needs greater, less, equals or notEquals");
        c.op = c.kind == Kind::Trigger ? Op::Set : Op::Is;
        c.value = 1;
    }
    return c;
}

} // namespace

// Returns the index used by transitions and by Animator::state_, or -1 if there is no such name.
// Names are unique once read has accepted the list.
int AnimControllerDef::findState(const std::string& n) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// The pointer refers into params and holds only until that vector changes; null means the name is
// not declared.
const AnimControllerDef::Param* AnimControllerDef::findParam(const std::string& n) const {
    for (auto& p : params)
        if (p.name == n) return &p;
    return nullptr;
}

// The order of the steps matters: parameters come before the conditions that name them, and all
// states come before "initial", "next" and the transitions, which are turned into state indices.
// Any failure leaves by exception, so a half-built definition is not returned.
std::shared_ptr<const AnimControllerDef> AnimControllerDef::read(const Data& d, const DataPath& p) {
    onlyKeys(d, p, {"parameters", "initial", "states", "transitions"});
    auto def = std::make_shared<AnimControllerDef>();
    def->name = p.file();
    if (auto* v = d.find("parameters")) {
        const DataPath pp = p.member("parameters");
        if (!v->isObject()) detail::expected(pp, "an object of parameter names", *v);
        for (auto& [name, desc] : v->members()) {
            const DataPath np = pp.member(name);
            if (name.empty()) np.fail("empty parameter name");
            Param par;
            par.name = name;
            if (desc.isObject()) {
                onlyKeys(desc, np, {"type", "default"});
                const Data* t = desc.find("type");
                if (!t) np.member("type").fail("a parameter needs a type");
                par.kind = readKind(*t, np.member("type"));
                if (auto* dv = desc.find("default")) par.initial = readValue(par.kind, *dv, np.member("default"));
            } else {
                par.kind = readKind(desc, np);
            }
            if (def->findParam(name)) np.fail("parameter declared twice");
            def->params.push_back(par);
        }
    }
    const Data* states = d.find("states");
    if (!states) p.member("states").fail("a controller needs a list of states");
    if (!states->isArray()) detail::expected(p.member("states"), "a list of states", *states);
    if (states->size() == 0) p.member("states").fail("a controller needs at least one state");
    for (std::size_t i = 0; i < states->size(); ++i) {
        auto s = readState((*states)[i], p.member("states").index(i));
        if (def->findState(s.name) >= 0) p.member("states").index(i).member("name").fail("state \"" + s.name + "\" named twice");
        // The word is reserved because a transition's "from" uses it for every state; a state of
        // that name could not be told apart from it.
        if (s.name == "any") p.member("states").index(i).member("name").fail("\"any\" is not a state name");
        def->states.push_back(std::move(s));
    }
    // Turns a state name into its index and fails at the place that named it. It may be used only
    // now that def->states is filled.
    auto stateIndex = [&](const Data& v, const DataPath& sp) {
        const std::string& n = readName(v, sp);
        int idx = def->findState(n);
        if (idx < 0) sp.fail("unknown state \"" + n + "\"");
        return idx;
    };
    // Without the key, initial keeps its default of 0, the first state; the list was checked above
    // to have at least one.
    if (auto* v = d.find("initial")) def->initial = stateIndex(*v, p.member("initial"));
    // A state's duration and next are a transition with only an exit time, tried
    // after the state's other transitions.
    std::vector<Transition> durations;
    // A second pass over the raw data, since "next" can refer forwards only after every state has
    // been stored.
    for (std::size_t i = 0; i < states->size(); ++i) {
        const Data& s = (*states)[i];
        const DataPath sp = p.member("states").index(i);
        const Data* dur = s.find("duration");
        const Data* next = s.find("next");
        if (!dur && !next) continue;
        if (!dur) sp.member("duration").fail("\"next\" needs a duration");
        if (!next) sp.member("next").fail("\"duration\" needs a next state");
        Transition t;
        t.from = static_cast<int>(i);
        // A duration of 0 is allowed and makes the state leave at the first lateUpdate in which
        // none of its other transitions is taken.
        t.exitTime = readPositive(*dur, sp.member("duration"));
        t.to = stateIndex(*next, sp.member("next"));
        durations.push_back(t);
    }
    if (auto* v = d.find("transitions")) {
        const DataPath tp = p.member("transitions");
        if (!v->isArray()) detail::expected(tp, "a list of transitions", *v);
        for (std::size_t i = 0; i < v->size(); ++i) {
            const Data& td = (*v)[i];
            const DataPath ip = tp.index(i);
            onlyKeys(td, ip, {"from", "to", "when", "exitTime", "toSelf"});
            Transition t;
            const Data* to = td.find("to");
            if (!to) ip.member("to").fail("a transition needs a target state");
            t.to = stateIndex(*to, ip.member("to"));
            if (auto* w = td.find("when")) {
                if (!w->isArray()) detail::expected(ip.member("when"), "a list of conditions", *w);
                for (std::size_t k = 0; k < w->size(); ++k)
                    t.when.push_back(readCondition(*def, (*w)[k], ip.member("when").index(k)));
            }
            if (auto* e = td.find("exitTime")) t.exitTime = readPositive(*e, ip.member("exitTime"));
            if (auto* e = td.find("toSelf")) {
                NoRefs ctx;
                FieldCodec<bool>::read(t.toSelf, *e, ctx, ip.member("toSelf"));
            }
            // A negative exitTime is the default and means none; readPositive cannot yield one, so
            // the sign alone tells whether the key was given.
            if (t.when.empty() && t.exitTime < 0) ip.fail("a transition needs conditions (\"when\") or an exit time");
            const Data* from = td.find("from");
            if (!from) ip.member("from").fail("a transition needs a source state (or \"any\")");
            // One entry becomes one transition per source: from ["Jump", "Fall"] to "Run" is
            // stored as two transitions with the same target, conditions and exit time.
            std::vector<int> sources;
            if (from->isArray()) {
                if (from->size() == 0) detail::expected(ip.member("from"), "a state name or a list of them", *from);
                // Inside a list "any" is looked up like a state name and fails, because no state
                // may have it.
                for (std::size_t k = 0; k < from->size(); ++k) sources.push_back(stateIndex((*from)[k], ip.member("from").index(k)));
            } else if (from->isString() && from->asString() == "any") {
                sources.push_back(-1);
            } else {
                sources.push_back(stateIndex(*from, ip.member("from")));
            }
            // Looking at the first source is enough, as -1 is only ever put in alone.
            if (sources.front() < 0 && t.when.empty())
                ip.fail("a transition from any state needs conditions (\"when\")");
            for (int s : sources) {
                t.from = s;
                def->transitions.push_back(t);
            }
        }
    }
    // "any" transitions first, then each state's in file order, durations last.
    std::stable_partition(def->transitions.begin(), def->transitions.end(), [](const Transition& t) { return t.from < 0; });
    def->transitions.insert(def->transitions.end(), durations.begin(), durations.end());
    return def;
}

namespace {
std::map<std::string, std::shared_ptr<const AnimControllerDef>>& controllerStore() {
    static auto* m = new std::map<std::string, std::shared_ptr<const AnimControllerDef>>(); // app lifetime
    return *m;
}
} // namespace

// The store is searched before the name is checked or a file is looked for, so a controller added
// by define is found without a file. Nothing is stored when reading fails, and the next call tries
// again.
std::shared_ptr<const AnimControllerDef> AnimatorControllers::get(const std::string& name) {
    auto& store = controllerStore();
    if (auto it = store.find(name); it != store.end()) return it->second;
    // Letters, digits, spaces and a few signs are allowed, with slashes for subfolders; a dot is
    // refused. The cast to unsigned char is needed because isalnum is undefined for negative
    // values.
    bool ok = !name.empty() && name.find("..") == std::string::npos;
    for (char ch : name)
        ok = ok && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '/' || ch == ' ');
    // FieldCodec<AnimatorControllerRef>::read recognises this error by the opening words of its
    // text, so the wording here and there must change together.
    if (!ok) throw DataError("unknown animation controller \"" + name + "\"");
    const std::string file = Files::assetDir() + "/animations/" + name + ".json";
    if (!Files::exists(file)) throw DataError("unknown animation controller \"" + name + "\" (no " + file + ")");
    auto def = AnimControllerDef::read(Data::loadJsonFile(file), DataPath(Files::displayPath(file)));
    store[name] = def;
    return def;
}

// Replacing a name changes only what later lookups get. An Animator that already holds the old
// definition keeps it alive and goes on using it.
std::shared_ptr<const AnimControllerDef> AnimatorControllers::define(const std::string& name, const Data& desc) {
    auto def = AnimControllerDef::read(desc, DataPath(name));
    controllerStore()[name] = def;
    return def;
}

void FieldCodec<AnimatorControllerRef>::read(AnimatorControllerRef& v, const Data& d, LoadContext&, const DataPath& p) {
    if (d.isNull()) {
        v.def.reset();
    } else if (d.isString()) {
        try {
            v.def = AnimatorControllers::get(d.asString());
        } catch (const DataError& e) {
            // Errors inside the controller file name that file; a missing one names this place.
            const std::string what = e.what();
            // rfind from position 0 matches only at the start of the text, so an error from within
            // a controller file that merely contains these words is passed on unchanged.
            if (what.rfind("unknown animation controller", 0) == 0) p.fail(what);
            throw;
        }
    } else if (d.isObject()) {
        v.def = AnimControllerDef::read(d, p);
    } else {
        detail::expected(p, "a controller name or a controller object", d);
    }
}

// ---------------------------------------------------------------------------
// Parameters.

void Animator::ensureParams() const {
    const AnimControllerDef* def = controller.def.get();
    if (paramsFor_ == def) return;
    paramsFor_ = def;
    if (!def) return;
    for (auto& p : def->params) {
        // With a declared default of 1, a name set to 5 before the controller arrived stays at 5,
        // while a name not yet set starts at 1.
        auto [it, fresh] = params_.try_emplace(p.name, Value{p.kind, p.initial});
        if (!fresh) it->second.kind = p.kind; // set before the controller came: keep the value
    }
}

// The kind given by the setter counts only when the name is new. An existing parameter keeps its
// kind and just takes the number, as it is, without conversion.
void Animator::setValue(const std::string& name, Kind kind, double v) {
    ensureParams();
    auto [it, fresh] = params_.try_emplace(name, Value{kind, v});
    if (!fresh) it->second.v = v;
}

double Animator::value(const std::string& name) const {
    ensureParams();
    auto it = params_.find(name);
    return it == params_.end() ? 0.0 : it->second.v;
}

bool Animator::hasParameter(const std::string& name) const {
    ensureParams();
    return params_.count(name) != 0;
}

void Animator::setBool(const std::string& name, bool v) {
    setValue(name, Kind::Bool, v ? 1 : 0);
    // Setting a trigger through setBool is counted like setTrigger. The entry surely exists here,
    // since setValue has just made or updated it.
    if (v && params_[name].kind == Kind::Trigger) ++triggerCounts_[name];
}
bool Animator::getBool(const std::string& name) const { return value(name) != 0; }
// Infinities and NaN are stored as 0, so the conditions compare finite numbers only.
void Animator::setFloat(const std::string& name, float v) { setValue(name, Kind::Float, std::isfinite(v) ? v : 0.0f); }
float Animator::getFloat(const std::string& name) const { return static_cast<float>(value(name)); }
void Animator::setInteger(const std::string& name, int v) { setValue(name, Kind::Int, v); }
int Animator::getInteger(const std::string& name) const {
    const double v = value(name);
    // Clamped before the cast, because converting a double outside the range of int is undefined.
    // A float parameter of 3e9 reads as INT32_MAX, and 2.9 reads as 2.
    return v >= INT32_MAX ? INT32_MAX : v <= INT32_MIN ? INT32_MIN : static_cast<int>(v);
}
// The count rises even if the trigger was still set, so it counts calls, not the transitions they
// caused.
void Animator::setTrigger(const std::string& name) {
    setValue(name, Kind::Trigger, 1);
    ++triggerCounts_[name];
}
// Clears the value but leaves triggerCount as it was; an unknown name is not created.
void Animator::resetTrigger(const std::string& name) {
    ensureParams();
    if (auto it = params_.find(name); it != params_.end()) it->second.v = 0;
}
bool Animator::getTrigger(const std::string& name) const { return value(name) != 0; }
int Animator::triggerCount(const std::string& name) const {
    auto it = triggerCounts_.find(name);
    return it == triggerCounts_.end() ? 0 : it->second;
}

// ---------------------------------------------------------------------------
// The state machine.

const std::string& Animator::stateName() const {
    static const std::string none;
    const AnimControllerDef* def = controller.def.get();
    if (!def) return none;
    const int s = enteredFor_.get() == def ? state_ : def->initial;
    return def->states[static_cast<std::size_t>(s)].name;
}

// All conditions must hold, and an empty list holds, which is how a transition with only an exit
// time passes. A float is compared with a tolerance of 1e-6, because setFloat(0.3f) is stored
// about 1e-8 away from 0.3; an int is compared exactly.
bool Animator::conditionsHold(const AnimControllerDef::Transition& t) const {
    using Op = AnimControllerDef::Condition::Op;
    constexpr double eps = 1e-6;
    for (auto& c : t.when) {
        const double v = value(c.param);
        bool ok = false;
        switch (c.op) {
        case Op::Set: ok = v != 0; break;
        case Op::Is: ok = (v != 0) == (c.value != 0); break;
        case Op::Greater: ok = v > c.value; break;
        case Op::Less: ok = v < c.value; break;
        case Op::Equals: ok = c.kind == Kind::Int ? v == c.value : std::fabs(v - c.value) <= eps; break;
        case Op::NotEquals: ok = c.kind == Kind::Int ? v != c.value : std::fabs(v - c.value) > eps; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::start() {
    ensureParams();
    // If play has already chosen a state of this controller, that state is kept instead of being
    // reset to the initial one.
    if (controller.def && enteredFor_ != controller.def) enter(controller.def->initial);
}

void Animator::lateUpdate() {
    const AnimControllerDef* def = controller.def.get();
    if (!def) return;
    ensureParams();
    if (enteredFor_.get() != def) enter(def->initial); // first frame, or a controller set by code
    // Time in the state counts before the transitions are tried: a state with
    // an exit time of 0.7 s is left at the first frame at which 0.7 s have passed.
    stateTime_ += Time::deltaTime();
    for (auto& t : def->transitions) {
        if (t.from >= 0 && t.from != state_) continue;
        // Without this, an "any" transition on a bool that stays true would enter its own target
        // again each frame, holding its time and picture at the beginning.
        if (t.from < 0 && t.to == state_ && !t.toSelf) continue;
        // The small allowance absorbs rounding in the summed frame times: a sum of 0.699999 counts
        // as 0.7, where a strict test would wait one more frame.
        if (t.exitTime >= 0 && stateTime_ + 1e-5 < t.exitTime) continue;
        if (!conditionsHold(t)) continue;
        // Triggers are cleared only for the transition that is taken. One named in a transition
        // whose other conditions fail stays set for a later frame.
        for (auto& c : t.when)
            if (c.kind == Kind::Trigger) resetTrigger(c.param);
        enter(t.to);
        // One transition a frame: going on would test the remaining ones against the new state, as
        // enter has changed state_.
        break;
    }
    showFrame(false);
}

// Ignores conditions and exit times and leaves triggers set. Naming the current state restarts it,
// and this counts as a state change.
bool Animator::play(const std::string& state) {
    const AnimControllerDef* def = controller.def.get();
    const int s = def ? def->findState(state) : -1;
    if (s < 0) return false;
    ensureParams();
    enter(s);
    return true;
}

// Puts the settings back for the case that only the Animator goes away and its neighbours stay.
void Animator::onDestroy() { restore(); }

// restore must run before applyState, or scales would multiply: a box 2 high in two successive
// states with a scale of 0.5 would shrink to 1 and then 0.5, where now it goes back to 2 and then
// to 1. It works from saved_ alone, so it is right even when the controller has been swapped.
void Animator::enter(int state) {
    const AnimControllerDef* def = controller.def.get();
    if (!def || state < 0 || state >= static_cast<int>(def->states.size())) return;
    restore();
    // The comparison must come before enteredFor_ is updated; the first entry into a controller is
    // not counted as a change.
    if (enteredFor_ == controller.def) ++stateChanges_;
    state_ = state;
    enteredFor_ = controller.def;
    stateTime_ = 0;
    frame_ = -1;
    applyState();
    showFrame(true);
}

// A target that is going away is left alone.
template <class T> static T* usable(const Handle<T>& h) {
    T* t = h.get();
    return t && !t->destroyPending() && t->objectPtr() && !t->object().destroyPending() ? t : nullptr;
}

// Applies the state's overrides and notes the old values in saved_. An optional left empty there
// means that the state did not touch that setting, so restore leaves it alone.
void Animator::applyState() {
    const auto& st = controller.def->states[static_cast<std::size_t>(state_)];
    saved_ = Saved{};
    if (!st.frames.empty() || st.tint) {
        if (auto* sr = getComponent<SpriteRenderer>()) {
            saved_.sprite.reset(sr);
            // The old picture is only noted here; showFrame(true), called next by enter, sets the
            // new one through saved_.sprite.
            if (!st.frames.empty()) saved_.picture = sr->picture;
            if (st.tint) {
                saved_.tint = sr->tint;
                sr->tint = *st.tint;
            }
        }
    }
    if (st.box) {
        if (auto* box = getComponent<BoxCollider2D>()) {
            saved_.box.reset(box);
            // Copies, because the new offset is worked out from the old size after the box has
            // been resized.
            const Vec2 oldSize = box->size, oldOffset = box->offset;
            Vec2 size = oldSize;
            if (st.box->size) size = *st.box->size;
            if (st.box->sizeScale) size = {oldSize.x * st.box->sizeScale->x, oldSize.y * st.box->sizeScale->y};
            if (size != oldSize) {
                saved_.boxSize = oldSize;
                box->setSize(size);
            }
            Vec2 offset = oldOffset;
            if (st.box->offset) offset = *st.box->offset;
            // The bottom edge lies at offset.y - size.y / 2. A box of height 2 at offset 0 scaled
            // to height 1 gets 0 - 1 + 0.5 = -0.5, and its bottom stays at -1.
            if (st.box->keepBottom) offset.y = oldOffset.y - oldSize.y / 2 + size.y / 2;
            if (offset != oldOffset) {
                saved_.boxOffset = oldOffset;
                box->setOffset(offset);
            }
        }
    }
    if (st.circle) {
        if (auto* circle = getComponent<CircleCollider2D>()) {
            saved_.circle.reset(circle);
            const float old = circle->radius;
            float r = old;
            if (st.circle->radius) r = *st.circle->radius;
            if (st.circle->radiusScale) r = old * *st.circle->radiusScale;
            // An unchanged radius is neither set nor saved, so a radius that other code sets
            // during such a state survives the leaving of it.
            if (r != old) {
                saved_.radius = old;
                circle->setRadius(r);
            }
        }
    }
}

// Writes back what applyState saved, over any change made to those settings meanwhile. saved_ is
// emptied at the end, so a second call does nothing.
void Animator::restore() {
    if (auto* sr = usable(saved_.sprite)) {
        if (saved_.picture && !(sr->picture == *saved_.picture)) sr->setPicture(*saved_.picture);
        if (saved_.tint) sr->tint = *saved_.tint;
    }
    if (auto* box = usable(saved_.box)) {
        if (saved_.boxSize) box->setSize(*saved_.boxSize);
        if (saved_.boxOffset) box->setOffset(*saved_.boxOffset);
    }
    if (auto* circle = usable(saved_.circle))
        if (saved_.radius) circle->setRadius(*saved_.radius);
    saved_ = Saved{};
}

// Derives the frame from the time in the state instead of counting steps, so a long frame skips
// pictures and the animation keeps its speed. force is for a state just entered.
void Animator::showFrame(bool force) {
    const auto& st = controller.def->states[static_cast<std::size_t>(state_)];
    if (st.frames.empty()) return;
    const int n = static_cast<int>(st.frames.size());
    // The small addition keeps rounding from delaying a picture: 0.29999999 s at 10 frames a
    // second gives 2.9999999, which still counts as step 3.
    const double steps = std::floor(stateTime_ * st.frameRate + 1e-6);
    int f = 0;
    if (n > 1) {
        // The cap keeps the conversion within the range of long long however long the state lasts.
        const long long k = static_cast<long long>(std::min(steps, 1e15));
        // With 3 frames at step 7, a looping state shows index 7 % 3 = 1 and a non-looping one
        // stays at the last index, 2.
        f = st.loop ? static_cast<int>(k % n) : static_cast<int>(std::min<long long>(k, n - 1));
    }
    // While the index stays the same the renderer is not touched, so a picture set by other code
    // remains until the next frame change or state.
    if (f == frame_ && !force) return;
    frame_ = f;
    // This is the renderer found when the state was entered; one added later is picked up only at
    // the next entry.
    auto* sr = usable(saved_.sprite);
    if (sr && !(sr->picture == st.frames[static_cast<std::size_t>(f)])) sr->setPicture(st.frames[static_cast<std::size_t>(f)]);
}

void Animator::describe(ClassInfo<Animator>& c) {
    // Only the trigger calls and play are listed as operations; the bool, float and integer
    // setters are for C++ callers.
    c.field("controller", &Animator::controller)
        .op("setTrigger", &Animator::setTrigger)
        .op("resetTrigger", &Animator::resetTrigger)
        .op("play", &Animator::play);
}

// SpriteRenderer is declared in the same header but is not registered by this call.
void registerAnimationComponents() {
    Registry::add<Animator>("Animator");
    Registry::add<ParticleEmitter>("ParticleEmitter");
}

} // namespace Quarn::Engine
