/*
 * Keeps a tree of objects whose position, rotation and scale are stored relative to the parent,
 * with world values worked out on demand by walking the parent_ links. Setters change the local
 * values and raise transformVersion_; transformStamp folds the versions along the chain into one
 * number to compare. The active state is instead stored per object and pushed down the tree by
 * refreshActive. An object owns its components, while parent and child links are plain pointers
 * that setParent keeps in step.
 */
#include "platform/Object.h"

#include "platform/Runtime.h"

#include <algorithm>
#include <cmath>

namespace Quarn::Engine {
namespace {
Vec3 rotate(Vec3 v, float degrees) {
    if (degrees == 0) return v;
    const float r = degrees * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
} // namespace

SceneObject::SceneObject(std::string n) : name(std::move(n)) {}

SceneObject::~SceneObject() {
    // Components go first, in reverse order of attachment.
    while (!components_.empty()) components_.pop_back();
}

void SceneObject::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // A root counts as having an active parent. Elsewhere an object switched on still stays
    // inactive while an ancestor is off.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::refreshActive(bool parentActive) {
    activeInHierarchy_ = parentActive && active_;
    ++transformVersion_;
    for (auto* c : children_) c->refreshActive(activeInHierarchy_);
}

void SceneObject::setLocalPosition(Vec3 p) {
    localPos_ = p;
    touch();
}
void SceneObject::setLocalRotation(float d) {
    localRot_ = d;
    touch();
}
void SceneObject::setLocalScale(Vec3 s) {
    localScale_ = s;
    touch();
}

Vec3 SceneObject::transformPoint(Vec3 p) const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        // The order is fixed: scale, rotate, move. With scale 2, rotation 90 and position (10, 0),
        // the point (1, 0) becomes (2, 0), then (0, 2), then (10, 2).
        p = {p.x * o->localScale_.x, p.y * o->localScale_.y, p.z * o->localScale_.z};
        p = rotate(p, o->localRot_);
        p = p + o->localPos_;
    }
    return p;
}

Vec3 SceneObject::inverseTransformPoint(Vec3 w) const {
    // Undo the chain from the root down.
    std::vector<const SceneObject*> chain;
    for (const SceneObject* o = this; o; o = o->parent_) chain.push_back(o);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const SceneObject* o = *it;
        w = w - o->localPos_;
        w = rotate(w, -o->localRot_);
        // An axis scaled to zero has no inverse, so it gives 0 instead of dividing by zero.
        w = {o->localScale_.x != 0 ? w.x / o->localScale_.x : 0, o->localScale_.y != 0 ? w.y / o->localScale_.y : 0,
             o->localScale_.z != 0 ? w.z / o->localScale_.z : 0};
    }
    return w;
}

Vec3 SceneObject::position() const { return parent_ ? parent_->transformPoint(localPos_) : localPos_; }

void SceneObject::setPosition(Vec3 world) {
    localPos_ = parent_ ? parent_->inverseTransformPoint(world) : world;
    touch();
}

float SceneObject::rotation() const {
    float r = 0;
    for (const SceneObject* o = this; o; o = o->parent_) r += o->localRot_;
    return r;
}

void SceneObject::setRotation(float degrees) {
    localRot_ = degrees - (parent_ ? parent_->rotation() : 0.0f);
    touch();
}

Vec3 SceneObject::lossyScale() const {
    Vec3 s{1, 1, 1};
    for (const SceneObject* o = this; o; o = o->parent_)
        s = {s.x * o->localScale_.x, s.y * o->localScale_.y, s.z * o->localScale_.z};
    return s;
}

Vec3 SceneObject::right() const {
    const float r = rotation() * kDegToRad;
    return {std::cos(r), std::sin(r), 0};
}
Vec3 SceneObject::up() const {
    const float r = rotation() * kDegToRad;
    return {-std::sin(r), std::cos(r), 0};
}

std::uint64_t SceneObject::transformStamp() const {
    std::uint64_t s = 0;
    // Multiplying at each step makes the place in the chain count: versions 2 here and 3 in the
    // parent give 2 * 1000003 + 3 = 2000009, while 3 and 2 give another stamp.
    for (const SceneObject* o = this; o; o = o->parent_) s = s * 1000003u + o->transformVersion_;
    return s;
}

void SceneObject::setParent(SceneObject* np, bool keepWorld) {
    if (np == parent_) return;
    if (np && (np == this || np->isDescendantOf(this))) return; // no cycles
    // World values must be taken before parent_ changes, because these getters walk the old chain.
    Vec3 wp = position();
    float wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = np;
    if (np) np->children_.push_back(this);
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        // The local scale is the old world scale divided by the new parent's: 6 under a parent of
        // 2 becomes 3. Where the parent's scale is zero, the world value is kept as the local one.
        Vec3 ps = np ? np->lossyScale() : Vec3{1, 1, 1};
        localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
    touch();
}

SceneObject* SceneObject::findChild(const std::string& n) const {
    for (auto* c : children_)
        if (c->name == n && !c->destroyPending_) return c;
    return nullptr;
}

SceneObject* SceneObject::findDescendant(const std::string& n) const {
    for (auto* c : children_) {
        // A child waiting for destruction is not returned itself, but its own children are still
        // searched.
        if (c->name == n && !c->destroyPending_) return c;
        if (auto* d = c->findDescendant(n)) return d;
    }
    return nullptr;
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

bool SceneObject::isDescendantOf(const SceneObject* other) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == other) return true;
    return false;
}

Component* SceneObject::addComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    // Components from Registry::create arrive with info_ set. For others the class is looked up
    // here, and an unregistered class keeps the hooks it already has.
    if (!raw->info_) {
        raw->info_ = Registry::find(std::type_index(typeid(*raw)));
        if (raw->info_) raw->hooks_ = raw->info_->hooks;
    }
    components_.push_back(std::move(c));
    Scene::contentsChanged();
    if (scene_ && Runtime::exists()) Runtime::instance().componentAdded(raw);
    return raw;
}

void SceneObject::setHooks(Component& c, unsigned hooks) { c.hooks_ = hooks; }

void SceneObject::removeComponent(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [c](auto& p) { return p.get() == c; });
    if (it != components_.end()) {
        // Out of the list first, destroyed after: its destructor may still look at this object.
        std::unique_ptr<Component> gone = std::move(*it);
        components_.erase(it);
        Scene::contentsChanged();
        gone.reset();
    }
}

} // namespace Quarn::Engine
