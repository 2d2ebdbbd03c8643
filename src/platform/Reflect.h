#pragma once
// Reflection: each component class declares the fields that data files may set
// and the operations that widgets, delayed calls and scene bindings may call.
//
//   static void describe(ClassInfo<LevelManager>& c) {
//       c.field("BossLocation", &LevelManager::BossLocation)
//        .op("pause", &LevelManager::pause);
//   }
//
// A base class shares its declarations with a template that derived classes call:
//   template <class Info> static void describeBase(Info& c) { c.field("health", &BaseEnemy::health); }
//   static void describe(ClassInfo<nme>& c) { BaseEnemy::describeBase(c); c.field("shot", &nme::shot); }
//
// Plain records (set inside fields) declare themselves the same way through
// `static void describe(RecordInfo<R>& r)`.
#include "platform/Asset.h"
#include "platform/Component.h"
#include "platform/Data.h"
#include "platform/Live.h"
#include "platform/Math.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Quarn::Engine {

class Template;

/// A template (stored object tree) named in data; resolved when the data is read.
struct TemplateRef {
    Template* target = nullptr;
    explicit operator bool() const { return target != nullptr; }
    bool operator==(const TemplateRef&) const = default;
};

/// A picture named in data (drawn from its shape description by the renderer).
struct PictureRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const PictureRef&) const = default;
};

/// A sound clip named in data (synthesised from its description by the mixer).
struct ClipRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const ClipRef&) const = default;
};

/// How the names of pictures and sounds are checked when the data naming them is read.
/// The drawing and sound parts of the engine set theirs when they register their classes;
/// without a check, any name is taken.
struct NameChecks {
    /// Fails `where` (DataPath::fail) if `name` cannot be used.
    using Check = void (*)(const std::string& name, const DataPath& where);
    static inline Check picture = nullptr;
    static inline Check clip = nullptr;
};

/// What a data file's reader knows while it sets fields.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    /// Resolves "@id" or "@id/Child/Grandchild" within the file being read.
    virtual SceneObject* resolveObject(const std::string& ref, const DataPath& where) = 0;
    /// Resolves a template by name (loading it if needed).
    virtual Template* resolveTemplate(const std::string& name, const DataPath& where) = 0;
};

/// The context of data that names no scene objects or templates (pictures, animation
/// controllers, scene settings): any reference fails, naming what refused it.
class NoRefsContext : public LoadContext {
public:
    /// `what` starts the message, e.g. "a picture" -> "a picture cannot refer to templates".
    explicit NoRefsContext(const char* what) : what_(what) {}
    SceneObject* resolveObject(const std::string&, const DataPath& where) override {
        where.fail(std::string(what_) + " cannot refer to scene objects");
    }
    Template* resolveTemplate(const std::string&, const DataPath& where) override {
        where.fail(std::string(what_) + " cannot refer to templates");
    }

private:
    const char* what_;
};

/// Maps the objects and components of a template to those of its clone.
struct Remap {
    std::unordered_map<const Live*, Live*> map;
    Live* find(const Live* p) const {
        auto it = map.find(p);
        return it == map.end() ? nullptr : it->second;
    }
};

struct FieldInfo {
    std::string name;
    std::function<void(void* owner, const Data&, LoadContext&, const DataPath&)> read;
    std::function<void(void* dst, const void* src)> copy;
    std::function<void(void* owner, const Remap&)> remap; // may be empty
};

// ---------------------------------------------------------------------------
// Field codecs: how a value of type M is read from data, and remapped on clone.

template <class M, class = void> struct FieldCodec; // undefined: unsupported field type

template <class R, class = void> struct IsRecord : std::false_type {};

template <class M> struct NeedsRemap : std::false_type {};

/// The range a numeric field's values are meant to lie in, and what a value outside it does:
/// Refuse makes it a data error; Warn logs a warning once per file and place and keeps it.
struct FieldRange {
    enum class Outside { Refuse, Warn };
    double lo, hi;
    Outside outside = Outside::Refuse;
};

namespace detail {
[[noreturn]] inline void expected(const DataPath& p, const char* what, const Data& d) {
    p.fail(std::string("expected ") + what + (d.isNull() ? "" : std::string(", got ") + d.kindName()));
}
float readFloat(const Data& d, const DataPath& p);
/// A whole number that fits [lo, hi]; anything else is a data error at p.
std::int64_t readInteger(const Data& d, const DataPath& p, std::int64_t lo, std::int64_t hi);
/// Refuses or warns about a value outside its field's range.
void outsideRange(const DataPath& p, double v, const FieldRange& r);
} // namespace detail

