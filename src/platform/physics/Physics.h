#pragma once
// 2D physics on Box2D: bodies, colliders, trigger areas, queries.
// Units are metre-sized world units; gravity (0, -9.81).
//
// Trigger notifications: every pair of overlapping colliders in which at least
// one is a trigger and at least one belongs to a dynamic or kinematic body
// (kinematic against static included) tells the components of both scene
// objects, on enter and on leave, with the other collider. They are collected
// during the step and dispatched after it.
//
// The rules of the notifications in full:
// - Overlaps are tested on where the colliders stand after each step, so a
//   sleeping body, a kinematic body and a moved static collider notice what
//   they touch like any other. An object moved by setting its position is
//   noticed at the next step.
// - One enter and one leave per pair of colliders, however many pieces the
//   shapes are made of. Two colliders of one body never notify each other.
// - Leaves are dispatched before enters, each in a fixed order (the order in
//   which the colliders were created), to the collider's own scene object:
//   every live component of it that is not being destroyed, while the object
//   is active.
// - A collider that is disabled (or whose object is deactivated) stops
//   touching at the next step: both sides then get the leave (an inactive
//   object's components are skipped). A collider that is destroyed while it
//   overlaps something sends the leave at once, while it is still there, to
//   the other side only, and only if that side is alive; the destroyed side
//   hears nothing.
// - A collider that moves fast enough to jump over something in one step is
//   swept along its path: what it passes through gets the enter in that step
//   and the leave in the next.
// - Layers: a pair whose layers do not collide (the collision matrix), or a
//   pair told to ignore each other, neither collides nor notifies.
#include "platform/Component.h"
#include "platform/Runtime.h"
#include "platform/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace Quarn::Engine {

class Rigidbody2D;
class PhysicsWorld;
struct BodyRecord;
struct ColliderRecord;

enum class BodyType { Dynamic, Kinematic, Static };

/// Which motions of a body are frozen (any combination).
struct Constraints {
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool freezeRotation = false;
    static Constraints none() { return {}; }
    static Constraints all() { return {true, true, true}; }
    bool operator==(const Constraints&) const = default;
    bool any() const { return freezePositionX || freezePositionY || freezeRotation; }
    /// Scene data: {"freezePositionX": true, "freezeRotation": true}.
    static void describe(RecordInfo<Constraints>& r);
};

/// A body: lives on a scene object; the colliders on the object and its
/// descendants (down to the next body) belong to it.
class Rigidbody2D : public Component {
public:
    ~Rigidbody2D() override;
    // Scene fields
    BodyType bodyType = BodyType::Dynamic;
    float mass = 1.0f;
    float gravityScale = 1.0f;
    Constraints constraints;
    bool interpolate = true;

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    /// An ordinary force, acting during the next physics step (F * dt / m on the velocity).
    void addForce(Vec2 force);
    /// An ordinary torque, acting during the next physics step.
    void addTorque(float torque);
    void setConstraints(Constraints c);
    Constraints getConstraints() const { return constraints; }
    void setBodyType(BodyType t);
    /// Wakes the body (a teleported body must be woken to be noticed).
    void wakeUp();
    /// Whether the body is awake (not resting).
    bool isAwake() const;
    /// Where the physics world has the body (the object's position after each step).
    Vec2 position() const;
    /// The body's rotation in degrees.
    float rotation() const;
    /// The body between its last two steps: alpha 0 = the step before, 1 = the last step (for drawing).
    Vec2 interpolatedPosition(float alpha) const;
    float interpolatedRotation(float alpha) const;
    /// Where to draw the body beyond its position, `alpha` of the way from its step before to
    /// its last one: zero unless `interpolate` is set and the body moves, and zero once game
    /// code has moved the object since the last step (a teleport shows at once).
    Vec2 drawOffset(float alpha) const;

    void awake() override;
    void onDestroy() override;
    static void describe(ClassInfo<Rigidbody2D>& c);

private:
    friend class PhysicsWorld;
    BodyRecord* rec_ = nullptr; // owned by the physics world
};

/// The base of the collider shapes.
class Collider : public Component {
public:
    ~Collider() override;
    bool isTrigger = false;
    Vec2 offset;
    /// Surface friction against other solid colliders (0 = ice; a runner's feet use 0).
    float friction = 0.4f;
    /// The body this collider belongs to (own object or nearest ancestor), or nullptr (static).
    Rigidbody2D* attachedRigidbody() const;
    /// Enables or disables the collider at run time (a disabled collider touches nothing).
    void setEnabled(bool on);
    bool isEnabled() const;

