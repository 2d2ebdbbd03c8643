#pragma once
// Inside the physics module: the Box2D world and the records that tie bodies
// and colliders to it. Game code uses Physics.h only.
//
// Ownership: the world owns every record, every Box2D body, fixture and joint.
// A component points at its record (rec_) and the record at its component;
// whichever goes first unlinks the other. Box2D is never called back into
// game code: the one callback we install (the contact filter) reads records
// only, so nothing is created or destroyed while the world is locked.
#include "platform/physics/Physics.h"

#include <box2d/box2d.h>
#include <box2d/b2_distance.h>

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Quarn::Engine {

enum class ShapeKind { Box, Circle, Polygon, Edge };

/// A Box2D body: that of a Rigidbody2D, or the static body of a collider with no body above it.
struct BodyRecord {
    std::uint64_t id = 0;
    Rigidbody2D* rb = nullptr;   ///< the component, or nullptr for a body-less collider's own body
    SceneObject* object = nullptr; ///< whose transform the body follows
    b2Body* body = nullptr;      ///< made at the first sync

    // What was last applied to the Box2D body.
    BodyType type = BodyType::Static;
    Constraints constraints;
    float mass = 1.0f;
    float gravityScale = 1.0f;
    bool enabled = true;
    bool massDirty = true;
    b2Joint* joint = nullptr;    ///< holds the frozen axes of a dynamic body
    b2Vec2 anchor{0, 0};         ///< where the frozen axes are held
    std::uint64_t stamp = 0;     ///< the object's transformStamp when the body and the object last agreed
    Vec3 scale{1, 1, 1};         ///< the object's lossyScale the fixtures were made with

    // Requests for the next step (a force lasts one step).
    b2Vec2 force{0, 0};
    float torque = 0;
    bool hasVelocity = false, hasAngular = false;
    b2Vec2 velocity{0, 0};
    float angular = 0;

    // Poses: before the step (sweeps) and the last two after it (drawing).
    b2Vec2 startPos{0, 0};
    float startAngle = 0;
    bool placed = true;          ///< made or moved by game code since the last step (its start pose is new)
    b2Vec2 prevPos{0, 0}, curPos{0, 0};
    float prevAngle = 0, curAngle = 0;

    std::vector<ColliderRecord*> colliders; ///< colliders whose fixtures are on this body
    /// A switched-off body kept at this one's pose, holding its loose triggers (a body that is
    /// not dynamic, moved by game code: see ColliderRecord::loose).
    b2Body* shadow = nullptr;
    bool moving() const { return type != BodyType::Static; }
};

/// A collider and the fixtures it is made of.
struct ColliderRecord {
    std::uint64_t id = 0;
    Collider* collider = nullptr;
    ShapeKind kind = ShapeKind::Box;
    BodyRecord* owner = nullptr;         ///< the body its fixtures are on
    std::unique_ptr<BodyRecord> ownBody; ///< its static body, when no Rigidbody2D is above it
    std::vector<b2Fixture*> fixtures;
    bool resolve = true;                 ///< look for the body above it again
    std::uint64_t placeStamp = 0;        ///< versions of the chain from its object up to the body's object
    std::uint64_t objectStamp = 0;       ///< its object's transformStamp (body-less colliders)

    // What the fixtures were made from.
    bool built = false;
    bool active = false;
    bool trigger = false;
    int layer = 0;
    Vec2 offset, size;
    float radius = 0;
    std::vector<Vec2> points;
    b2Transform place;                   ///< its object in the body's frame
    Vec2 scale{1, 1};

    // The outline in the body's frame (debug drawing).
    std::vector<b2Vec2> outline;
    bool outlineClosed = true;
    b2Vec2 circleCentre{0, 0};
    float circleRadius = 0;
    float minExtent = 0;                 ///< the smaller side of its bounding box (sweeps)
    /// A trigger that game code keeps moving, on its own body or on a body that is not dynamic:
    /// its fixtures are on a switched-off body (its own, or the shadow of the body it is on), so
    /// they stay out of Box2D's broad phase, where every move costs a tree update and a search
    /// for new pairs though a trigger never makes a contact. The world finds them itself.
    bool loose = false;
    std::vector<b2AABB> boxes;           ///< a loose one's fixture boxes where it stands
};

/// A pair of overlapping colliders that notify each other (ids: a < b).
struct Overlap {
    std::uint64_t a = 0, b = 0;
    ColliderRecord* ra = nullptr;
    ColliderRecord* rb = nullptr;
    bool operator<(const Overlap& o) const { return a < o.a || (a == o.a && b < o.b); }
    bool operator==(const Overlap& o) const { return a == o.a && b == o.b; }
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- registration (components call these) ---
    void addBody(Rigidbody2D* rb);
    void removeBody(Rigidbody2D* rb);
    void addCollider(Collider* c);
    /// A collider goes: the other side of each overlap it is in hears the leave now.
    void removeCollider(Collider* c, bool notify);
    /// Registers the bodies and colliders of a scene that are not registered yet.
    void adoptScene(Scene& s);
    /// Drops every record and starts an empty world.
    void clear();

    // --- the step ---
    /// Brings the Box2D world up to date with the scene (new, changed, moved, disabled things).
    void sync();
    void step(float dt);

    // --- body operations ---
    void applyBodySettings(BodyRecord& r);
    static void setVelocity(BodyRecord& r, Vec2 v);
    static void setAngularVelocity(BodyRecord& r, float radiansPerSecond);

    // --- queries ---
    std::vector<Collider*> overlapCircle(Vec2 centre, float radius, LayerMask mask);
    /// overlapCircle for each circle, as if called once per circle in a row.
    std::vector<std::vector<Collider*>> overlapCircles(const std::vector<Physics2D::Circle>& circles, LayerMask mask);
    /// True where two shapes surely touch as b2TestOverlap counts it, found without its distance
    /// search (an unturned rectangle and a shape clearly inside its band); false: not sure.
    static bool surelyTouch(const b2Shape* a, const b2Transform& xa, const b2AABB* stillA, const b2Shape* b, const b2Transform& xb,
                            const b2AABB* stillB);
    /// Whether a circle (in world coordinates) and a shape touch as b2TestOverlap counts it, where
    /// that is beyond doubt: 1 or 0; -1 for a close call or a shape other than a polygon.
    static int circleMeets(const b2CircleShape& circle, const b2Shape* shape, const b2Transform& xf);
    void setIgnore(ColliderRecord& a, ColliderRecord& b, bool ignore);
    bool ignored(std::uint64_t a, std::uint64_t b) const;
    void refilterAll();
    std::vector<DebugShape> debugShapes() const;
    ColliderRecord* recordOf(Collider* c);

    std::size_t overlapCount() const { return overlaps_.size(); }
    b2World& box2d() { return *world_; }

private:
    struct Filter : b2ContactFilter {
        PhysicsWorld* world = nullptr;
        bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    };
    struct Event {
        Handle<Collider> a, b;
        bool enter;
    };

    void makeWorld();
    void syncBody(BodyRecord& r);
    void syncCollider(ColliderRecord& r);
    void createBody(BodyRecord& r, b2BodyType type);
    void destroyBody(BodyRecord& r);
    void rebuildJoint(BodyRecord& r);
    void applyMass(BodyRecord& r);
    void destroyFixtures(ColliderRecord& r);
    void buildFixtures(ColliderRecord& r);
    void attach(ColliderRecord& r, BodyRecord* owner);
    void detach(ColliderRecord& r);
    void holdFrozenAxes(BodyRecord& r);
    void writeBack();
    void findOverlaps(std::vector<Overlap>& out);
    void sweep(std::vector<Overlap>& out);
    void dispatch(std::vector<Event>& events);
    /// Tells every live component of `o` (active, not being destroyed) that `other` entered or left.
    static void deliver(SceneObject* o, Collider& other, bool enter);
    void compact();
    static void wakeTouching(b2Body* body);
    bool notifies(const ColliderRecord& a, const ColliderRecord& b) const;
    /// Whether the shapes of two colliders that notify each other overlap.
    /// `stillA`, `stillB`: the broad phase's box of a shape on a body that is not moving, if known.
    static bool touches(const ColliderRecord& a, b2Fixture* fa, const b2AABB* stillA, const ColliderRecord& b, b2Fixture* fb,
                        const b2AABB* stillB);

    /// The colliders overlapping a circle as the world stands (no sync).
    std::vector<Collider*> queryCircle(Vec2 centre, float radius, LayerMask mask);
    /// The box of a fixture where it stands (what the broad phase holds for it, or would).
    static b2AABB boxOf(const ColliderRecord& r, std::size_t i) { return r.loose ? r.boxes[i] : r.fixtures[i]->GetAABB(0); }
    /// Hands `q` every fixture whose box may meet `box`: those in the broad phase (as Box2D's
    /// query finds them) and the loose ones near it.
    void query(b2QueryCallback& q, const b2AABB& box);
    void setLoose(ColliderRecord& r, bool loose);
    /// Forgets that a collider is loose (its fixtures are gone or about to be made again).
    void unloose(ColliderRecord& r);
    /// The body a collider's fixtures go on.
    b2Body* fixtureBody(ColliderRecord& r);
    /// A body that is not dynamic moved: its triggers become loose (made again on its shadow).
    void loosenTriggers(BodyRecord& r);
    /// A body became dynamic: its loose triggers go back on it (their weight counts).
    void tightenTriggers(BodyRecord& r);
    /// Brings the shadow and its triggers' boxes to where the body is.
    void followShadow(BodyRecord& r);
    /// A loose collider's boxes after it moved or was built.
    static void placeLoose(ColliderRecord& r);
    const std::vector<ColliderRecord*>& looseOnes();

    std::unique_ptr<b2World> world_;
    b2Body* ground_ = nullptr;
    Filter filter_;
    std::uint64_t nextId_ = 1;
    std::vector<std::unique_ptr<BodyRecord>> bodies_;        // creation order; null = gone
    std::vector<std::unique_ptr<ColliderRecord>> colliders_; // creation order; null = gone
    bool holes_ = false;
    std::vector<Handle<SceneObject>> bodyChanges_; // objects that gained a body (their colliders look again)
    std::vector<Overlap> overlaps_;                // sorted
    struct FixtureBox {
        ColliderRecord* record;
        b2Fixture* fixture;
        b2AABB box;
    };
    std::vector<FixtureBox> boxes_;                // findOverlaps' scratch
    std::vector<ColliderRecord*> loose_;           // the loose colliders (looseOnes() remakes it when stale)
    bool looseStale_ = false;
    std::set<std::pair<std::uint64_t, std::uint64_t>> ignored_;
};

} // namespace Quarn::Engine