template <> struct FieldCodec<bool> {
    static void read(bool& v, const Data& d, LoadContext&, const DataPath& p) {
        if (!d.isBool()) detail::expected(p, "true or false", d);
        v = d.asBool();
    }
};
template <> struct FieldCodec<int> {
    static void read(int& v, const Data& d, LoadContext&, const DataPath& p) {
        v = static_cast<int>(detail::readInteger(d, p, INT32_MIN, INT32_MAX));
    }
};
template <> struct FieldCodec<float> {
    static void read(float& v, const Data& d, LoadContext&, const DataPath& p) { v = detail::readFloat(d, p); }
};
template <> struct FieldCodec<double> {
    static void read(double& v, const Data& d, LoadContext&, const DataPath& p) {
        if (!d.isNumber()) detail::expected(p, "a number", d);
        v = d.asNumber();
    }
};
template <> struct FieldCodec<std::string> {
    static void read(std::string& v, const Data& d, LoadContext&, const DataPath& p) {
        if (d.isNull()) { v.clear(); return; }
        if (!d.isString()) detail::expected(p, "a string", d);
        v = d.asString();
    }
};
template <> struct FieldCodec<Vec2> {
    static void read(Vec2& v, const Data& d, LoadContext&, const DataPath& p);
};
template <> struct FieldCodec<Vec3> {
    static void read(Vec3& v, const Data& d, LoadContext&, const DataPath& p);
};
template <> struct FieldCodec<Color> {
    static void read(Color& v, const Data& d, LoadContext&, const DataPath& p);
};
template <> struct FieldCodec<RectInt> {
    static void read(RectInt& v, const Data& d, LoadContext&, const DataPath& p);
};
template <> struct FieldCodec<LayerMask> {
    static void read(LayerMask& v, const Data& d, LoadContext&, const DataPath& p);
};
template <> struct FieldCodec<PictureRef> {
    static void read(PictureRef& v, const Data& d, LoadContext&, const DataPath& p);
};
template <> struct FieldCodec<ClipRef> {
    static void read(ClipRef& v, const Data& d, LoadContext&, const DataPath& p);
};
template <> struct FieldCodec<TemplateRef> {
    static void read(TemplateRef& v, const Data& d, LoadContext& ctx, const DataPath& p) {
        if (d.isNull()) { v.target = nullptr; return; }
        if (!d.isString()) detail::expected(p, "a template name", d);
        v.target = ctx.resolveTemplate(d.asString(), p);
    }
};

/// A handle to a scene object: "@id" or "@id/Child"; null for none.
template <> struct FieldCodec<Handle<SceneObject>> {
    static void read(Handle<SceneObject>& v, const Data& d, LoadContext& ctx, const DataPath& p) {
        if (d.isNull()) { v.reset(); return; }
        if (!d.isString()) detail::expected(p, "an object reference (\"@id\")", d);
        v.reset(ctx.resolveObject(d.asString(), p));
    }
    static void remap(Handle<SceneObject>& v, const Remap& r) {
        if (Live* m = r.find(v.raw())) v.reset(static_cast<SceneObject*>(m));
    }
};
template <> struct NeedsRemap<Handle<SceneObject>> : std::true_type {};

/// A handle to a component: "@id" names the object; the component of type T on it is taken.
template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void read(Handle<T>& v, const Data& d, LoadContext& ctx, const DataPath& p) {
        if (d.isNull()) { v.reset(); return; }
        if (!d.isString()) detail::expected(p, "an object reference (\"@id\")", d);
        SceneObject* o = ctx.resolveObject(d.asString(), p);
        T* c = o ? o->getComponent<T>() : nullptr;
        if (o && !c) p.fail("object " + d.asString() + " has no component of the field's type");
        v.reset(c);
    }
    static void remap(Handle<T>& v, const Remap& r) {
        if (Live* m = r.find(static_cast<const Live*>(v.raw()))) v.reset(dynamic_cast<T*>(m));
    }
};
template <class T> struct NeedsRemap<Handle<T>> : std::true_type {};