    void awake() override;
    void onDestroy() override;
    template <class Info> static void describeBase(Info& c) {
        // "enabled" is read (and copied on clones) for every component by the engine.
        c.field("isTrigger", &Collider::isTrigger).field("offset", &Collider::offset).field("friction", &Collider::friction);
    }

private:
    friend class PhysicsWorld;
    ColliderRecord* rec_ = nullptr; // owned by the physics world
};

class BoxCollider2D : public Collider {
public:
    Vec2 size{1, 1};
    void setSize(Vec2 s);
    void setOffset(Vec2 o);
    static void describe(ClassInfo<BoxCollider2D>& c);
};

class CircleCollider2D : public Collider {
public:
    float radius = 0.5f;
    void setRadius(float r);
    static void describe(ClassInfo<CircleCollider2D>& c);
};

/// A polygon of any shape (convex or not, in order around it); split into convex pieces inside.
class PolygonCollider2D : public Collider {
public:
    std::vector<Vec2> points;
    static void describe(ClassInfo<PolygonCollider2D>& c);
};

/// A chain of two-sided line segments through the points.
class EdgeCollider2D : public Collider {
public:
    std::vector<Vec2> points;
    static void describe(ClassInfo<EdgeCollider2D>& c);
};

/// One collider's outline in world coordinates, for the debug drawing.
struct DebugShape {
    enum class Kind { Polygon, Circle, Line };
    Kind kind = Kind::Polygon;
    std::vector<Vec2> points; ///< Polygon: corners (closed); Line: the polyline (open)
    Vec2 centre;              ///< Circle
    float radius = 0;         ///< Circle
    bool trigger = false;
    BodyType body = BodyType::Static;
    bool sleeping = false;
};

/// The physics world as a part of the frame loop (steps, trigger dispatch,
/// transform sync). Add one to the engine; tests do the same.
class PhysicsModule : public EngineModule {
public:
    PhysicsModule();
    ~PhysicsModule() override;
    void frameBegin() override;
    void physicsStep(float dt) override;
    void beforeDestroy(SceneObject& o) override;
    void frameEnd() override;
    void sceneUnloading(Scene& s) override;
    /// Draws colliders and triggers (toggled by F3 in a window).
    bool debugDraw = false;
    /// The outlines of every enabled collider, in world coordinates, in creation order.
    std::vector<DebugShape> debugShapes() const;
    static PhysicsModule* current();
    PhysicsWorld& world() { return *world_; }

private:
    std::unique_ptr<PhysicsWorld> world_;
    bool adopted_ = false; // the scene's bodies and colliders made before this module are taken in
};

class Physics2D {
public:
    static constexpr float gravityY = -9.81f;
    /// Every collider (enabled, on an active object) overlapping the circle, on the layers of the mask,
    /// triggers included, in the order in which the colliders were created.
    static std::vector<Collider*> overlapCircleAll(Vec2 centre, float radius, LayerMask mask);
    struct Circle {
        Vec2 centre;
        float radius = 0;
    };
    /// overlapCircleAll for each circle in turn: the same answers as one call per circle made back to
    /// back, from a single update of the world.
    static std::vector<std::vector<Collider*>> overlapCirclesAll(const std::vector<Circle>& circles, LayerMask mask);
    /// Makes the two colliders ignore each other (or not): no collision, no trigger notification.
    static void ignoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool getIgnoreCollision(const Collider* a, const Collider* b);
    /// Whether layers a and b collide (the collision matrix).
    static bool layersCollide(int a, int b);
    static void setLayerCollision(int a, int b, bool collide);
    /// Every layer collides with every layer again.
    static void resetCollisionMatrix();
    /// Reads the collision matrix from a data file (assets/physics.json):
    /// {"ignore": [[9, 8], [10, 10]]} lists the layer pairs that do not collide.
    /// Throws DataError naming the file and place.
    static void loadCollisionMatrix(const std::string& file);
};

/// Writes "trigger_enter" / "trigger_exit" events ({"object", "other"}) into the event log;
/// for test scenes.
class TriggerLogger : public Component {
public:
    int enters = 0;
    int exits = 0;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    static void describe(ClassInfo<TriggerLogger>& c);
};

template <> struct FieldCodec<BodyType> {
    static void read(BodyType& v, const Data& d, LoadContext&, const DataPath& p);
};

/// Registers Rigidbody2D, the colliders and TriggerLogger.
void registerPhysicsComponents();

} // namespace Quarn::Engine
