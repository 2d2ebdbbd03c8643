// The physics world: registration of bodies and colliders, keeping Box2D in
// step with the scene, the step itself and the transform sync.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace Quarn::Engine {

namespace {

constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
/// Dynamic bodies at least this fast take Box2D's bullet path (continuous collision against other bodies).
constexpr float kBulletSpeed = 10.0f;

/// The versions of the chain from `from` up to (not including) `upTo`.
std::uint64_t chainStamp(const SceneObject* from, const SceneObject* upTo) {
    std::uint64_t s = 0;
    // Multiplying before each addition makes the order count: versions 2 then 3 give 2000009, 3
    // then 2 give 3000011. The sum may wrap around, which is harmless because stamps are only
    // compared for equality. When `from` is `upTo` the result is 0.
    for (const SceneObject* o = from; o && o != upTo; o = o->parent()) s = s * 1000003u + o->transformVersion();
    return s;
}

// Box2D's transforms carry no scale, so a change of scale has to be noticed separately through
// lossyScale().
b2Transform worldPose(const SceneObject& o) {
    const Vec3 p = o.position();
    return b2Transform(b2Vec2(p.x, p.y), b2Rot(o.rotation() * kDegToRad));
}

// Angles are compared by sine and cosine, so 0 and 360 degrees are the same pose. The tolerance
// absorbs the rounding between degrees and radians.
bool samePose(const b2Transform& a, const b2Transform& b) {
    return std::fabs(a.p.x - b.p.x) <= 1e-6f && std::fabs(a.p.y - b.p.y) <= 1e-6f &&
           std::fabs(a.q.s - b.q.s) <= 1e-6f && std::fabs(a.q.c - b.q.c) <= 1e-6f;
}

b2BodyType wantedType(const Rigidbody2D& rb) {
    switch (rb.bodyType) {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Dynamic: break;
    }
    // A dynamic body frozen on every axis cannot move at all: Box2D holds it exactly as a kinematic body
    // at rest. It still counts as dynamic for the trigger rules.
    return rb.constraints == Constraints::all() ? b2_kinematicBody : b2_dynamicBody;
}

// Whatever is none of the three is taken for a box. syncCollider() casts by this kind without a
// check, so a new shape needs its own branch here and there.
ShapeKind kindOf(const Collider* c) {
    if (dynamic_cast<const CircleCollider2D*>(c)) return ShapeKind::Circle;
    if (dynamic_cast<const PolygonCollider2D*>(c)) return ShapeKind::Polygon;
    if (dynamic_cast<const EdgeCollider2D*>(c)) return ShapeKind::Edge;
    return ShapeKind::Box;
}

} // namespace

bool PhysicsWorld::Filter::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    // Trigger areas never collide; their overlaps are found by the world itself after each step.
    if (fa->IsSensor() || fb->IsSensor()) return false;
    auto* a = reinterpret_cast<ColliderRecord*>(fa->GetUserData().pointer);
    auto* b = reinterpret_cast<ColliderRecord*>(fb->GetUserData().pointer);
    // A fixture that carries no collider record has no layer and no ignored pairs, and collides
    // with everything.
    if (!a || !b) return true;
    if (!Physics2D::layersCollide(a->layer, b->layer)) return false;
    return !world->ignored(a->id, b->id);
}

PhysicsWorld::PhysicsWorld() {
    // Box2D keeps only a pointer to the filter. As a member it outlives each b2World that
    // makeWorld() puts in place.
    filter_.world = this;
    makeWorld();
}

// Components can outlive the world. Setting their rec_ to null keeps their destructors from
// reaching for records that are about to be freed. Entries may be null where something was removed
// since the last compact().
PhysicsWorld::~PhysicsWorld() {
    for (auto& b : bodies_)
        if (b && b->rb) b->rb->rec_ = nullptr;
    for (auto& c : colliders_)
        if (c) c->collider->rec_ = nullptr;
}

void PhysicsWorld::makeWorld() {
    world_ = std::make_unique<b2World>(b2Vec2(0.0f, Physics2D::gravityY));
    world_->SetContactFilter(&filter_);
    world_->SetAllowSleeping(true);
    b2BodyDef def;
    // A default body is static. It has no shapes and serves as the fixed end of the joints that
    // hold frozen axes.
    ground_ = world_->CreateBody(&def);
}

// The components are unlinked first, while their records still exist. Freeing the b2World then
// takes all its bodies, fixtures and joints along, so the records need no clean-up one by one.
// nextId_ keeps counting, so an id from before the clearing is not given out again.
void PhysicsWorld::clear() {
    for (auto& b : bodies_)
        if (b && b->rb) b->rb->rec_ = nullptr;
    for (auto& c : colliders_)
        if (c) c->collider->rec_ = nullptr;
    bodies_.clear();
    colliders_.clear();
    overlaps_.clear();
    ignored_.clear();
    bodyChanges_.clear();
    loose_.clear();
    looseStale_ = false;
    holes_ = false;
    world_.reset();
    makeWorld();
}

// --- registration ----------------------------------------------------------------