/// An app-lifetime asset by name.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static void read(T*& v, const Data& d, LoadContext&, const DataPath& p) {
        if (d.isNull()) { v = nullptr; return; }
        if (!d.isString()) detail::expected(p, "an asset name", d);
        Asset* a = Assets::find(d.asString());
        if (!a) p.fail("unknown asset " + d.asString());
        v = dynamic_cast<T*>(a);
        if (!v) p.fail("asset " + d.asString() + " is not of the field's kind");
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static void read(std::vector<E>& v, const Data& d, LoadContext& ctx, const DataPath& p) {
        if (!d.isArray()) detail::expected(p, "a list", d);
        v.clear();
        v.resize(d.size());
        for (std::size_t i = 0; i < d.size(); ++i) FieldCodec<E>::read(v[i], d[i], ctx, p.index(i));
    }
    static void remap(std::vector<E>& v, const Remap& r) {
        if constexpr (NeedsRemap<E>::value)
            for (auto& e : v) FieldCodec<E>::remap(e, r);
    }
};
template <class E> struct NeedsRemap<std::vector<E>> : NeedsRemap<E> {};

// ---------------------------------------------------------------------------
// Field tables shared by component classes and plain records.

template <class Owner, class Self>
class FieldTableBuilder {
public:
    template <class C, class M>
    Self& field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, Owner>, "field of another class");
        FieldInfo f;
        f.name = name;
        f.read = [member](void* o, const Data& d, LoadContext& ctx, const DataPath& p) {
            FieldCodec<M>::read(static_cast<Owner*>(o)->*member, d, ctx, p);
        };
        f.copy = [member](void* dst, const void* src) {
            static_cast<Owner*>(dst)->*member = static_cast<const Owner*>(src)->*member;
        };
        if constexpr (NeedsRemap<M>::value) {
            f.remap = [member](void* o, const Remap& r) { FieldCodec<M>::remap(static_cast<Owner*>(o)->*member, r); };
        }
        fields().push_back(std::move(f));
        return static_cast<Self&>(*this);
    }
    /// A numeric field with the range its values are meant to lie in.
    template <class C, class M>
    Self& field(const char* name, M C::*member, FieldRange range) {
        static_assert(std::is_arithmetic_v<M>, "a range needs a numeric field");
        field(name, member);
        fields().back().read = [member, range](void* o, const Data& d, LoadContext& ctx, const DataPath& p) {
            M& v = static_cast<Owner*>(o)->*member;
            FieldCodec<M>::read(v, d, ctx, p);
            const double x = static_cast<double>(v);
            if (x < range.lo || x > range.hi) detail::outsideRange(p, x, range);
        };
        return static_cast<Self&>(*this);
    }
    virtual std::vector<FieldInfo>& fields() = 0;

protected:
    ~FieldTableBuilder() = default;
};

/// The description of a plain record type R.
template <class R>
class RecordInfo : public FieldTableBuilder<R, RecordInfo<R>> {
public:
    std::vector<FieldInfo> list;
    std::vector<FieldInfo>& fields() override { return list; }
    static const RecordInfo& get() {
        static const RecordInfo info = [] {
            RecordInfo r;
            R::describe(r);
            return r;
        }();
        return info;
    }
};

template <class R>
struct IsRecord<R, std::void_t<decltype(R::describe(std::declval<RecordInfo<R>&>()))>> : std::true_type {};

bool recordNeedsRemap(const std::vector<FieldInfo>& fields);
void readRecord(void* owner, const std::vector<FieldInfo>& fields, const Data& d, LoadContext& ctx, const DataPath& p);

template <class R>
struct FieldCodec<R, std::enable_if_t<IsRecord<R>::value>> {
    static void read(R& v, const Data& d, LoadContext& ctx, const DataPath& p) {
        readRecord(&v, RecordInfo<R>::get().list, d, ctx, p);
    }
    static void remap(R& v, const Remap& r) {
        for (auto& f : RecordInfo<R>::get().list)
            if (f.remap) f.remap(&v, r);
    }
};
template <class R>
    requires IsRecord<R>::value
struct NeedsRemap<R> : std::true_type {};

// ---------------------------------------------------------------------------
// Operations callable by name.

struct OpInfo {
    std::string name;
    /// What the operation takes: none, a bool, an int, a float or a string.
    enum class Arg { None, Bool, Int, Float, String } arg = Arg::None;
    std::function<void(Component*, const Data*)> call;
};

class ClassInfoBase {
public:
    virtual ~ClassInfoBase() = default;
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fieldList;
    std::vector<OpInfo> opList;
    std::type_index type = typeid(void);
    /// The frame hooks the class overrides (Component::Hook bits).
    unsigned hooks = Component::HookAll;
    /// A check of the fields taken together, run each time data has set a component's fields
    /// (whether or not it named them); it fails through the component's place. May be empty.
    std::function<void(Component*, const DataPath&)> checkFields;

