/*
 * Finds objects in a scene, builds object trees from parsed data and copies live or template
 * trees. Reading takes two passes: the first makes the objects and components and notes their ids,
 * the second fills the component fields, so a reference may name an object that stands later in
 * the data. An entry that names a template goes through the template store, which may read another
 * file first, and gets a clone of that tree. The store holds a template from before its own
 * reading starts, and this is how a template that contains itself is noticed.
 */
#include "platform/Scene.h"

#include "platform/Runtime.h"
#include "platform/Files.h"
#include "platform/Reflect.h"

#include <map>

namespace Quarn::Engine {

// Walks the objects in the order they joined the scene, so the earliest match wins. An object
// waiting for destruction is skipped even with includeInactive.
SceneObject* Scene::find(const std::string& n, bool includeInactive) const {
    for (auto& o : objects_)
        if (o->name == n && !o->destroyPending_ && (includeInactive || o->activeInHierarchy_)) return o.get();
    return nullptr;
}

SceneObject* Scene::findWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (o->tag_ == tag && !o->destroyPending_ && o->activeInHierarchy_) return o.get();
    return nullptr;
}

// Matches by the same rules as findWithTag and keeps scene order; the list is empty when nothing
// matches.
std::vector<SceneObject*> Scene::findAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o->tag_ == tag && !o->destroyPending_ && o->activeInHierarchy_) out.push_back(o.get());
    return out;
}

// Takes ownership and moves the contents stamp on, so lists cached against it get picked again.
// The returned pointer stays valid when objects_ grows, since the vector moves only the
// unique_ptrs and not the objects.
SceneObject* Scene::adopt(std::unique_ptr<SceneObject> o) {
    contentsChanged();
    o->scene_ = this;
    objects_.push_back(std::move(o));
    return objects_.back().get();
}

SceneObject* Scene::createObject(const std::string& n, SceneObject* parent) {
    SceneObject* o = adopt(std::make_unique<SceneObject>(n));
    if (parent) o->setParent(parent, false);
    return o;
}

// ---------------------------------------------------------------------------
// Reading object trees from data.

namespace {

// Resolves the references met in one file. The reader fills ids as it makes objects, so an object
// can be looked up only once its entry has been read.
class FileContext : public LoadContext {
public:
    std::map<std::string, SceneObject*> ids;
    // Follows "@id" or "@id/child/grandchild"; an empty reference means null. For
    // "@door/hinge/pin" the id is "door" and rest is "hinge/pin"; the loop then finds "hinge"
    // under door and "pin" under hinge.
    SceneObject* resolveObject(const std::string& ref, const DataPath& where) override {
        if (ref.empty()) return nullptr;
        if (ref[0] != '@') where.fail("expected an object reference \"@id\", got \"" + ref + "\"");
        std::string id = ref.substr(1), rest;
        if (auto slash = id.find('/'); slash != std::string::npos) {
            // rest has to be taken before id is cut, because both come from the same string.
            rest = id.substr(slash + 1);
            id = id.substr(0, slash);
        }
        auto it = ids.find(id);
        if (it == ids.end()) where.fail("unknown object " + ref);
        SceneObject* o = it->second;
        while (!rest.empty()) {
            std::string part = rest;
            if (auto slash = rest.find('/'); slash != std::string::npos) {
                part = rest.substr(0, slash);
                rest = rest.substr(slash + 1);
            } else {
                rest.clear();
            }
            SceneObject* c = o->findChild(part);
            if (!c) where.fail("unknown object " + ref + " (no child " + part + ")");
            o = c;
        }
        return o;
    }
    Template* resolveTemplate(const std::string& name, const DataPath& where) override {
        // Checked here so that the error names the place in the file that asked for the template.
        if (!Templates::exists(name)) where.fail("unknown template \"" + name + "\"");
        return Templates::get(name);
    }
};

// Fields of one component still to be read. desc points into the caller's data, which must
// therefore outlive the second pass.
struct PendingFields {
    Component* c;
    const Data* desc;
    DataPath path;
};

} // namespace

// The state of a single build or buildTemplate call. Either scene or sink is set, and that decides
// where new and cloned objects go.
struct SceneBuilder::Reader {
    FileContext ctx;
    std::vector<PendingFields> pending;
    std::vector<std::unique_ptr<SceneObject>>* sink = nullptr; // where objects go
    Scene* scene = nullptr;                                    // or into a scene
    std::vector<Component*> created;