void PhysicsWorld::addBody(Rigidbody2D* rb) {
    // A second call for the same body does nothing, which adoptScene() and syncCollider() rely on.
    // Prototypes are kept out of the simulation.
    if (!rb || rb->rec_ || !rb->objectPtr() || rb->object().isPrototype()) return;
    auto r = std::make_unique<BodyRecord>();
    r->id = nextId_++;
    r->rb = rb;
    r->object = rb->objectPtr();
    rb->rec_ = r.get();
    // The next sync uses this to let colliders at or below the object look for their body again.
    // It is a handle because the object may be gone by then.
    bodyChanges_.emplace_back(r->object);
    bodies_.push_back(std::move(r));
}

void PhysicsWorld::removeBody(Rigidbody2D* rb) {
    BodyRecord* r = rb ? rb->rec_ : nullptr;
    if (!r) return;
    // Its colliders look for the next body up (or become static) at the next sync.
    for (ColliderRecord* c : r->colliders) {
        // The fixtures must go before the body: destroying the body would free them and leave
        // dangling pointers in the collider's record. The same holds for loose triggers, whose
        // fixtures sit on the shadow.
        destroyFixtures(*c);
        unloose(*c);
        c->owner = nullptr;
        c->built = false;
        c->resolve = true;
    }
    r->colliders.clear();
    destroyBody(*r);
    rb->rec_ = nullptr;
    for (auto& b : bodies_)
        if (b.get() == r) {
            // The slot is only emptied, so the other records keep their indexes; the next sync
            // closes the gaps.
            b.reset();
            holes_ = true;
            break;
        }
}

void PhysicsWorld::addCollider(Collider* c) {
    if (!c || c->rec_ || !c->objectPtr() || c->object().isPrototype()) return;
    auto r = std::make_unique<ColliderRecord>();
    r->id = nextId_++;
    r->collider = c;
    r->kind = kindOf(c);
    c->rec_ = r.get();
    colliders_.push_back(std::move(r));
}

// Registers the collider on demand, for callers that need its id before it has woken. The result
// is still null if addCollider() turns it down, as it does for a prototype.
ColliderRecord* PhysicsWorld::recordOf(Collider* c) {
    if (!c) return nullptr;
    if (!c->rec_ && !c->destroyPending()) addCollider(c);
    return c->rec_;
}

void PhysicsWorld::removeCollider(Collider* c, bool notify) {
    ColliderRecord* r = c ? c->rec_ : nullptr;
    if (!r) return;
    // The overlaps it was in end now; the other sides hear it below, while this collider still exists.
    std::vector<Handle<SceneObject>> others;
    // The pairs leave the list before any handler runs, so the next step does not report the same
    // leave again. The other sides are kept as handles because a handler may destroy any of them.
    std::erase_if(overlaps_, [&](const Overlap& o) {
        if (o.ra != r && o.rb != r) return false;
        others.emplace_back((o.ra == r ? o.rb : o.ra)->collider->objectPtr());
        return true;
    });
    std::erase_if(ignored_, [&](const std::pair<std::uint64_t, std::uint64_t>& p) { return p.first == r->id || p.second == r->id; });
    // This must come before the next line: detach() still reads the owner, which may be the
    // collider's own body, and frees the fixtures on it.
    detach(*r);
    if (r->ownBody) destroyBody(*r->ownBody);
    if (r->loose) looseStale_ = true;
    c->rec_ = nullptr;
    for (auto& p : colliders_)
        if (p.get() == r) {
            p.reset();
            holes_ = true;
            break;
        }
    if (!notify) return;
    Handle<Collider> self(c);
    for (auto& h : others) {
        // Each handler runs game code that may destroy this collider or a later receiver, so both
        // handles are checked again on every turn.
        Collider* me = self.get();
        if (!me) break;
        if (SceneObject* o = h.get()) deliver(o, *me, false);
    }
}

// Ids are given in the order in which the scene lists its objects and their components. Whatever
// is already being destroyed is left out.
void PhysicsWorld::adoptScene(Scene& s) {
    for (auto& o : s.objects()) {
        if (o->destroyPending()) continue;
        for (auto& comp : o->components()) {
            if (comp->destroyPending()) continue;
            if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get())) addBody(rb);
            else if (auto* c = dynamic_cast<Collider*>(comp.get())) addCollider(c);
        }
    }
}

// Shifts the records' indexes, so it must not run inside a loop over either list; sync() calls it
// before its own loops.
void PhysicsWorld::compact() {
    if (!holes_) return;
    std::erase(bodies_, nullptr);
    std::erase(colliders_, nullptr);
    holes_ = false;
}

// --- bodies ----------------------------------------------------------------------