    const FieldInfo* findField(const std::string& n) const;
    const OpInfo* findOp(const std::string& n) const;
    /// Copies every declared field from src to dst (both of this class).
    void copyFields(Component* dst, const Component* src) const;
    void remapFields(Component* c, const Remap& r) const;
    /// Reads the component's fields from a data object (keys other than "type").
    void readFields(Component* c, const Data& d, LoadContext& ctx, const DataPath& p) const;

    /// The component as a pointer to its own class (what the field functions take).
    void* (*ownerOf)(Component*) = nullptr;
};

namespace detail {
template <class A> struct ArgKind;
template <> struct ArgKind<bool> { static constexpr OpInfo::Arg kind = OpInfo::Arg::Bool; };
template <> struct ArgKind<int> { static constexpr OpInfo::Arg kind = OpInfo::Arg::Int; };
template <> struct ArgKind<float> { static constexpr OpInfo::Arg kind = OpInfo::Arg::Float; };
template <> struct ArgKind<std::string> { static constexpr OpInfo::Arg kind = OpInfo::Arg::String; };
template <class A> A argFrom(const Data* d) {
    if constexpr (std::is_same_v<A, bool>) return d && d->isBool() ? d->asBool() : (d && d->isNumber() ? d->asNumber() != 0 : false);
    else if constexpr (std::is_same_v<A, int>) return d && d->isNumber() ? static_cast<int>(std::clamp<std::int64_t>(d->asInt(), INT32_MIN, INT32_MAX)) : 0;
    else if constexpr (std::is_same_v<A, float>) return d && d->isNumber() ? static_cast<float>(d->asNumber()) : 0.0f;
    else return d && d->isString() ? d->asString() : std::string();
}
} // namespace detail

template <class T>
class ClassInfo : public ClassInfoBase, public FieldTableBuilder<T, ClassInfo<T>> {
public:
    ClassInfo() {
        ownerOf = [](Component* c) -> void* { return static_cast<void*>(static_cast<T*>(c)); };
    }
    std::vector<FieldInfo>& fields() override { return fieldList; }

    /// Declares the class's check of its fields taken together (see checkFields), e.g. a list
    /// that must hold a number of entries: `fn` fails through `where` (DataPath::fail).
    ClassInfo& check(void (*fn)(const T& c, const DataPath& where)) {
        checkFields = [fn](Component* c, const DataPath& where) { fn(*static_cast<const T*>(c), where); };
        return *this;
    }

    template <class C, class Ret>
    ClassInfo& op(const char* n, Ret (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>);
        OpInfo o;
        o.name = n;
        o.call = [fn](Component* c, const Data*) { (static_cast<T*>(c)->*fn)(); };
        opList.push_back(std::move(o));
        return *this;
    }
    template <class C, class Ret, class A>
    ClassInfo& op(const char* n, Ret (C::*fn)(A)) {
        static_assert(std::is_base_of_v<C, T>);
        using Arg = std::remove_cvref_t<A>;
        OpInfo o;
        o.name = n;
        o.arg = detail::ArgKind<Arg>::kind;
        o.call = [fn](Component* c, const Data* d) { (static_cast<T*>(c)->*fn)(detail::argFrom<Arg>(d)); };
        opList.push_back(std::move(o));
        return *this;
    }
};

/// The one registry of component classes by name.
class Registry {
public:
    template <class T>
    static void add(const std::string& name) {
        auto info = std::make_unique<ClassInfo<T>>();
        info->name = name;
        info->type = typeid(T);
        info->hooks = Component::hooksOf<T>();
        T::describe(*info);
        const ClassInfoBase* raw = info.get();
        info->create = [raw]() -> std::unique_ptr<Component> {
            auto c = std::make_unique<T>();
            attachInfo(c.get(), raw);
            return c;
        };
        addInfo(std::move(info));
    }
    static const ClassInfoBase* find(const std::string& name);
    static const ClassInfoBase* find(std::type_index type);
    static std::vector<std::string> names();
    /// Makes a component of a registered class; nullptr if unknown.
    static std::unique_ptr<Component> create(const std::string& name);

    /// Registers how to put statics back as they are at app start (instances reached through
    /// static operations, handles to scene objects, events that outlive scenes). Each game
    /// folder registers the reset of its statics beside its classes.
    static void addReset(std::function<void()> reset);
    /// Runs every registered reset, in the order they were registered: the game's statics as
    /// at app start (tests start from here; the app when it begins).
    static void resetGameState();

private:
    static void addInfo(std::unique_ptr<ClassInfoBase> info);
    static void attachInfo(Component* c, const ClassInfoBase* info);
};

} // namespace Quarn::Engine
