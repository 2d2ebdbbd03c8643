/*
 * Turns data values into typed fields and keeps the table of component classes that makes this
 * possible. Registration stores a ClassInfoBase per class; create builds a component from it, and
 * readFields then matches each data key to a declared field, whose codec checks and converts the
 * value. Errors are reported through the DataPath of the value concerned and end the read, so
 * fields set earlier keep their new values. For clones, copyFields comes first and remapFields
 * then redirects the copied handles.
 */
#include "platform/Reflect.h"

#include "platform/Log.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace Quarn::Engine {
namespace detail {
float readFloat(const Data& d, const DataPath& p) {
    if (!d.isNumber()) expected(p, "a number", d);
    double v = d.asNumber();
    // The limit lies just under the largest float, so the cast below cannot overflow.
    if (!std::isfinite(v) || std::fabs(v) > 3.4e38) p.fail("number out of range");
    return static_cast<float>(v);
}

std::int64_t readInteger(const Data& d, const DataPath& p, std::int64_t lo, std::int64_t hi) {
    if (d.isNumber() && !d.isInt()) {
        // A whole number written with an exponent or beyond 64 bits is out of range, not a fraction.
        const double v = d.asNumber();
        // This only picks the clearer message: 1e12 for an int field is reported as out of range,
        // while 2.5 falls through to "expected an integer".
        if (std::isfinite(v) && std::floor(v) == v && (v < static_cast<double>(lo) || v > static_cast<double>(hi)))
            p.fail("integer out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
    }
    if (!d.isInt()) expected(p, "an integer", d);
    if (d.asInt() < lo || d.asInt() > hi) p.fail("integer out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
    return d.asInt();
}

void outsideRange(const DataPath& p, double v, const FieldRange& r) {
    char text[96];
    std::snprintf(text, sizeof text, "%.10g is outside %.10g to %.10g", v, r.lo, r.hi);
    // Refuse ends here, since fail does not return; only Warn goes on to the log.
    if (r.outside == FieldRange::Outside::Refuse) p.fail(text);
    // Once per place: a scene read again, or a template cloned, says it only the first time.
    static std::set<std::string> warned;
    // The place alone is the key, so a different bad value later at the same place is not logged
    // again.
    const std::string where = p.str();
    if (warned.insert(where).second) Log::write("Warning: " + where + ": " + text + "; used as it is");
}
} // namespace detail

namespace {
void readFloats(const Data& d, const DataPath& p, float* out, std::size_t minN, std::size_t maxN, const char* what) {
    // The size is checked before anything is written, so out needs room for maxN floats. Entries
    // the list leaves out keep the caller's defaults, which is how a missing z becomes 0 and a
    // missing alpha becomes 1.
    if (!d.isArray() || d.size() < minN || d.size() > maxN) detail::expected(p, what, d);
    for (std::size_t i = 0; i < d.size(); ++i) out[i] = detail::readFloat(d[i], p.index(i));
}
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

void FieldCodec<Vec2>::read(Vec2& v, const Data& d, LoadContext&, const DataPath& p) {
    float f[2] = {0, 0};
    readFloats(d, p, f, 2, 2, "a list of 2 numbers");
    v = {f[0], f[1]};
}

void FieldCodec<Vec3>::read(Vec3& v, const Data& d, LoadContext&, const DataPath& p) {
    float f[3] = {0, 0, 0};
    readFloats(d, p, f, 2, 3, "a list of 2 or 3 numbers");
    v = {f[0], f[1], f[2]};
}

void FieldCodec<Color>::read(Color& v, const Data& d, LoadContext&, const DataPath& p) {
    if (d.isString()) {
        // "#rrggbb" or "#rrggbbaa"
        const std::string& s = d.asString();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') p.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        float ch[4] = {1, 1, 1, 1};
        // Each step reads the pair of digits after the "#": "#ff8000" gives 1, 128/255 and 0, with
        // alpha left at 1. The nine-character form adds a fourth pair.
        for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
            int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
            if (hi < 0 || lo < 0) p.fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
            ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        v = {ch[0], ch[1], ch[2], ch[3]};
        return;
    }
    float f[4] = {1, 1, 1, 1};
    // List entries are used as they are, neither divided by 255 nor limited to 0 to 1.
    readFloats(d, p, f, 3, 4, "a colour (\"#rrggbb\" or a list of 3 or 4 numbers)");
    v = {f[0], f[1], f[2], f[3]};
}

void FieldCodec<RectInt>::read(RectInt& v, const Data& d, LoadContext&, const DataPath& p) {
    if (!d.isArray() || d.size() != 4) detail::expected(p, "a list of 4 integers", d);
    int f[4];
    for (std::size_t i = 0; i < 4; ++i) f[i] = static_cast<int>(detail::readInteger(d[i], p.index(i), INT32_MIN, INT32_MAX));
    v = {f[0], f[1], f[2], f[3]};
}

void FieldCodec<LayerMask>::read(LayerMask& v, const Data& d, LoadContext&, const DataPath& p) {
    // A list of layer numbers, or a raw bit mask.
    if (d.isNumber()) {
        v.bits = static_cast<std::uint32_t>(detail::readInteger(d, p, 0, UINT32_MAX));
        return;
    }
    if (!d.isArray()) detail::expected(p, "a list of layers (0-31)", d);
    v.bits = 0;
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (!d[i].isInt() || d[i].asInt() < 0 || d[i].asInt() > 31) detail::expected(p.index(i), "a layer (0-31)", d[i]);
        // Layers 0 and 3 give 1 | 8 = 9, the same mask as the plain number 9. Repeated layers
        // change nothing, and an empty list gives 0.
        v.bits |= 1u << d[i].asInt();
    }
}

void FieldCodec<PictureRef>::read(PictureRef& v, const Data& d, LoadContext&, const DataPath& p) {
    if (d.isNull()) { v.name.clear(); return; }
    if (!d.isString()) detail::expected(p, "a picture name", d);
    v.name = d.asString();
    // The check is optional and is skipped for an empty name, which stands for no picture just as
    // null does.
    if (!v.name.empty() && NameChecks::picture) NameChecks::picture(v.name, p);
}

void FieldCodec<ClipRef>::read(ClipRef& v, const Data& d, LoadContext&, const DataPath& p) {
    if (d.isNull()) { v.name.clear(); return; }
    if (!d.isString()) detail::expected(p, "a sound name", d);
    v.name = d.asString();
    if (!v.name.empty() && NameChecks::clip) NameChecks::clip(v.name, p);
}

void readRecord(void* owner, const std::vector<FieldInfo>& fields, const Data& d, LoadContext& ctx, const DataPath& p) {
    if (!d.isObject()) detail::expected(p, "an object", d);
    // Only the keys present are set; fields the data does not name keep their current values.
    for (auto& [key, value] : d.members()) {
        const FieldInfo* f = nullptr;
        for (auto& fi : fields)
            if (fi.name == key) f = &fi;
        if (!f) p.member(key).fail("unknown field");
        f->read(owner, value, ctx, p.member(key));
    }
}

bool recordNeedsRemap(const std::vector<FieldInfo>& fields) {
    // A field has a remap function only if its type can hold handles: a handle, a record, or a
    // list of either.
    for (auto& f : fields)
        if (f.remap) return true;
    return false;
}

const FieldInfo* ClassInfoBase::findField(const std::string& n) const {
    for (auto& f : fieldList)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* ClassInfoBase::findOp(const std::string& n) const {
    for (auto& o : opList)
        if (o.name == n) return &o;
    return nullptr;
}

void ClassInfoBase::copyFields(Component* dst, const Component* src) const {
    // The field functions cast their void pointer straight to the component's own class, so it
    // must come from ownerOf. A Component pointer may have a different address when the class has
    // several bases.
    void* d = ownerOf(dst);
    const void* s = ownerOf(const_cast<Component*>(src));
    for (auto& f : fieldList) f.copy(d, s);
    // The enabled flag belongs to Component and is not in the field list, so it is copied
    // separately.
    dst->enabled = src->enabled;
}

void ClassInfoBase::remapFields(Component* c, const Remap& r) const {
    void* o = ownerOf(c);
    // Run this after copyFields, while the copied handles still point into the source. A handle
    // whose target is not in the map is left alone, so links to outside objects survive.
    for (auto& f : fieldList)
        if (f.remap) f.remap(o, r);
}

void ClassInfoBase::readFields(Component* c, const Data& d, LoadContext& ctx, const DataPath& p) const {
    void* o = ownerOf(c);
    for (auto& [key, value] : d.members()) {
        // "type" and "enabled" are handled before the lookup, so a class field declared under
        // either name would not be reached from data.
        if (key == "type") continue;
        if (key == "enabled") {
            if (!value.isBool()) detail::expected(p.member(key), "true or false", value);
            c->enabled = value.asBool();
            continue;
        }
        const FieldInfo* f = findField(key);
        if (!f) p.member(key).fail("unknown field of " + name);
        f->read(o, value, ctx, p.member(key));
    }
    // The check comes after the loop so that it sees the final values, both those read and those
    // left at their defaults.
    if (checkFields) checkFields(c, p);
}

namespace {
// infos owns the descriptions and the two maps only point at them. Components and the create
// functions hold such pointers too, so an entry must stay in place once added.
struct RegistryStore {
    std::vector<std::unique_ptr<ClassInfoBase>> infos;
    std::map<std::string, ClassInfoBase*> byName;
    std::unordered_map<std::type_index, ClassInfoBase*> byType;
    std::vector<std::function<void()>> resets;
};
RegistryStore& reg() {
    // Creating the store on first use lets classes register during static initialisation, whatever
    // the order of the source files.
    static RegistryStore* r = new RegistryStore(); // app lifetime
    return *r;
}
} // namespace

void Registry::addInfo(std::unique_ptr<ClassInfoBase> info) {
    auto& r = reg();
    if (r.byName.count(info->name)) {
        // A second registration of one name is a programming error; keep the first.
        Log::write("Registry: class " + info->name + " registered twice; the second is ignored");
        return;
    }
    // The maps are filled before the move, which leaves info null.
    r.byName[info->name] = info.get();
    r.byType[info->type] = info.get();
    r.infos.push_back(std::move(info));
}

void Registry::attachInfo(Component* c, const ClassInfoBase* info) {
    // With info_ set here, addComponent does not look the class up again.
    c->info_ = info;
    c->hooks_ = info->hooks;
}

const ClassInfoBase* Registry::find(const std::string& name) {
    auto& r = reg();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

const ClassInfoBase* Registry::find(std::type_index t) {
    auto& r = reg();
    auto it = r.byType.find(t);
    return it == r.byType.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::names() {
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (auto& [n, i] : reg().byName) out.push_back(n);
    return out;
}

std::unique_ptr<Component> Registry::create(const std::string& name) {
    auto* info = find(name);
    return info ? info->create() : nullptr;
}

void Registry::addReset(std::function<void()> reset) {
    // An empty function is dropped here because calling it later would throw.
    if (reset) reg().resets.push_back(std::move(reset));
}

void Registry::resetGameState() {
    // A reset must not call addReset, since growing the list would invalidate this loop.
    for (const auto& reset : reg().resets) reset();
}

} // namespace Quarn::Engine