void PhysicsWorld::createBody(BodyRecord& r, b2BodyType type) {
    const b2Transform xf = worldPose(*r.object);
    b2BodyDef def;
    def.type = type;
    def.position = xf.p;
    def.angle = r.object->rotation() * kDegToRad;
    // Box2D keeps this address for the body's whole life. The records are held by unique_ptr, so
    // they stay put when the lists grow.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&r);
    // The own body of a collider without a Rigidbody2D has no component, and keeps the default
    // settings.
    if (r.rb) {
        def.fixedRotation = r.rb->constraints.freezeRotation;
        def.gravityScale = r.rb->gravityScale;
        r.type = r.rb->bodyType;
        r.constraints = r.rb->constraints;
        r.mass = r.rb->mass;
        r.gravityScale = r.rb->gravityScale;
    }
    r.body = world_->CreateBody(&def);
    r.stamp = r.object->transformStamp();
    r.scale = r.object->lossyScale();
    r.prevPos = r.curPos = r.startPos = r.body->GetPosition();
    r.prevAngle = r.curAngle = r.startAngle = r.body->GetAngle();
    r.massDirty = true;
    // Box2D creates bodies enabled, and this says the same. syncBody() switches the body off
    // afterwards if its object is inactive.
    r.enabled = true;
    r.placed = true;
    rebuildJoint(r);
    if (r.hasVelocity) {
        // A velocity set before the body existed is now applied through the ordinary setter, so it
        // obeys the constraints as they are now and not as they were at the time of the call.
        r.hasVelocity = false;
        setVelocity(r, {r.velocity.x, r.velocity.y});
    }
    if (r.hasAngular) {
        r.hasAngular = false;
        setAngularVelocity(r, r.angular);
    }
}

void PhysicsWorld::destroyBody(BodyRecord& r) {
    if (r.joint) {
        // Destroying the body would also free the joints attached to it, so the joint goes first
        // and its pointer is cleared.
        world_->DestroyJoint(r.joint);
        r.joint = nullptr;
    }
    if (r.body) {
        wakeTouching(r.body);
        world_->DestroyBody(r.body);
        r.body = nullptr;
    }
    if (r.shadow) {
        world_->DestroyBody(r.shadow);
        r.shadow = nullptr;
    }
}

// Lets sleeping neighbours react when something they may rest on moves or disappears. The list
// also holds pairs whose bounding boxes meet without the shapes touching, so a near neighbour may
// be woken as well.
void PhysicsWorld::wakeTouching(b2Body* body) {
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
}

// Compares the component's fields with what Box2D and the record hold and changes only what
// differs. syncBody() calls it at every sync, so fields written directly take effect as well; the
// setters merely apply them sooner.
void PhysicsWorld::applyBodySettings(BodyRecord& r) {
    if (!r.body || !r.rb) return;
    Rigidbody2D& rb = *r.rb;
    const Constraints c = rb.constraints;
    const b2BodyType want = wantedType(rb);
    const bool typeChanged = want != r.body->GetType();
    if (typeChanged) {
        // Changing the type makes Box2D work out the mass from the shapes again, so the wanted
        // mass has to be put back.
        r.body->SetType(want);
        r.massDirty = true;
        // Only bodies that are not dynamic keep loose triggers; on a dynamic one they return to
        // the broad phase.
        if (want == b2_dynamicBody) tightenTriggers(r);
        if (want == b2_kinematicBody && rb.bodyType == BodyType::Dynamic) {
            // A kinematic body keeps moving at its last velocity, so a body frozen on every axis
            // must be stopped by hand.
            r.body->SetLinearVelocity(b2Vec2(0, 0));
            r.body->SetAngularVelocity(0);
        }
    }
    if (r.body->IsFixedRotation() != c.freezeRotation) {
        r.body->SetFixedRotation(c.freezeRotation);
        r.massDirty = true;
    }
    if (rb.gravityScale != r.gravityScale) {
        r.body->SetGravityScale(rb.gravityScale);
        r.gravityScale = rb.gravityScale;
    }
    if (rb.mass != r.mass) {
        r.mass = rb.mass;
        r.massDirty = true;
    }
    // A change of type counts too, because only a dynamic body has a joint: one that leaves that
    // type must lose it, and one that returns needs it back.
    if (typeChanged || !(c == r.constraints)) {
        r.constraints = c;
        rebuildJoint(r);
    }
    // The record takes the component's type, not Box2D's: a dynamic body frozen on every axis
    // stays Dynamic here while Box2D holds it as kinematic.
    r.type = rb.bodyType;
    if (r.massDirty) applyMass(r);
}