    // Keys that are absent leave the transform alone, so a template instance keeps the values it
    // was cloned with.
    static void readTransform(SceneObject& o, const Data& desc, const DataPath& p, LoadContext& ctx) {
        if (auto* v = desc.find("position")) {
            Vec3 pos;
            FieldCodec<Vec3>::read(pos, *v, ctx, p.member("position"));
            o.setLocalPosition(pos);
        }
        if (auto* v = desc.find("rotation")) o.setLocalRotation(detail::readFloat(*v, p.member("rotation")));
        if (auto* v = desc.find("scale")) {
            Vec3 s{1, 1, 1};
            if (v->isNumber()) {
                float f = detail::readFloat(*v, p.member("scale"));
                // A single number scales x and y only: 2 gives (2, 2, 1).
                s = {f, f, 1};
            } else {
                FieldCodec<Vec3>::read(s, *v, ctx, p.member("scale"));
                // A list of two leaves z at 1 as well: [2, 3] gives (2, 3, 1).
                if (v->size() == 2) s.z = 1;
            }
            o.setLocalScale(s);
        }
    }

    // Makes one object and, by recursion, its children. The base comes from a template clone or
    // from make, and the keys that follow override what it brought. Component values are only
    // queued in pending, so readAllFields must run once the whole tree has been read.
    SceneObject* readObject(const Data& desc, const DataPath& p, SceneObject* parent, SceneObject* (*make)(Reader&, const std::string&)) {
        if (!desc.isObject()) detail::expected(p, "an object", desc);
        rejectUnknownKeys(desc, p, {"name", "id", "tag", "layer", "active", "position", "rotation", "scale", "components",
                                    "children", "template", "fields"});
        SceneObject* o = nullptr;
        if (auto* t = desc.find("template")) {
            if (!t->isString()) detail::expected(p.member("template"), "a template name", *t);
            Template* tmpl = ctx.resolveTemplate(t->asString(), p);
            // building() is still true when a template is reached again during its own reading,
            // directly or through others: A holds B, B holds A. Cloning it then would copy a
            // half-read tree.
            if (tmpl->building() || !tmpl->root())
                p.member("template").fail("template \"" + t->asString() + "\" contains itself");
            o = cloneInto(*tmpl->root());
        } else {
            o = make(*this, "Object");
        }
        if (auto* v = desc.find("name")) {
            if (!v->isString()) detail::expected(p.member("name"), "a string", *v);
            o->name = v->asString();
        }
        if (auto* v = desc.find("id")) {
            if (!v->isString() || v->asString().empty()) detail::expected(p.member("id"), "a string", *v);
            // Ids are unique across the whole file, not just among siblings. Ids inside a
            // template's own file are not carried over, so its inner objects are reached by path
            // from the instance's id.
            if (ctx.ids.count(v->asString())) p.member("id").fail("id " + v->asString() + " used twice");
            ctx.ids[v->asString()] = o;
        }
        if (auto* v = desc.find("tag")) {
            if (!v->isString()) detail::expected(p.member("tag"), "a string", *v);
            o->setTag(v->asString());
        }
        if (auto* v = desc.find("layer")) {
            // isInt() is tested first, so asInt() is only called on a whole number.
            if (!v->isInt() || v->asInt() < 0 || v->asInt() > 31) detail::expected(p.member("layer"), "a layer (0-31)", *v);
            o->setLayer(static_cast<int>(v->asInt()));
        }
        if (parent) o->setParent(parent, false);
        readTransform(*o, desc, p, ctx);
        if (auto* v = desc.find("components")) {
            if (!v->isArray()) detail::expected(p.member("components"), "a list", *v);
            for (std::size_t i = 0; i < v->size(); ++i) {
                const Data& cs = (*v)[i];
                DataPath cp = p.member("components").index(i);
                if (!cs.isObject()) detail::expected(cp, "an object", cs);
                const Data* type = cs.find("type");
                if (!type || !type->isString()) cp.member("type").fail("expected a class name");
                auto c = Registry::create(type->asString());
                if (!c) cp.member("type").fail("unknown class " + type->asString());
                Component* raw = c.get();
                // The component is tied to its object and owned by it before its fields are read.
                raw->object_ = o;
                o->components_.push_back(std::move(c));
                created.push_back(raw);
                pending.push_back({raw, &cs, cp});
            }
        }
        if (auto* v = desc.find("fields")) {
            // Overrides of a template instance's components: {"ClassName": {"field": value}}
            if (!v->isObject()) detail::expected(p.member("fields"), "an object", *v);
            for (auto& [cls, values] : v->members()) {
                Component* target = nullptr;
                // The loop does not stop at a match, so with two components of the same class the
                // last one gets the values.
                for (auto& c : o->components_)
                    if (c->className() == cls) target = c.get();
                if (!target) p.member("fields").member(cls).fail("the object has no component " + cls);
                // Queued behind the entries from "components", so where both set the same field,
                // this value is applied last.
                pending.push_back({target, &values, p.member("fields").member(cls)});
            }
        }
        if (auto* v = desc.find("children")) {
            if (!v->isArray()) detail::expected(p.member("children"), "a list", *v);
            // For a template instance these children are added to the ones the clone already has.
            for (std::size_t i = 0; i < v->size(); ++i) readObject((*v)[i], p.member("children").index(i), o, make);
        }
        if (auto* v = desc.find("active")) {
            if (!v->isBool()) detail::expected(p.member("active"), "true or false", *v);
            o->setActive(v->asBool());
        }
        return o;
    }

