#pragma once
// 2D physics on Box2D: bodies, colliders, trigger areas, queries.
// Units are metre-sized world units; gravity (0, -9.81).
//
// Trigger notifications: every pair of overlapping colliders in which at least
// one is a trigger and at least one belongs to a dynamic or kinematic body
// (kinematic against static included) tells the components of both scene
// objects, on enter and on leave, with the other collider. They are collected
// during the step and dispatched after it.
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Math.h"

#include <vector>

namespace Quarn::Engine {

class Rigidbody2D;

enum class BodyType { Dynamic, Kinematic, Static };

/// Which motions of a body are frozen (any combination).
struct Constraints {
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool freezeRotation = false;
    static Constraints none() { return {}; }
    static Constraints all() { return {true, true, true}; }
    bool operator==(const Constraints&) const = default;
};

/// A body: lives on a scene object; the colliders on the object and its
/// descendants (down to the next body) belong to it.
class Rigidbody2D : public Component {
public:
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
};

/// The base of the collider shapes.
class Collider : public Component {
public:
    bool isTrigger = false;
    Vec2 offset;
    /// The body this collider belongs to (own object or nearest ancestor), or nullptr (static).
    Rigidbody2D* attachedRigidbody() const;
    /// Enables or disables the collider at run time (a disabled collider touches nothing).
    void setEnabled(bool on);
    bool isEnabled() const;
};

class BoxCollider2D : public Collider {
public:
    Vec2 size{1, 1};
    void setSize(Vec2 s);
    void setOffset(Vec2 o);
};

class CircleCollider2D : public Collider {
public:
    float radius = 0.5f;
    void setRadius(float r);
};

class PolygonCollider2D : public Collider {
public:
    std::vector<Vec2> points;
};

class EdgeCollider2D : public Collider {
public:
    std::vector<Vec2> points;
};

/// The physics world as a part of the frame loop (steps, trigger dispatch,
/// transform sync). Add one to the engine; tests do the same.
class PhysicsModule : public EngineModule {
public:
    PhysicsModule();
    ~PhysicsModule() override;
    void physicsStep(float dt) override;
    void beforeDestroy(SceneObject& o) override;
    void frameEnd() override;
    void sceneUnloading(Scene& s) override;
    /// Draws colliders and triggers (toggled by F3 in a window).
    bool debugDraw = false;
    static PhysicsModule* current();
};

class Physics2D {
public:
    static constexpr float gravityY = -9.81f;
    /// Every collider (enabled, on an active object) overlapping the circle, on the layers of the mask.
    static std::vector<Collider*> overlapCircleAll(Vec2 centre, float radius, LayerMask mask);
    /// Makes the two colliders ignore each other (or not).
    static void ignoreCollision(Collider* a, Collider* b, bool ignore = true);
    /// Whether layers a and b collide (the collision matrix).
    static bool layersCollide(int a, int b);
    static void setLayerCollision(int a, int b, bool collide);
};

} // namespace Quarn::Engine