void PhysicsWorld::rebuildJoint(BodyRecord& r) {
    if (r.joint) {
        world_->DestroyJoint(r.joint);
        r.joint = nullptr;
    }
    if (!r.body || r.body->GetType() != b2_dynamicBody) return;
    const Constraints& c = r.constraints;
    if (!c.freezePositionX && !c.freezePositionY) return;
    // A joint to the ground lets the solver treat the frozen axes as immovable;
    // holdFrozenAxes() then removes what the iterative solver leaves over.
    const b2Vec2 at = r.body->GetPosition();
    r.anchor = at;
    // The revolute joint pins the point and leaves the rotation free. With the rotation frozen as
    // well, the body would be kinematic and would have returned above.
    if (c.freezePositionX && c.freezePositionY) {
        b2RevoluteJointDef d;
        d.Initialize(ground_, r.body, at);
        r.joint = world_->CreateJoint(&d);
    } else {
        // The axis is the direction that stays free: freezing X leaves (0, 1). The prismatic joint
        // also locks the angle, the wheel joint does not.
        const b2Vec2 axis = c.freezePositionX ? b2Vec2(0, 1) : b2Vec2(1, 0);
        if (c.freezeRotation) {
            b2PrismaticJointDef d;
            d.Initialize(ground_, r.body, at, axis);
            r.joint = world_->CreateJoint(&d);
        } else {
            b2WheelJointDef d; // point on a line, free rotation, no spring
            d.Initialize(ground_, r.body, at, axis);
            r.joint = world_->CreateJoint(&d);
        }
    }
    // Removes the speed the body already had along the frozen axes, so the new joint has nothing
    // to fight in its first step.
    b2Vec2 v = r.body->GetLinearVelocity();
    if (c.freezePositionX) v.x = 0;
    if (c.freezePositionY) v.y = 0;
    r.body->SetLinearVelocity(v);
}

// Runs after the solver and before the poses are written to the objects, so game code never sees
// the drift. With an anchor at x 2 and the body left at x 2.0003, the body returns to 2 and its x
// velocity becomes 0.
void PhysicsWorld::holdFrozenAxes(BodyRecord& r) {
    if (!r.joint) return;
    const Constraints& c = r.constraints;
    b2Vec2 p = r.body->GetPosition();
    b2Vec2 v = r.body->GetLinearVelocity();
    const b2Vec2 v0 = v;
    bool moved = false;
    if (c.freezePositionX) {
        moved = moved || p.x != r.anchor.x;
        p.x = r.anchor.x;
        v.x = 0;
    }
    if (c.freezePositionY) {
        moved = moved || p.y != r.anchor.y;
        p.y = r.anchor.y;
        v.y = 0;
    }
    if (moved) r.body->SetTransform(p, r.body->GetAngle());
    // Written only when something changed, because setting a velocity other than zero wakes the
    // body.
    if (v.x != v0.x || v.y != v0.y) r.body->SetLinearVelocity(v);
}

void PhysicsWorld::applyMass(BodyRecord& r) {
    r.massDirty = false;
    if (!r.body || !r.rb || r.body->GetType() != b2_dynamicBody) return;
    // The body weighs `mass` whatever its shapes; the shapes give the centre and the spread.
    r.body->ResetMassData();
    b2MassData md;
    r.body->GetMassData(&md);
    // A mass of zero or less is raised to a small positive one, since the inverse is needed to
    // move the body.
    const float m = std::max(r.rb->mass, 1e-4f);
    b2MassData out;
    out.mass = m;
    float centred = 0;
    if (md.mass > 0) {
        out.center = md.center;
        const float cc = b2Dot(md.center, md.center);
        // Box2D gives the inertia about the body's origin. Taking off mass times squared distance
        // moves it to the centre, then it is scaled to the wanted mass. With shape mass 2, centre
        // (1, 0), inertia 5 and wanted mass 4: (5 - 2) * 2 = 6, and the line for out.I below gives
        // 6 + 4 * 1 = 10.
        centred = (md.I - md.mass * cc) * (m / md.mass);
    } else {
        out.center.SetZero();
    }
    const float cc = b2Dot(out.center, out.center);
    // The inertia about the centre must stay above zero, also for a body without shapes or after
    // rounding. The floor grows with the distance of the centre because SetMassData() subtracts
    // that share again.
    centred = std::max(centred, m * 1e-3f * (1.0f + cc));
    out.I = centred + m * cc;
    r.body->SetMassData(&out);
}

void PhysicsWorld::setVelocity(BodyRecord& r, Vec2 v) {
    // The component's fields are read, not the record's copies, which may lag behind until the
    // next sync. With X frozen, (3, 4) becomes (0, 4).
    if (r.rb) {
        if (r.rb->constraints.freezePositionX) v.x = 0;
        if (r.rb->constraints.freezePositionY) v.y = 0;
        if (r.rb->bodyType == BodyType::Static) return;
    }
    if (!r.body) {
        // Kept for createBody(), which applies it once the body exists. A later call before that
        // replaces it.
        r.hasVelocity = true;
        r.velocity = b2Vec2(v.x, v.y);
        return;
    }
    if (r.body->GetType() == b2_staticBody) return;
    if (r.body->GetType() == b2_kinematicBody && r.rb && r.rb->bodyType == BodyType::Dynamic) return; // frozen
    r.body->SetLinearVelocity(b2Vec2(v.x, v.y));
}

// Follows the rules of setVelocity(), with w in radians per second; a frozen rotation turns the
// value into 0.
void PhysicsWorld::setAngularVelocity(BodyRecord& r, float w) {
    if (r.rb) {
        if (r.rb->constraints.freezeRotation) w = 0;
        if (r.rb->bodyType == BodyType::Static) return;
    }
    if (!r.body) {
        r.hasAngular = true;
        r.angular = w;
        return;
    }
    if (r.body->GetType() == b2_staticBody) return;
    if (r.body->GetType() == b2_kinematicBody && r.rb && r.rb->bodyType == BodyType::Dynamic) return;
    r.body->SetAngularVelocity(w);
}