    // Copies a template's tree to wherever this reader puts its objects and returns the copy's
    // root.
    SceneObject* cloneInto(const SceneObject& src) {
        if (scene) return SceneBuilder::cloneTree(src, *scene, created);
        // Template inside a template: clone into a temporary scene-less list.
        Scene tmp;
        std::vector<Component*> tmpCreated;
        SceneObject* root = SceneBuilder::cloneTree(src, tmp, tmpCreated);
        // Only ownership moves, so root and the links between the objects stay valid. scene_ is
        // cleared because tmp ends with this call. The clone's root comes first in tmp, so a
        // template that is itself just an instance of another still has its root at the front.
        for (auto& o : tmp.objects_) {
            o->scene_ = nullptr;
            sink->push_back(std::move(o));
        }
        tmp.objects_.clear();
        return root;
    }

    // The second pass: by now each id in the file is known. The object check matters for the
    // "fields" overrides, whose values were queued unchecked.
    void readAllFields() {
        for (auto& pf : pending) {
            if (!pf.desc->isObject()) detail::expected(pf.path, "an object", *pf.desc);
            pf.c->info_->readFields(pf.c, *pf.desc, ctx, pf.path);
        }
    }
};

namespace {
SceneObject* makeInScene(SceneBuilder::Reader& r, const std::string& n) { return r.scene->createObject(n); }
SceneObject* makeInSink(SceneBuilder::Reader& r, const std::string& n) {
    r.sink->push_back(std::make_unique<SceneObject>(n));
    return r.sink->back().get();
}

} // namespace

// SceneBuilder is a friend of Scene, SceneObject, Component and Template: the reader above
// sets their private parts (a component's object, a scene's settings) directly.
void SceneBuilder::build(Scene& scene, const Data& desc, const std::string& file) {
    DataPath root(file);
    if (!desc.isObject()) root.fail("expected an object with \"objects\"");
    // Any other key is an error, so a misspelt one does not go unnoticed. "name" is accepted but
    // not read here.
    for (auto& [k, v] : desc.members())
        if (k != "name" && k != "objects" && k != "settings") root.member(k).fail("unknown key");
    if (auto* s = desc.find("settings")) {
        if (!s->isObject()) detail::expected(root.member("settings"), "an object", *s);
        scene.settings_ = *s;
    }
    const Data* objs = desc.find("objects");
    if (!objs || !objs->isArray()) root.member("objects").fail("expected a list of objects");
    Reader r;
    r.scene = &scene;
    // If an entry throws, the objects made before it stay in the scene, so the caller has to deal
    // with a partly filled one.
    for (std::size_t i = 0; i < objs->size(); ++i) r.readObject((*objs)[i], root.member("objects").index(i), nullptr, makeInScene);
    r.readAllFields();
}

// The data is a single object entry, not a list: it becomes the root, and the first object in the
// sink. Its fields may refer to the template itself, which is already in the store.
void SceneBuilder::buildTemplate(Template& tmpl, const Data& desc, const std::string& file) {
    Reader r;
    r.sink = &tmpl.objects_;
    DataPath root(file);
    r.readObject(desc, root, nullptr, makeInSink);
    r.readAllFields();
}

