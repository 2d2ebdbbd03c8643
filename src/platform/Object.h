#pragma once
// Scene objects: name, tag, layer, active flag, a transform with parent and
// children, and the components attached to it.
#include "platform/Live.h"
#include "platform/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace Quarn::Engine {

class Component;
class Scene;

class SceneObject : public Live {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    // --- identity ---
    std::string name;
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; ++transformVersion_; }

    // --- active flag ---
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // --- transform (rotation in degrees about z) ---
    Vec3 localPosition() const { return localPos_; }
    void setLocalPosition(Vec3 p);
    float localRotation() const { return localRot_; }
    void setLocalRotation(float degrees);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    Vec3 position() const;            ///< world position
    void setPosition(Vec3 world);
    float rotation() const;           ///< world rotation in degrees
    void setRotation(float degrees);
    Vec3 lossyScale() const;          ///< world scale
    Vec3 right() const;               ///< world x axis
    Vec3 up() const;                  ///< world y axis
    Vec3 left() const { Vec3 r = right(); return {-r.x, -r.y, -r.z}; }
    /// Local point to world (scale, rotate, translate along the parent chain).
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    /// Changes whenever this object's or an ancestor's transform changes.
    std::uint64_t transformStamp() const;
    std::uint32_t transformVersion() const { return transformVersion_; }

    // --- hierarchy ---
    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    /// Re-parents; with keepWorld the world position, rotation and scale stay.
    void setParent(SceneObject* newParent, bool keepWorld = true);
    SceneObject* findChild(const std::string& childName) const;          ///< direct child by name
    SceneObject* findDescendant(const std::string& childName) const;     ///< depth-first
    SceneObject* root();
    bool isDescendantOf(const SceneObject* other) const;

    // --- components ---
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    template <class T> T* getComponentInParent() const;   ///< self first, then ancestors
    template <class T> T* getComponentInChildren() const; ///< self first, then descendants
    template <class T> std::vector<T*> getComponentsInChildren() const;
    /// Adds a component (constructed by the caller); the engine hooks it up.
    Component* addComponent(std::unique_ptr<Component> c);
    template <class T, class... A> T* addComponent(A&&... a);

    // --- engine bookkeeping ---
    Scene* scene() const { return scene_; }
    bool destroyPending() const { return destroyPending_; }
    /// True for the dormant object trees of templates (no hooks are called).
    bool isPrototype() const { return scene_ == nullptr; }

private:
    friend class Scene;
    friend class Runtime;
    friend class SceneBuilder;
    friend class Component;
    void refreshActive(bool parentActive);
    void touch() { ++transformVersion_; }
    void removeComponent(Component* c);
    static void setHooks(Component& c, unsigned hooks);

    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool activeInHierarchy_ = true;
    Vec3 localPos_{};
    float localRot_ = 0;
    Vec3 localScale_{1, 1, 1};
    std::uint32_t transformVersion_ = 1;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    bool destroyPending_ = false;
};

} // namespace Quarn::Engine

#include "platform/Component.h"

#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace Quarn::Engine {

namespace detail {
/// The answers of dynamic_cast<T*> from a Component, by the component's class.
/// A component in an object's list is a complete object, so its class fixes
/// where its T part lies relative to its Component part (or that it has none):
/// one real cast per class, then a table lookup. Per thread, no locking.
template <class T> struct ComponentCasts {
    static constexpr std::size_t kSlots = 128; // a power of two
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    const std::type_info* type[kSlots];
    std::ptrdiff_t offset[kSlots];
};
} // namespace detail

/// dynamic_cast<T*>(c) for a component attached to an object (not one being
/// built or torn down), without the cost of a cast each time.
template <class T> T* componentCast(Component* c) {
    if (!c) return nullptr;
    using Table = detail::ComponentCasts<T>;
    static thread_local Table table{};
    const std::type_info* type = &typeid(*c);
    const auto bits = reinterpret_cast<std::uintptr_t>(type);
    std::size_t i = ((bits >> 4) ^ (bits >> 12)) & (Table::kSlots - 1);
    for (std::size_t probe = 0; probe < Table::kSlots; ++probe, i = (i + 1) & (Table::kSlots - 1)) {
        if (table.type[i] == type) {
            const std::ptrdiff_t off = table.offset[i];
            return off == Table::kNone ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + off);
        }
        if (!table.type[i]) {
            T* t = dynamic_cast<T*>(c);
            table.type[i] = type;
            table.offset[i] = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : Table::kNone;
            return t;
        }
    }
    return dynamic_cast<T*>(c); // more classes than slots
}

template <class T, class... A> T* SceneObject::addComponent(A&&... a) {
    auto c = std::make_unique<T>(std::forward<A>(a)...);
    setHooks(*c, Component::hooksOf<T>());
    return static_cast<T*>(addComponent(std::move(c)));
}

template <class T> T* SceneObject::getComponent() const {
    for (auto& c : components_)
        if (!c->destroyPending())
            if (auto* t = componentCast<T>(c.get())) return t;
    return nullptr;
}
template <class T> std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyPending())
            if (auto* t = componentCast<T>(c.get())) out.push_back(t);
    return out;
}
template <class T> T* SceneObject::getComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}
template <class T> T* SceneObject::getComponentInChildren() const {
    if (T* t = getComponent<T>()) return t;
    for (auto* ch : children_)
        if (T* t = ch->getComponentInChildren<T>()) return t;
    return nullptr;
}
template <class T> std::vector<T*> SceneObject::getComponentsInChildren() const {
    std::vector<T*> out = getComponents<T>();
    for (auto* ch : children_) {
        auto more = ch->getComponentsInChildren<T>();
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

} // namespace Quarn::Engine