// Brings one body in line with its object: it is created or moved first, then switched on or off,
// and given its settings last. It must run before the body's colliders are synced, because they
// measure their place from the body.
void PhysicsWorld::syncBody(BodyRecord& r) {
    SceneObject& o = *r.object;
    const bool active = o.activeInHierarchy() && !o.destroyPending() && !r.rb->destroyPending();
    if (!r.body) {
        createBody(r, wantedType(*r.rb));
    } else {
        // writeBack() takes the stamp again after its own writes, so a difference here comes from
        // somewhere else.
        const std::uint64_t s = o.transformStamp();
        if (s != r.stamp) {
            // Game code moved the object (or an ancestor): the body goes there and wakes.
            r.stamp = s;
            const b2Transform xf = worldPose(o);
            // The stamp also differs after a change that leaves the body's pose alone, such as a
            // new scale. Such a change must not wake the body or break its interpolation.
            if (!samePose(xf, r.body->GetTransform())) {
                r.body->SetTransform(xf.p, o.rotation() * kDegToRad);
                // A kinematic or static body moved from outside has its triggers taken out of the
                // broad phase. Those made loose now have no fixtures until the colliders' pass;
                // the call after this one carries along those that were loose before.
                if (r.body->GetType() != b2_dynamicBody) loosenTriggers(r);
                followShadow(r);
                // A body that is not dynamic, standing still, with nothing on it but loose
                // triggers (a camera's zones) has nothing to wake for: its island would only cost
                // a solver pass in every step.
                const bool idle = r.body->GetType() == b2_kinematicBody && !r.body->GetFixtureList() &&
                                  r.body->GetLinearVelocity().LengthSquared() == 0 && r.body->GetAngularVelocity() == 0;
                // A static body does not move by itself, so it is its neighbours that have to
                // notice.
                if (r.body->GetType() == b2_staticBody) wakeTouching(r.body);
                else if (!idle) r.body->SetAwake(true);
                // Both ends of the interpolation go to the new place; otherwise the body would be
                // drawn sliding there from the old one.
                r.prevPos = r.curPos = r.body->GetPosition();
                r.prevAngle = r.curAngle = r.body->GetAngle();
                r.placed = true;
                // The joint is anchored where the body was and would pull it back, so it is made
                // again at the new place.
                if (r.joint) rebuildJoint(r);
            }
            const Vec3 sc = o.lossyScale();
            if (!(sc == r.scale)) {
                r.scale = sc;
                // The shapes were made for the old scale; the colliders' pass builds them again.
                for (ColliderRecord* c : r.colliders) c->built = false;
            }
        }
    }
    if (active != r.enabled) {
        r.enabled = active;
        r.body->SetEnabled(active);
    }
    applyBodySettings(r);
}

// --- colliders -------------------------------------------------------------------

void PhysicsWorld::detach(ColliderRecord& r) {
    // The fixtures go while the owner is still known, because destroyFixtures() marks that owner's
    // mass for a new calculation.
    destroyFixtures(r);
    unloose(r);
    if (r.owner) {
        std::erase(r.owner->colliders, &r);
        r.owner->massDirty = true;
    }
    r.owner = nullptr;
    r.built = false;
}

// The collider must have been detached from its previous owner, or it would stand in the lists of
// two bodies.
void PhysicsWorld::attach(ColliderRecord& r, BodyRecord* owner) {
    r.owner = owner;
    owner->colliders.push_back(&r);
    owner->massDirty = true;
    r.built = false;
}

void PhysicsWorld::destroyFixtures(ColliderRecord& r) {
    if (r.fixtures.empty()) return;
    // All fixtures of a collider sit on one body, so the first one tells which. For a loose
    // trigger that can be the shadow, not the owner's body.
    b2Body* body = r.fixtures.front()->GetBody();
    wakeTouching(body);
    for (b2Fixture* f : r.fixtures) body->DestroyFixture(f);
    r.fixtures.clear();
    if (r.owner) r.owner->massDirty = true;
}