// Copies in two steps: first the objects and empty components, noting in remap which copy stands
// for which source, then the field values. A field may point at an object further down the tree,
// so no fields can be remapped until the whole tree exists.
SceneObject* SceneBuilder::cloneTree(const SceneObject& src, Scene& scene, std::vector<Component*>& created) {
    Remap remap;
    std::vector<std::pair<Component*, const Component*>> pairs;
    struct Copier {
        Scene& scene;
        Remap& remap;
        std::vector<std::pair<Component*, const Component*>>& pairs;
        SceneObject* copy(const SceneObject& s, SceneObject* parent) {
            SceneObject* o = scene.createObject(s.name);
            // State is written straight to the members rather than through the setters;
            // refreshActive at the end brings the derived active state into line.
            o->tag_ = s.tag_;
            o->layer_ = s.layer_;
            o->active_ = s.active_;
            o->localPos_ = s.localPos_;
            o->localRot_ = s.localRot_;
            o->localScale_ = s.localScale_;
            if (parent) {
                o->parent_ = parent;
                parent->children_.push_back(o);
            }
            remap.map[&s] = o;
            for (auto& c : s.components_) {
                // Parts waiting for destruction are left out, and so are child objects in that
                // state together with everything below them.
                if (c->destroyPending_) continue;
                const ClassInfoBase* info = c->info_;
                if (!info) continue; // unregistered components are not part of templates
                auto nc = info->create();
                nc->object_ = o;
                remap.map[c.get()] = nc.get();
                pairs.emplace_back(nc.get(), c.get());
                o->components_.push_back(std::move(nc));
            }
            for (auto* ch : s.children_)
                if (!ch->destroyPending_) copy(*ch, o);
            return o;
        }
    } copier{scene, remap, pairs};
    SceneObject* root = copier.copy(src, nullptr);
    for (auto& [dst, from] : pairs) {
        // The order matters: remapping works on the copied values, and copying afterwards would
        // put the source's pointers back.
        dst->info_->copyFields(dst, from);
        dst->info_->remapFields(dst, remap);
        // Parents come before their children here, and components keep their order within an
        // object.
        created.push_back(dst);
    }
    root->refreshActive(true);
    return root;
}

// ---------------------------------------------------------------------------

namespace {
std::map<std::string, std::unique_ptr<Template>>& templateStore() {
    // Allocated once and not deleted, so templates stay reachable even while other statics are
    // being destroyed at exit.
    static auto* m = new std::map<std::string, std::unique_ptr<Template>>(); // app lifetime
    return *m;
}
} // namespace

namespace {
// The name becomes part of a file path, so only letters, digits, '_', '-', '/' and spaces pass:
// "enemies/bat" is accepted, "../bat" and "bat.json" are not.
bool templateNameOk(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos) return false;
    for (char ch : name)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '/' || ch == ' ')) return false;
    return true;
}
} // namespace

// A defined name counts without the spelling check. For the rest only the file's presence is
// tested, so get can still throw on its contents.
bool Templates::exists(const std::string& name) {
    if (templateStore().count(name)) return true;
    return templateNameOk(name) && Files::exists(Files::assetDir() + "/templates/" + name + ".json");
}

// Returns the stored template, which may be one still being read; otherwise loads the file and
// lets define store it.
Template* Templates::get(const std::string& name) {
    auto& store = templateStore();
    auto it = store.find(name);
    if (it != store.end()) return it->second.get();
    if (!templateNameOk(name)) throw DataError("unknown template \"" + name + "\"");
    const std::string file = Files::assetDir() + "/templates/" + name + ".json";
    if (!Files::exists(file)) throw DataError("unknown template \"" + name + "\" (no " + Files::displayPath(file) + ")");
    Data desc = Data::loadJsonFile(file);
    return define(name, desc, Files::displayPath(file));
}

Template* Templates::define(const std::string& name, const Data& desc, const std::string& file) {
    auto p = std::make_unique<Template>();
    p->name_ = name;
    p->file_ = file;
    Template* raw = p.get();
    auto& store = templateStore();
    // For a new name, store[name] makes an empty entry and old is null.
    auto old = std::move(store[name]);
    // Stored before it is read, so a lookup of the same name during the reading finds this entry
    // instead of starting to read the file again.
    store[name] = std::move(p);
    try {
        raw->building_ = true;
        SceneBuilder::buildTemplate(*raw, desc, file);
        raw->building_ = false;
    } catch (...) {
        // A failed read drops the new template and puts the previous one back, if there was one,
        // so the name works as it did before.
        store.erase(name);
        if (old) store[name] = std::move(old);
        throw;
    }
    if (old) {
        // Keep the replaced one alive: clones and fields may still point at it.
        static std::vector<std::unique_ptr<Template>> retired;
        retired.push_back(std::move(old));
    }
    return raw;
}

} // namespace Quarn::Engine