// Works in two stages: find the body the collider belongs to and its place on it, then rebuild the
// fixtures if anything they were made from has changed. For a collider at rest both come down to
// comparisons.
void PhysicsWorld::syncCollider(ColliderRecord& r) {
    Collider& c = *r.collider;
    SceneObject& o = c.object();
    const bool ownStatic = r.owner && r.owner == r.ownBody.get();
    if (!r.resolve) {
        if (!r.owner) r.resolve = true;
        else if (ownStatic) r.resolve = o.transformStamp() != r.objectStamp;
        else r.resolve = chainStamp(&o, r.owner->object) != r.placeStamp;
    }
    if (r.resolve) {
        r.resolve = false;
        // The body on its own object or the nearest ancestor; none: a static body of its own.
        Rigidbody2D* rb = o.getComponentInParent<Rigidbody2D>();
        BodyRecord* want = nullptr;
        if (rb) {
            // The body may not have registered itself yet, and its Box2D body must exist before a
            // place relative to it can be worked out. If it cannot be registered, the collider
            // falls back to a static body of its own.
            if (!rb->rec_) addBody(rb);
            want = rb->rec_;
            if (want && !want->body) syncBody(*want);
        }
        if (!want) {
            if (!r.ownBody) {
                r.ownBody = std::make_unique<BodyRecord>();
                r.ownBody->id = r.id;
                r.ownBody->object = &o;
                createBody(*r.ownBody, b2_staticBody);
            }
            want = r.ownBody.get();
        }
        if (want != r.owner) {
            detach(r);
            attach(r, want);
        }
        if (want == r.ownBody.get()) {
            // A collider without a body follows its object.
            BodyRecord& own = *r.ownBody;
            r.objectStamp = o.transformStamp();
            const b2Transform xf = worldPose(o);
            if (!samePose(xf, own.body->GetTransform())) {
                // The trigger becomes loose before the move, so its body is already switched off
                // and the broad phase has nothing to update. Its boxes are then taken again at the
                // new place.
                if (r.trigger && !r.loose) setLoose(r, true);
                own.body->SetTransform(xf.p, o.rotation() * kDegToRad);
                wakeTouching(own.body);
                if (r.loose) placeLoose(r);
            }
            const Vec3 sc = o.lossyScale();
            if (!(sc == own.scale)) {
                own.scale = sc;
                r.built = false;
            }
        } else {
            // A real body was found, so the collider's own one is no longer needed. detach() has
            // already taken the fixtures off it.
            if (r.ownBody) {
                unloose(r);
                destroyBody(*r.ownBody);
                r.ownBody.reset();
            }
            r.placeStamp = chainStamp(&o, want->object);
            // The collider's pose as seen from its body: with the body at (5, 0) unrotated and the
            // object at (6, 2), it is (1, 2). As long as it and the scale stay the same, the
            // fixtures can stay.
            const b2Transform place = b2MulT(want->body->GetTransform(), worldPose(o));
            const Vec3 sc = o.lossyScale();
            if (!samePose(place, r.place) || !(Vec2{sc.x, sc.y} == r.scale)) r.built = false;
        }
    }

    const bool active = c.enabled && o.activeInHierarchy() && !c.destroyPending() && !o.destroyPending();
    if (r.built) {
        // Compares each input with the copy taken at the last build, which is how fields written
        // directly by game code are noticed. A field that affects the fixtures must be compared
        // here and copied below, or a change to it would go unseen.
        bool same = active == r.active && c.isTrigger == r.trigger && o.layer() == r.layer && c.offset == r.offset;
        if (same) {
            switch (r.kind) {
            case ShapeKind::Box: same = static_cast<BoxCollider2D&>(c).size == r.size; break;
            case ShapeKind::Circle: same = static_cast<CircleCollider2D&>(c).radius == r.radius; break;
            case ShapeKind::Polygon: same = static_cast<PolygonCollider2D&>(c).points == r.points; break;
            case ShapeKind::Edge: same = static_cast<EdgeCollider2D&>(c).points == r.points; break;
            }
        }
        if (same) return;
    }
    destroyFixtures(r);
    r.active = active;
    r.trigger = c.isTrigger;
    // Only triggers may be loose. This is settled before the fixtures are made again, because
    // fixtureBody() chooses the body by that flag.
    if (r.loose && !r.trigger) setLoose(r, false);
    r.layer = o.layer();
    r.offset = c.offset;
    switch (r.kind) {
    case ShapeKind::Box: r.size = static_cast<BoxCollider2D&>(c).size; break;
    case ShapeKind::Circle: r.radius = static_cast<CircleCollider2D&>(c).radius; break;
    case ShapeKind::Polygon: r.points = static_cast<PolygonCollider2D&>(c).points; break;
    case ShapeKind::Edge: r.points = static_cast<EdgeCollider2D&>(c).points; break;
    }
    // Means that the record is up to date, not that fixtures exist: an inactive collider is built
    // too, and has none.
    r.built = true;
    if (active) buildFixtures(r);
    if (r.loose) placeLoose(r);
    // A sleeping body would not notice that its shapes have changed.
    if (r.owner && r.owner->body && r.owner->body->GetType() != b2_staticBody) r.owner->body->SetAwake(true);
}

void PhysicsWorld::setLoose(ColliderRecord& r, bool loose) {
    // A collider on its own body: that body is switched off or on (its fixtures leave or join
    // the broad phase with it).
    if (loose == r.loose) return;
    if (loose) {
        r.loose = true;
        looseStale_ = true;
        placeLoose(r);
    } else {
        unloose(r);
    }
    if (r.ownBody && r.ownBody->body && r.owner == r.ownBody.get()) r.ownBody->body->SetEnabled(!loose);
}

// Clears the flag and the boxes only. Fixtures made while the trigger was loose are the caller's
// to destroy.
void PhysicsWorld::unloose(ColliderRecord& r) {
    if (!r.loose) return;
    r.loose = false;
    r.boxes.clear();
    looseStale_ = true;
}

// A collider that is not loose uses its owner's body. A loose one on its own body stays there, as
// that body is switched off as a whole. A loose one on a shared body goes to the shadow, a
// disabled static twin made on first need, so that the solid shapes of the real body stay in the
// simulation.
b2Body* PhysicsWorld::fixtureBody(ColliderRecord& r) {
    BodyRecord& owner = *r.owner;
    if (!r.loose || &owner == r.ownBody.get() || !owner.body) return owner.body;
    if (!owner.shadow) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.enabled = false;
        def.position = owner.body->GetPosition();
        def.angle = owner.body->GetAngle();
        owner.shadow = world_->CreateBody(&def);
    }
    return owner.shadow;
}

void PhysicsWorld::loosenTriggers(BodyRecord& r) {
    for (ColliderRecord* c : r.colliders) {
        // A trigger not built yet has no fixtures to move and keeps its state for now.
        if (c->loose || !c->built || !c->trigger) continue;
        // Made again on the shadow by the colliders' pass of this sync.
        destroyFixtures(*c);
        c->loose = true;
        c->built = false;
        looseStale_ = true;
    }
}

// The opposite of loosenTriggers(): the fixtures on the shadow go, and the colliders' pass makes
// them again on the body itself.
void PhysicsWorld::tightenTriggers(BodyRecord& r) {
    for (ColliderRecord* c : r.colliders) {
        if (!c->loose) continue;
        destroyFixtures(*c);
        unloose(*c);
        c->built = false;
    }
}

void PhysicsWorld::followShadow(BodyRecord& r) {
    if (!r.shadow) return;
    const b2Transform& xf = r.body->GetTransform();
    const b2Transform& at = r.shadow->GetTransform();
    // Compared exactly: a body that stood still costs nothing more, and even the smallest motion
    // is followed, so the shadow never lags behind.
    if (xf.p.x == at.p.x && xf.p.y == at.p.y && xf.q.s == at.q.s && xf.q.c == at.q.c) return;
    r.shadow->SetTransform(xf.p, r.body->GetAngle());
    for (ColliderRecord* c : r.colliders)
        if (c->loose) placeLoose(*c);
}

void PhysicsWorld::placeLoose(ColliderRecord& r) {
    // As the broad phase would have them for a body without motion: the shapes where they stand.
    r.boxes.resize(r.fixtures.size());
    // Keeps one box per fixture, in the same order. Only child 0 is measured, so each fixture must
    // be a shape with a single child.
    for (std::size_t i = 0; i < r.fixtures.size(); ++i)
        r.fixtures[i]->GetShape()->ComputeAABB(&r.boxes[i], r.fixtures[i]->GetBody()->GetTransform(), 0);
}

// The list is rebuilt only after a change, in the order of the colliders' records. It holds plain
// pointers, so whatever makes a collider loose, tight or removed must set looseStale_.
const std::vector<ColliderRecord*>& PhysicsWorld::looseOnes() {
    if (looseStale_) {
        looseStale_ = false;
        loose_.clear();
        for (auto& c : colliders_)
            if (c && c->loose) loose_.push_back(c.get());
    }
    return loose_;
}

// The order matters: bodies get their poses first, colliders then find their body and build shapes
// on it, and masses come last because they depend on the finished shapes.
void PhysicsWorld::sync() {
    compact();
    for (std::size_t i = 0; i < bodies_.size(); ++i)
        if (bodies_[i]) syncBody(*bodies_[i]);
    if (!bodyChanges_.empty()) {
        // A body appeared on these objects: colliders at or below them may now belong to it.
        for (auto& c : colliders_) {
            if (!c) continue;
            const SceneObject* co = c->collider->objectPtr();
            for (auto& h : bodyChanges_) {
                const SceneObject* o = h.raw();
                // An object that has gone since is skipped. A collider counts if it is on the
                // object itself or anywhere below it.
                if (h.get() && (co == o || co->isDescendantOf(o))) {
                    c->resolve = true;
                    break;
                }
            }
        }
        bodyChanges_.clear();
    }
    // Colliders may register bodies while they look for theirs; those are synced as they are found.
    for (std::size_t i = 0; i < colliders_.size(); ++i)
        if (colliders_[i]) syncCollider(*colliders_[i]);
    // Attaching and rebuilding colliders only marks the body, so several changes in one sync cost
    // a single calculation.
    for (auto& b : bodies_)
        if (b && b->massDirty) applyMass(*b);
}

// --- the step --------------------------------------------------------------------

void PhysicsWorld::step(float dt) {
    sync();
    for (auto& p : bodies_) {
        if (!p || !p->body) continue;
        BodyRecord& r = *p;
        b2Body* b = r.body;
        if (r.enabled && b->GetType() == b2_dynamicBody) {
            // Zero is left out because the call wakes the body, and a resting one would never get
            // to sleep.
            if (r.force.x != 0 || r.force.y != 0) b->ApplyForceToCenter(r.force, true);
            if (r.torque != 0) b->ApplyTorque(r.torque, true);
            // Squares are compared to save a root: (6, 8) gives 36 + 64 = 100, which just reaches
            // the limit. A body that slows down leaves the bullet path again.
            const bool fast = b->GetLinearVelocity().LengthSquared() >= kBulletSpeed * kBulletSpeed;
            if (fast != b->IsBullet()) b->SetBullet(fast);
        }
        // Cleared for disabled and non-dynamic bodies too, so nothing piles up to be released
        // later.
        r.force.SetZero();
        r.torque = 0;
        // Kept from before the solver runs, as the start of this step's motion.
        r.startPos = b->GetPosition();
        r.startAngle = b->GetAngle();
    }

    // Eight velocity and three position iterations.
    world_->Step(dt, 8, 3);

    for (auto& p : bodies_) {
        // Frozen axes and shadows are put right before the poses are written back and the overlaps
        // are looked for, so both see the final places.
        if (p && p->joint) holdFrozenAxes(*p);
        if (p && p->shadow && p->body) followShadow(*p);
    }
    writeBack();

    std::vector<Overlap> now;
    findOverlaps(now);
    sweep(now);
    // The differences below need sorted lists, and a pair that was found twice must notify only
    // once.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());

    std::vector<Event> events;
    std::vector<Overlap> gone, came;
    // With AB and AC before and AC and BD now, AB is gone and BD came; AC is in both and says
    // nothing.
    std::set_difference(overlaps_.begin(), overlaps_.end(), now.begin(), now.end(), std::back_inserter(gone));
    std::set_difference(now.begin(), now.end(), overlaps_.begin(), overlaps_.end(), std::back_inserter(came));
    // Events hold handles because an earlier handler may destroy a collider that a later event
    // names. Leaves are put in first, so they are dispatched first.
    for (auto& o : gone) events.push_back({Handle<Collider>(o.ra->collider), Handle<Collider>(o.rb->collider), false});
    for (auto& o : came) events.push_back({Handle<Collider>(o.ra->collider), Handle<Collider>(o.rb->collider), true});
    // Stored before any handler runs: if one destroys a collider, removeCollider() looks in this
    // list for the pairs that end.
    overlaps_ = std::move(now);
    dispatch(events);
}

void PhysicsWorld::writeBack() {
    // Body to object. A body under another body's object is moved by its parent's write, so a
    // second pass puts it back where its own body is; the stamps are taken after every write.
    bool wrote = false;
    auto put = [&wrote](BodyRecord& r) {
        SceneObject& o = *r.object;
        const b2Vec2 pos = r.body->GetPosition();
        const Vec3 at = o.position();
        // An unchanged position is not written, so a resting object keeps its stamp. The object's
        // z is kept, as the body knows nothing of it.
        if (at.x != pos.x || at.y != pos.y) {
            o.setPosition({pos.x, pos.y, at.z});
            wrote = true;
        }
        const float deg = r.body->GetAngle() * kRadToDeg;
        // The tolerance absorbs the rounding between radians and degrees, which would otherwise
        // cause a write in every step.
        if (std::fabs(o.rotation() - deg) > 1e-4f) {
            o.setRotation(deg);
            wrote = true;
        }
    };
    auto moving = [](const std::unique_ptr<BodyRecord>& p) {
        return p && p->body && p->rb && p->enabled && p->body->GetType() != b2_staticBody;
    };
    for (auto& p : bodies_) {
        if (!moving(p)) continue;
        BodyRecord& r = *p;
        // The last step's pose becomes the start of the interpolation and the new one its end.
        // This happens once per step, in the first pass only; the second pass just writes.
        r.prevPos = r.curPos;
        r.prevAngle = r.curAngle;
        r.curPos = r.body->GetPosition();
        r.curAngle = r.body->GetAngle();
        put(r);
    }
    if (!wrote) return;
    for (auto& p : bodies_)
        if (moving(p) && p->object->parent()) put(*p);
    for (auto& p : bodies_)
        if (moving(p)) p->stamp = p->object->transformStamp();
}

// Marks the contacts of every fixture to be put to the filter again at the next step, for when the
// layer rules change.
void PhysicsWorld::refilterAll() {
    for (auto& c : colliders_)
        if (c)
            for (b2Fixture* f : c->fixtures) f->Refilter();
}

void PhysicsWorld::setIgnore(ColliderRecord& a, ColliderRecord& b, bool ignore) {
    // The smaller id comes first, so 7 and 3 make the same key as 3 and 7.
    const auto key = std::minmax(a.id, b.id);
    if (ignore) ignored_.insert(key);
    else ignored_.erase(key);
    for (b2Fixture* f : a.fixtures) f->Refilter();
    for (b2Fixture* f : b.fixtures) f->Refilter();
}

bool PhysicsWorld::ignored(std::uint64_t a, std::uint64_t b) const {
    // The contact filter asks this for pair after pair, and usually nothing is ignored, so the
    // search is skipped for an empty set.
    if (ignored_.empty()) return false;
    return ignored_.count(std::minmax(a, b)) != 0;
}

} // namespace Quarn::Engine
