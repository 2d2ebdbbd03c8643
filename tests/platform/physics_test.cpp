// Physics: which collider pairs notify, enter and leave exactly once, moved and
// sleeping things, destroyed and disabled colliders, forces, constraints,
// queries, ignored pairs and layers, fast colliders against thin ones, and a
// scene file read from data.
#include "app/GameRegistry.h"
#include "platform/Data.h"
#include "platform/Runtime.h"
#include "platform/EventLog.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Quarn::Engine;

namespace {

/// Every trigger notification of every Probe, as "object>enter:other".
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Probe : public Component {
public:
    int enters = 0, exits = 0;
    /// Destroys the other collider's object when it enters (a handler that destroys).
    bool destroyOther = false;
    void onTriggerEnter(Collider& other) override {
        ++enters;
        journal().push_back(object().name + ">enter:" + other.object().name);
        if (destroyOther) destroy(other.objectPtr());
    }
    void onTriggerExit(Collider& other) override {
        ++exits;
        journal().push_back(object().name + ">exit:" + other.object().name);
    }
    static void describe(ClassInfo<Probe>&) {}
};

/// Pushes its body with a force (and a torque) in every physics step.
class Pusher : public Component {
public:
    Vec2 force;
    float torque = 0;
    void fixedUpdate() override {
        if (auto* rb = getComponent<Rigidbody2D>()) {
            rb->addForce(force);
            rb->addTorque(torque);
        }
    }
    static void describe(ClassInfo<Pusher>&) {}
};

enum class Body { Dynamic, Kinematic, Static, None };
const char* bodyName(Body b) {
    switch (b) {
    case Body::Dynamic: return "dynamic";
    case Body::Kinematic: return "kinematic";
    case Body::Static: return "static";
    case Body::None: return "no body";
    }
    return "?";
}

/// An engine with the physics module only, stepped one physics step per frame.
class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() {
        static bool registered = false;
        if (!registered) {
            registered = true;
            Quarn::registerAllComponents();
            Registry::add<Probe>("Probe");
            Registry::add<Pusher>("Pusher");
        }
        Random::seed(1);
        Physics2D::resetCollisionMatrix();
        engine.addModule(&physics);
        journal().clear();
    }

    Scene& scene() { return engine.activeScene(); }
    /// One frame of exactly one physics step.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(Time::fixedDeltaTime);
    }

    SceneObject* object(const std::string& name, Vec2 at, Body body = Body::None) {
        SceneObject* o = scene().createObject(name);
        o->setPosition({at.x, at.y, 0});
        if (body != Body::None) {
            auto* rb = o->addComponent<Rigidbody2D>();
            rb->bodyType = body == Body::Dynamic ? BodyType::Dynamic : body == Body::Kinematic ? BodyType::Kinematic : BodyType::Static;
            rb->gravityScale = 0;
        }
        return o;
    }
    BoxCollider2D* box(SceneObject* o, Vec2 size, bool trigger = false) {
        auto* c = o->addComponent<BoxCollider2D>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    CircleCollider2D* circle(SceneObject* o, float r, bool trigger = false) {
        auto* c = o->addComponent<CircleCollider2D>();
        c->radius = r;
        c->isTrigger = trigger;
        return c;
    }
    int count(const std::string& entry) const {
        int n = 0;
        for (auto& j : journal()) n += j == entry;
        return n;
    }

    Runtime engine;
    PhysicsModule physics;
};

// --- which pairs notify ------------------------------------------------------------

struct Pairing {
    Body mover;
    bool moverTrigger;
    Body area;
    bool areaTrigger;
};

class PairingTable : public PhysicsFixture, public ::testing::WithParamInterface<Pairing> {};

TEST_P(PairingTable, NotifiesBothSidesOnceEachWayOrNotAtAll) {
    const Pairing p = GetParam();
    // The area rests first (a dynamic one falls asleep); the mover then passes right through it:
    // dynamic and kinematic movers by their velocity, the others by having their position set.
    SceneObject* area = object("Area", {0, 0}, p.area);
    box(area, {1, 1}, p.areaTrigger);
    area->addComponent<Probe>();
    SceneObject* mover = object("Mover", {-4, 0}, p.mover);
    circle(mover, 0.3f, p.moverTrigger);
    mover->addComponent<Probe>();
    step(40);
    if (p.area == Body::Dynamic) {
        ASSERT_FALSE(area->getComponent<Rigidbody2D>()->isAwake()) << "the area should be asleep";
    }

    const bool solidPair = !p.moverTrigger && !p.areaTrigger;
    auto* rb = mover->getComponent<Rigidbody2D>();
    const bool byVelocity = p.mover == Body::Dynamic || p.mover == Body::Kinematic;
    if (byVelocity) rb->setVelocity({6, 0});
    for (int i = 0; i < 70; ++i) {
        if (!byVelocity) mover->setPosition({-4 + 0.12f * static_cast<float>(i + 1), 0, 0});
        step();
        if (solidPair) break; // a solid pair may block; it never notifies
    }
    step(3);

    const bool moving = p.mover == Body::Dynamic || p.mover == Body::Kinematic || p.area == Body::Dynamic || p.area == Body::Kinematic;
    const int expected = (p.moverTrigger || p.areaTrigger) && moving ? 1 : 0;
    auto* a = area->getComponent<Probe>();
    auto* m = mover->getComponent<Probe>();
    SCOPED_TRACE(std::string(bodyName(p.mover)) + (p.moverTrigger ? " trigger" : " solid") + " through " + bodyName(p.area) +
                 (p.areaTrigger ? " trigger" : " solid"));
    EXPECT_EQ(a->enters, expected);
    EXPECT_EQ(a->exits, expected);
    EXPECT_EQ(m->enters, expected);
    EXPECT_EQ(m->exits, expected);
    if (expected) {
        EXPECT_EQ(count("Area>enter:Mover"), 1);
        EXPECT_EQ(count("Mover>enter:Area"), 1);
        EXPECT_GT(mover->position().x, 0.9f) << "the mover went through";
    }
}

std::vector<Pairing> allPairings() {
    std::vector<Pairing> out;
    for (Body m : {Body::Dynamic, Body::Kinematic, Body::Static, Body::None})
        for (bool mt : {true, false})
            for (Body a : {Body::Dynamic, Body::Kinematic, Body::Static, Body::None})
                for (bool at : {true, false}) out.push_back({m, mt, a, at});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Physics, PairingTable, ::testing::ValuesIn(allPairings()));

// --- moved, sleeping, compound -------------------------------------------------------

TEST_F(PhysicsFixture, ObjectMovedIntoTriggerIsNoticedAtTheNextStep) {
    SceneObject* area = object("Area", {0, 0});
    box(area, {2, 2}, true);
    auto* probe = area->addComponent<Probe>();
    SceneObject* shot = object("Shot", {0, -100}, Body::Dynamic);
    circle(shot, 0.1f, true);
    step(40); // asleep far away
    ASSERT_FALSE(shot->getComponent<Rigidbody2D>()->isAwake());
    shot->setPosition({0.5f, 0.5f, 0});
    step();
    EXPECT_EQ(probe->enters, 1);
    shot->setPosition({0, -100, 0}); // back to the pool: no sweep across the jump
    step();
    EXPECT_EQ(probe->exits, 1);
    EXPECT_EQ(probe->enters, 1);

    // A pooled shot put at its spawn point hits what it stands in there, though it has flown out
    // of it by the end of the step.
    SceneObject* enemy = object("Enemy", {20, 0});
    box(enemy, {0.3f, 0.3f}, true);
    auto* enemyProbe = enemy->addComponent<Probe>();
    shot->getComponent<Rigidbody2D>()->setVelocity({30, 0});
    shot->setPosition({20, 0, 0});
    step();
    EXPECT_GT(shot->position().x, 20.5f);
    EXPECT_EQ(enemyProbe->enters, 1);
    step();
    EXPECT_EQ(enemyProbe->exits, 1);
}

/// Starts a one-frame wait when something enters its trigger area.
class WaitsOnEnter : public Component {
public:
    long long enteredIn = -1, resumedIn = -1;
    Routine waitOneFrame() {
        co_await WaitFrame{};
        resumedIn = Time::frameCount();
    }
    void onTriggerEnter(Collider&) override {
        enteredIn = Time::frameCount();
        startRoutine(waitOneFrame());
    }
};

TEST_F(PhysicsFixture, AFrameWaitStartedByATriggerResumesInTheNextFrame) {
    SceneObject* area = object("Area", {0, 0});
    box(area, {2, 2}, true);
    auto* waits = area->addComponent<WaitsOnEnter>();
    SceneObject* ball = object("Ball", {0, 5}, Body::Dynamic);
    circle(ball, 0.2f);
    step();
    ball->setPosition({0, 0, 0});
    step(3);
    ASSERT_GE(waits->enteredIn, 1);
    EXPECT_EQ(waits->resumedIn, waits->enteredIn + 1);
}

TEST_F(PhysicsFixture, BodiesAreDrawnBetweenTheirLastTwoStepsUntilTeleported) {
    SceneObject* runner = object("Runner", {0, 0}, Body::Dynamic);
    box(runner, {1, 1});
    auto* rb = runner->getComponent<Rigidbody2D>();
    rb->setVelocity({5, 0});
    step(3); // 0.1 units a step
    ASSERT_NEAR(runner->position().x, 0.3f, 1e-4f);
    EXPECT_NEAR(rb->drawOffset(1.0f).x, 0.0f, 1e-6f);
    EXPECT_NEAR(rb->drawOffset(0.0f).x, -0.1f, 1e-4f); // at the step before
    EXPECT_NEAR(rb->drawOffset(0.25f).x, -0.075f, 1e-4f);
    // A frame shorter than a step leaves a fraction of one for drawing.
    engine.frame(Time::fixedDeltaTime / 2);
    EXPECT_NEAR(engine.stepFraction(), 0.5f, 1e-4f);
    runner->setPosition({7, 0, 0}); // game code teleports it: shown where it is at once
    EXPECT_EQ(rb->drawOffset(0.5f), (Vec2{0, 0}));
    step();
    EXPECT_NEAR(rb->drawOffset(0.0f).x, 7.0f - runner->position().x, 1e-4f) << "no glide across the jump";
    rb->interpolate = false;
    EXPECT_EQ(rb->drawOffset(0.0f), (Vec2{0, 0}));

    SceneObject* wall = object("Wall", {3, 3}, Body::Static);
    box(wall, {1, 1});
    step();
    EXPECT_EQ(wall->getComponent<Rigidbody2D>()->drawOffset(0.0f), (Vec2{0, 0}));
}

TEST_F(PhysicsFixture, MovedBodylessTriggerFindsSleepingBody) {
    SceneObject* crate = object("Crate", {5, 0}, Body::Dynamic);
    box(crate, {1, 1});
    auto* crateProbe = crate->addComponent<Probe>();
    SceneObject* area = object("Area", {0, 0}); // no body: follows its object
    box(area, {1, 1}, true);
    step(40);
    ASSERT_FALSE(crate->getComponent<Rigidbody2D>()->isAwake());
    area->setPosition({5, 0.2f, 0});
    step();
    EXPECT_EQ(crateProbe->enters, 1);
    area->setPosition({0, 0, 0});
    step();
    EXPECT_EQ(crateProbe->exits, 1);
}

TEST_F(PhysicsFixture, TriggersMovedEveryStepStillMeetEverything) {
    // Triggers that game code moves in every step (background pieces that follow the camera, the
    // camera's own zones on a kinematic body) are kept out of Box2D's broad phase; they must still
    // meet what they pass, be found where they stand and turn solid again when asked.
    SceneObject* crate = object("Crate", {6, 0}, Body::Dynamic);
    box(crate, {1, 1});
    auto* crateProbe = crate->addComponent<Probe>();
    SceneObject* drift = object("Drift", {0, 0}); // no body: follows its object
    auto* driftBox = box(drift, {1, 1}, true);
    SceneObject* rig = object("Rig", {0, 10}, Body::Kinematic); // a camera's zones
    SceneObject* zone = scene().createObject("Zone");
    zone->setParent(rig);
    zone->setLocalPosition({0, -2, 0});
    box(zone, {0.5f, 1}, true);
    auto* zoneProbe = zone->addComponent<Probe>();
    step(40);
    ASSERT_FALSE(crate->getComponent<Rigidbody2D>()->isAwake());
    auto found = [](Vec2 at) {
        std::vector<std::string> names;
        for (Collider* c : Physics2D::overlapCircleAll(at, 0.1f, LayerMask{~0u})) names.push_back(c->object().name);
        return names;
    };
    for (int i = 1; i <= 12; ++i) {
        drift->setPosition({0.5f * static_cast<float>(i), 0, 0});
        rig->setPosition({0.5f * static_cast<float>(i), 10, 0});
        step();
    }
    // Drift reached the sleeping crate at x = 5.5 (its edge): entered once, still in.
    EXPECT_EQ(crateProbe->enters, 1);
    EXPECT_EQ(crateProbe->exits, 0);
    EXPECT_EQ(found({6, 0}), (std::vector<std::string>{"Crate", "Drift"}));
    EXPECT_EQ(found({0, 0}), std::vector<std::string>{}) << "nothing left where it started";
    EXPECT_EQ(found({6, 8}), std::vector<std::string>{"Zone"});

    // The rig's zone sweeps past a shot flying through it within one step.
    SceneObject* shot = object("Shot", {6, 6}, Body::Dynamic);
    circle(shot, 0.05f, true);
    shot->getComponent<Rigidbody2D>()->setVelocity({0, 300}); // 5 units a step, straight through the zone
    step();
    EXPECT_EQ(count("Zone>enter:Shot"), 1);
    EXPECT_EQ(zoneProbe->enters, 1);

    // A kinematic rig moved by its velocity takes its zones along.
    rig->getComponent<Rigidbody2D>()->setVelocity({0, 60}); // one unit a step
    step(2);
    EXPECT_EQ(found({6, 10}), std::vector<std::string>{"Zone"});
    rig->getComponent<Rigidbody2D>()->setVelocity({0, 0});

    // Drift made solid: a body falling on it lands.
    drift->setPosition({20, 0, 0});
    step();
    driftBox->isTrigger = false;
    step();
    SceneObject* ball = object("Ball", {20, 3}, Body::Dynamic);
    ball->getComponent<Rigidbody2D>()->gravityScale = 1;
    circle(ball, 0.25f);
    step(120);
    EXPECT_NEAR(ball->position().y, 0.75f, 0.05f) << "resting on Drift";
    EXPECT_EQ(crateProbe->exits, 1) << "the crate heard Drift leave";
}

TEST_F(PhysicsFixture, AMovedKinematicBodyMadeDynamicWeighsItsTriggersAgain) {
    // A trigger's shape counts in the spread of its body's mass: a body whose triggers were kept
    // aside while it was moved as a kinematic body turns as one that never was.
    auto make = [&](const std::string& name, float y) {
        SceneObject* o = object(name, {0, y}, Body::Kinematic);
        box(o, {1, 1});
        SceneObject* arm = scene().createObject(name + "Arm");
        arm->setParent(o);
        arm->setLocalPosition({3, 0, 0});
        box(arm, {1, 1}, true);
        return o;
    };
    SceneObject* moved = make("Moved", 0);
    SceneObject* still = make("Still", 20);
    for (int i = 1; i <= 5; ++i) {
        moved->setPosition({0, static_cast<float>(i) * 0.1f, 0});
        step();
    }
    for (SceneObject* o : {moved, still}) {
        auto* rb = o->getComponent<Rigidbody2D>();
        rb->bodyType = BodyType::Dynamic;
        rb->mass = 2;
    }
    step();
    for (SceneObject* o : {moved, still}) o->getComponent<Rigidbody2D>()->addTorque(50);
    step();
    const float w = still->getComponent<Rigidbody2D>()->angularVelocity();
    EXPECT_NE(w, 0.0f);
    EXPECT_EQ(moved->getComponent<Rigidbody2D>()->angularVelocity(), w);
}

TEST_F(PhysicsFixture, EnterAndLeaveCountPerColliderPair) {
    SceneObject* area = object("Area", {0, 0});
    box(area, {4, 4}, true);
    auto* probe = area->addComponent<Probe>();
    // One body with two colliders (one on a child: a compound body) and one polygon made of several pieces.
    SceneObject* body = object("Body", {-10, 0}, Body::Dynamic);
    box(body, {0.5f, 0.5f});
    SceneObject* child = scene().createObject("Child", body);
    child->setLocalPosition({0.6f, 0, 0});
    circle(child, 0.2f);
    SceneObject* star = object("Star", {-10, 1.5f}, Body::Dynamic);
    auto* poly = star->addComponent<PolygonCollider2D>();
    poly->points = {{0, 0.6f}, {0.15f, 0.15f}, {0.6f, 0}, {0.15f, -0.15f}, {0, -0.6f}, {-0.15f, -0.15f}, {-0.6f, 0}, {-0.15f, 0.15f}};
    step();
    body->getComponent<Rigidbody2D>()->setVelocity({10, 0});
    star->getComponent<Rigidbody2D>()->setVelocity({10, 0});
    step(200);
    EXPECT_EQ(count("Area>enter:Body"), 1);
    EXPECT_EQ(count("Area>enter:Child"), 1);
    EXPECT_EQ(count("Area>enter:Star"), 1);
    EXPECT_EQ(count("Area>exit:Body"), 1);
    EXPECT_EQ(count("Area>exit:Child"), 1);
    EXPECT_EQ(count("Area>exit:Star"), 1);
    EXPECT_EQ(probe->enters, 3);
    EXPECT_EQ(child->getComponent<CircleCollider2D>()->attachedRigidbody(), body->getComponent<Rigidbody2D>());
}

TEST_F(PhysicsFixture, ColliderBelongsToTheNearestBodyAboveIt) {
    // A trigger with no body beside a static wall: two static colliders never notify.
    SceneObject* wall = object("Wall", {0, 0});
    box(wall, {1, 1});
    auto* wallProbe = wall->addComponent<Probe>();
    SceneObject* shield = object("Shield", {0.2f, 0});
    auto* area = box(shield, {1, 1}, true);
    step(2);
    EXPECT_EQ(wallProbe->enters, 0);
    EXPECT_EQ(area->attachedRigidbody(), nullptr);
    // Parented under a dynamic body, it becomes a part of that body (and moves with it).
    SceneObject* player = object("Player", {0.2f, 0}, Body::Dynamic);
    circle(player, 0.2f, true);
    shield->setParent(player);
    step();
    EXPECT_EQ(area->attachedRigidbody(), player->getComponent<Rigidbody2D>());
    EXPECT_EQ(count("Wall>enter:Shield"), 1);
    // The body goes: the shield is static again and the pair stops notifying.
    destroy(player->getComponent<Rigidbody2D>());
    step(2);
    EXPECT_EQ(area->attachedRigidbody(), nullptr);
    EXPECT_EQ(count("Wall>exit:Shield"), 1);
    // A body type changed at run time: static, then dynamic, then it falls.
    SceneObject* crate = object("Crate", {10, 0}, Body::Static);
    box(crate, {1, 1});
    auto* rb = crate->getComponent<Rigidbody2D>();
    rb->gravityScale = 1;
    step(5);
    EXPECT_EQ(crate->position().y, 0.0f);
    rb->setBodyType(BodyType::Dynamic);
    step(5);
    EXPECT_LT(crate->position().y, -0.05f);
}

// --- destroyed and disabled colliders ----------------------------------------------

TEST_F(PhysicsFixture, DestroyedColliderTellsOnlyTheLiveOtherSide) {
    SceneObject* area = object("Area", {0, 0});
    box(area, {2, 2}, true);
    area->addComponent<Probe>();
    SceneObject* crate = object("Crate", {0, 0}, Body::Dynamic);
    box(crate, {0.5f, 0.5f});
    auto* crateProbe = crate->addComponent<Probe>();
    step();
    ASSERT_EQ(crateProbe->enters, 1);
    destroy(area);
    step(); // the destruction happens at the end of this frame
    EXPECT_EQ(crateProbe->exits, 1);
    EXPECT_EQ(count("Crate>exit:Area"), 1);
    EXPECT_EQ(count("Area>exit:Crate"), 0);
    step(5);
    EXPECT_EQ(crateProbe->exits, 1);
}

TEST_F(PhysicsFixture, NothingReachesADestroyedComponent) {
    SceneObject* area = object("Area", {0, 0});
    box(area, {2, 2}, true);
    auto* gone = area->addComponent<Probe>();
    auto* stays = area->addComponent<Probe>();
    SceneObject* crate = object("Crate", {0, 5}, Body::Dynamic);
    box(crate, {0.5f, 0.5f});
    step();
    destroy(gone); // a single component goes at the end of the frame
    crate->setPosition({0, 0, 0});
    step(); // this frame's step comes before the destruction: both hear the enter
    EXPECT_EQ(stays->enters, 1);
    crate->setPosition({0, 5, 0});
    step();
    EXPECT_EQ(stays->exits, 1);
    EXPECT_EQ(count("Area>exit:Crate"), 1) << "the destroyed probe heard nothing";

    // A handler that destroys the other side: that side's components hear nothing more.
    journal().clear();
    SceneObject* hunter = object("Hunter", {10, 0});
    box(hunter, {2, 2}, true);
    hunter->addComponent<Probe>()->destroyOther = true;
    SceneObject* prey = object("Prey", {10, 5}, Body::Dynamic);
    box(prey, {0.5f, 0.5f});
    prey->addComponent<Probe>();
    step();
    prey->setPosition({10, 0, 0});
    step(3);
    EXPECT_EQ(count("Hunter>enter:Prey"), 1);
    EXPECT_EQ(count("Prey>enter:Hunter"), 0) << "destroyed in the same dispatch, before its turn";
    EXPECT_EQ(count("Hunter>exit:Prey"), 1) << "the leave comes when the prey is gone";
    EXPECT_EQ(scene().find("Prey", true), nullptr);
}

TEST_F(PhysicsFixture, DisabledColliderLeavesAndComesBack) {
    SceneObject* area = object("Area", {0, 0});
    auto* trigger = box(area, {2, 2}, true);
    auto* areaProbe = area->addComponent<Probe>();
    SceneObject* enemy = object("Enemy", {0, 0}, Body::Dynamic);
    auto* hitbox = box(enemy, {0.5f, 0.5f});
    auto* enemyProbe = enemy->addComponent<Probe>();
    step();
    ASSERT_EQ(areaProbe->enters, 1);
    hitbox->setEnabled(false);
    EXPECT_FALSE(hitbox->isEnabled());
    step();
    EXPECT_EQ(areaProbe->exits, 1);
    EXPECT_EQ(enemyProbe->exits, 1) << "both sides are alive: both hear it";
    EXPECT_TRUE(Physics2D::overlapCircleAll({0, 0}, 0.1f, LayerMask{~0u}).size() == 1) << "only the area is found";
    step(3);
    hitbox->setEnabled(true);
    step();
    EXPECT_EQ(areaProbe->enters, 2);

    // An object made inactive leaves; its own components hear nothing while inactive.
    enemy->setActive(false);
    step();
    EXPECT_EQ(areaProbe->exits, 2);
    EXPECT_EQ(enemyProbe->exits, 1);
    enemy->setActive(true);
    step();
    EXPECT_EQ(areaProbe->enters, 3);
    EXPECT_EQ(enemyProbe->enters, 3);

    // Disabling the trigger itself ends the overlap too.
    trigger->enabled = false;
    step();
    EXPECT_EQ(areaProbe->exits, 3);
    EXPECT_EQ(enemyProbe->exits, 2);
}

// --- forces and constraints -----------------------------------------------------------

TEST_F(PhysicsFixture, ForceActsWithinTheNextStep) {
    struct Case {
        float mass, force, expected;
    };
    float x = 0;
    for (Case c : {Case{1, 400, 7.8038f}, Case{2, 400, 3.8038f}, Case{1, 0, -0.1962f}}) {
        SceneObject* o = object("Jumper", {x += 3, 0}, Body::Dynamic);
        box(o, {1, 2});
        auto* rb = o->getComponent<Rigidbody2D>();
        rb->gravityScale = 1;
        rb->mass = c.mass;
        rb->addForce({0, c.force});
        step();
        EXPECT_NEAR(rb->velocity().y, c.expected, 1e-3f) << "mass " << c.mass << " force " << c.force;
        step();
        EXPECT_NEAR(rb->velocity().y, c.expected - 0.1962f, 1e-3f) << "the force lasted one step only";
        destroy(o);
    }
}

TEST_F(PhysicsFixture, FrozenAxesHoldUnderForcesAndHits) {
    for (Constraints c : {Constraints{true, false, false}, Constraints{false, true, false}, Constraints{false, false, true},
                          Constraints{true, true, false}, Constraints{true, false, true}, Constraints::all(), Constraints::none()}) {
        SceneObject* o = object("Held", {0, 0}, Body::Dynamic);
        box(o, {1, 1});
        auto* rb = o->getComponent<Rigidbody2D>();
        rb->gravityScale = 1;
        rb->setConstraints(c);
        auto* push = o->addComponent<Pusher>();
        push->force = {30, 25};
        push->torque = 5;
        // A heavy ball knocks into it from the side.
        SceneObject* ball = object("Ball", {-3, 0.3f}, Body::Dynamic);
        circle(ball, 0.3f);
        ball->getComponent<Rigidbody2D>()->mass = 5;
        ball->getComponent<Rigidbody2D>()->setVelocity({20, 0});
        step(50);
        const Vec3 p = o->position();
        std::string what = std::string("x ") + (c.freezePositionX ? "frozen" : "free") + ", y " + (c.freezePositionY ? "frozen" : "free") +
                           ", rotation " + (c.freezeRotation ? "frozen" : "free");
        if (c.freezePositionX) EXPECT_EQ(p.x, 0.0f) << what;
        else EXPECT_GT(std::fabs(p.x), 0.5f) << what;
        if (c.freezePositionY) EXPECT_EQ(p.y, 0.0f) << what;
        else EXPECT_GT(std::fabs(p.y), 0.5f) << what;
        if (c.freezeRotation) EXPECT_EQ(o->rotation(), 0.0f) << what;
        else EXPECT_GT(std::fabs(o->rotation()), 1.0f) << what;
        destroy(o);
        destroy(ball);
        step();
    }
}

TEST_F(PhysicsFixture, ConstraintsChangeAtRunTime) {
    SceneObject* log = object("Log", {0, 5}, Body::Dynamic);
    box(log, {2, 0.5f});
    auto* rb = log->getComponent<Rigidbody2D>();
    rb->gravityScale = 1;
    rb->constraints = Constraints::all(); // held until released
    step(25);
    EXPECT_EQ(log->position().y, 5.0f);
    // Release: velocity, an upward force and a torque in the same step.
    rb->setConstraints(Constraints::none());
    rb->setVelocity({-7, 0});
    rb->addForce({0, 550});
    rb->addTorque(30);
    step();
    EXPECT_NEAR(rb->velocity().x, -7.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, 550 * 0.02f - 9.81f * 0.02f, 1e-2f);
    EXPECT_GT(rb->angularVelocity(), 0.0f);
    // Rotation frozen, position free: it flies on without turning.
    rb->setConstraints({false, false, true});
    const float turned = log->rotation();
    const Vec3 was = log->position();
    step(20);
    EXPECT_EQ(log->rotation(), turned);
    EXPECT_LT(log->position().x, was.x - 2);
    EXPECT_NE(log->position().y, was.y);
}

// --- queries, ignored pairs, layers ---------------------------------------------------

TEST_F(PhysicsFixture, OverlapCircleHonoursItsLayerMask) {
    SceneObject* ground = object("Ground", {0, -0.5f});
    ground->setLayer(8);
    box(ground, {10, 1});
    SceneObject* water = object("Water", {1, -0.5f});
    water->setLayer(4);
    box(water, {1, 1}, true);
    SceneObject* ledge = object("Ledge", {-1, -0.3f});
    ledge->setLayer(8);
    box(ledge, {1, 1}, true);
    SceneObject* off = object("Off", {0, -0.3f});
    off->setLayer(8);
    box(off, {1, 1})->setEnabled(false);
    SceneObject* far = object("Far", {20, 0});
    far->setLayer(8);
    box(far, {1, 1});

    auto names = [](const std::vector<Collider*>& v) {
        std::vector<std::string> n;
        for (auto* c : v) n.push_back(c->object().name);
        return n;
    };
    LayerMask ground8{1u << 8};
    // Found at once (before any step), in the order of creation, triggers included.
    EXPECT_EQ(names(Physics2D::overlapCircleAll({0, 0}, 1.2f, ground8)), (std::vector<std::string>{"Ground", "Ledge"}));
    EXPECT_EQ(names(Physics2D::overlapCircleAll({0, 0}, 1.2f, LayerMask{1u << 4})), (std::vector<std::string>{"Water"}));
    EXPECT_EQ(names(Physics2D::overlapCircleAll({0, 0}, 1.2f, LayerMask{(1u << 4) | (1u << 8)})),
              (std::vector<std::string>{"Ground", "Water", "Ledge"}));
    EXPECT_TRUE(Physics2D::overlapCircleAll({0, 0}, 1.2f, LayerMask{1u << 9}).empty());
    EXPECT_TRUE(Physics2D::overlapCircleAll({0, 3}, 0.2f, ground8).empty());
    // A moved object is found where it now stands.
    far->setPosition({0, 0.5f, 0});
    EXPECT_EQ(names(Physics2D::overlapCircleAll({0, 1}, 0.2f, ground8)), (std::vector<std::string>{"Far"}));
}

TEST_F(PhysicsFixture, ManyCirclesAtOnceAnswerAsOneCallEach) {
    SceneObject* ground = object("Ground", {0, -0.5f});
    box(ground, {10, 1});
    SceneObject* crate = object("Crate", {3, 0.5f}, Body::Kinematic);
    box(crate, {1, 1});
    SceneObject* post = object("Post", {-2, 1});
    circle(post, 0.3f, true);
    step();
    // Moved since the last step: the first circle's update of the world puts them where they stand.
    crate->setPosition({0, 0.5f, 0});
    post->setPosition({0, 2, 0});
    const std::vector<Physics2D::Circle> probes{{{0, 0}, 0.1f}, {{0, 1}, 0.2f}, {{0, 2}, 0.1f}, {{3, 0.5f}, 0.2f}, {{0, -0.2f}, 0.1f}};
    auto names = [](const std::vector<Collider*>& v) {
        std::vector<std::string> n;
        for (auto* c : v) n.push_back(c->object().name);
        return n;
    };
    const auto all = Physics2D::overlapCirclesAll(probes, LayerMask{~0u});
    ASSERT_EQ(all.size(), probes.size());
    EXPECT_EQ(names(all[0]), (std::vector<std::string>{"Ground", "Crate"}));
    EXPECT_EQ(names(all[1]), (std::vector<std::string>{"Crate"}));
    EXPECT_EQ(names(all[2]), (std::vector<std::string>{"Post"}));
    EXPECT_TRUE(all[3].empty()) << "the crate has left";
    for (std::size_t i = 0; i < probes.size(); ++i)
        EXPECT_EQ(all[i], Physics2D::overlapCircleAll(probes[i].centre, probes[i].radius, LayerMask{~0u})) << i;
    EXPECT_TRUE(Physics2D::overlapCirclesAll({}, LayerMask{~0u}).empty());
}

TEST_F(PhysicsFixture, ShapesCountAsTouchingWithinBox2DsSkin) {
    // Box2D counts shapes as touching up to their skin: polygons carry b2_polygonRadius around
    // them, circles none. A resting body and a body-less collider moved next to it, a little
    // short of and a little beyond that distance, side by side and one above the other.
    struct Case {
        const char* what;
        bool areaIsCircle;
        bool areaIsTrigger;
        bool above;
        float gap;
        bool touching;
    };
    const float skin = b2_polygonRadius;
    const Case cases[] = {
        {"boxes, flush", false, true, false, 0.0f, true},
        {"boxes, inside both skins", false, true, false, 2 * skin - 0.002f, true},
        {"boxes, beyond both skins", false, true, false, 2 * skin + 0.002f, false},
        {"boxes, well apart", false, true, false, 0.3f, false},
        {"boxes above, inside both skins", false, true, true, 2 * skin - 0.002f, true},
        {"boxes above, beyond both skins", false, true, true, 2 * skin + 0.002f, false},
        {"circle, inside the box's skin", true, true, false, skin - 0.002f, true},
        {"circle, beyond the box's skin", true, true, false, skin + 0.002f, false},
        {"solid box beside a trigger body, inside", false, false, false, 2 * skin - 0.002f, true},
        {"solid box beside a trigger body, beyond", false, false, false, 2 * skin + 0.002f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        SceneObject* mover = object("Mover", {0, 0}, Body::Kinematic);
        box(mover, {1, 1}, !c.areaIsTrigger);
        auto* moverProbe = mover->addComponent<Probe>();
        SceneObject* area = object("Area", {10, 0});
        if (c.areaIsCircle) circle(area, 0.5f, c.areaIsTrigger);
        else box(area, {1, 1}, c.areaIsTrigger);
        step(3);
        area->setPosition(c.above ? Vec3{0, 1 + c.gap, 0} : Vec3{1 + c.gap, 0, 0});
        step();
        EXPECT_EQ(moverProbe->enters, c.touching ? 1 : 0);
        destroy(mover);
        destroy(area);
        step();
    }
}

TEST(PhysicsShortcut, ASureTouchIsOneThatBox2DCountsToo) {
    // The shortcut that spares the distance search for trigger pairs may only answer "touching"
    // where b2TestOverlap says so (from either side), and the overlap-circle query's only what it
    // says: upright rectangles, thin tall bands, turned
    // polygons and circles, near each other and far from the origin, many at the edge of touching.
    std::mt19937 rng(7);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    struct Shape {
        b2PolygonShape poly;
        b2CircleShape circle;
        bool isCircle = false;
        b2Transform xf;
        const b2Shape* shape() const { return isCircle ? static_cast<const b2Shape*>(&circle) : &poly; }
    };
    auto make = [&](float originX, Shape& s) {
        const int kind = static_cast<int>(uniform(0, 4));
        const b2Vec2 at(originX + uniform(-3, 3), uniform(-3, 3));
        s.isCircle = kind == 3;
        s.xf.Set(at, kind == 2 ? uniform(-3.1f, 3.1f) : 0.0f);
        if (kind == 0) s.poly.SetAsBox(uniform(0.05f, 3), uniform(0.05f, 3));
        else if (kind == 1) s.poly.SetAsBox(uniform(0.1f, 0.4f), uniform(5, 11)); // a band
        else if (kind == 2) {
            b2Vec2 v[6];
            for (int i = 0; i < 6; ++i) {
                const float a = static_cast<float>(i) * 1.047f + uniform(-0.3f, 0.3f);
                v[i].Set(std::cos(a) * uniform(0.5f, 3), std::sin(a) * uniform(0.5f, 3));
            }
            s.poly.Set(v, 6);
        } else {
            s.circle.m_radius = uniform(0.05f, 2);
        }
    };
    int sure = 0, touching = 0, circleSure = 0;
    for (int n = 0; n < 200000; ++n) {
        const float origin = n % 2 ? 0.0f : uniform(-5000, 5000);
        Shape a, b;
        make(origin, a);
        make(origin, b);
        const bool overlapAB = b2TestOverlap(a.shape(), 0, b.shape(), 0, a.xf, b.xf);
        const bool overlapBA = b2TestOverlap(b.shape(), 0, a.shape(), 0, b.xf, a.xf);
        touching += overlapAB;
        if (a.isCircle && !b.isCircle) {
            // The overlap-circle query's shortcut: a circle where it stands against a shape.
            b2CircleShape placed = a.circle;
            placed.m_p = b2Mul(a.xf, a.circle.m_p);
            const int meets = PhysicsWorld::circleMeets(placed, b.shape(), b.xf);
            if (meets >= 0) {
                ++circleSure;
                b2Transform identity;
                identity.SetIdentity();
                ASSERT_EQ(meets == 1, b2TestOverlap(&placed, 0, b.shape(), 0, identity, b.xf)) << "case " << n;
            }
        }
        if (!PhysicsWorld::surelyTouch(a.shape(), a.xf, nullptr, b.shape(), b.xf, nullptr)) continue;
        ++sure;
        ASSERT_TRUE(overlapAB && overlapBA) << "case " << n;
    }
    EXPECT_GT(sure, touching / 4) << "the shortcut answers a good share of the touching pairs";
    EXPECT_GT(circleSure, 20000) << "and the circle's shortcut most of its pairs";
}

TEST_F(PhysicsFixture, IgnoredPairPassesThrough) {
    // Three boxes fall onto one platform; one ignores the platform, one is on a layer that does not collide with it.
    SceneObject* platform = object("Platform", {0, 0});
    platform->setLayer(8);
    auto* top = box(platform, {20, 0.5f});
    platform->addComponent<Probe>();
    auto drop = [&](const std::string& name, float x, int layer) {
        SceneObject* o = object(name, {x, 3}, Body::Dynamic);
        o->setLayer(layer);
        o->getComponent<Rigidbody2D>()->gravityScale = 1;
        box(o, {0.5f, 0.5f});
        return o;
    };
    SceneObject* lands = drop("Lands", -4, 0);
    SceneObject* ghost = drop("Ghost", 0, 0);
    SceneObject* other = drop("OtherLayer", 4, 9);
    Physics2D::ignoreCollision(ghost->getComponent<BoxCollider2D>(), top);
    EXPECT_TRUE(Physics2D::getIgnoreCollision(top, ghost->getComponent<BoxCollider2D>()));
    Physics2D::setLayerCollision(8, 9, false);
    EXPECT_FALSE(Physics2D::layersCollide(9, 8));
    step(100);
    EXPECT_NEAR(lands->position().y, 0.5f, 0.05f);
    EXPECT_LT(ghost->position().y, -1.0f);
    EXPECT_LT(other->position().y, -1.0f);

    // An ignored pair does not notify either.
    top->isTrigger = true;
    SceneObject* ghost2 = drop("Ghost2", 8, 0);
    Physics2D::ignoreCollision(ghost2->getComponent<BoxCollider2D>(), top);
    step(60);
    EXPECT_LT(ghost2->position().y, -1.0f);
    EXPECT_EQ(count("Platform>enter:Ghost2"), 0);

    // Told to collide again, a resting pair touches again.
    Physics2D::ignoreCollision(ghost2->getComponent<BoxCollider2D>(), top, false);
    EXPECT_FALSE(Physics2D::getIgnoreCollision(top, ghost2->getComponent<BoxCollider2D>()));
}

TEST_F(PhysicsFixture, CollisionMatrixFromData) {
    const std::string dir = std::filesystem::temp_directory_path() / ("quarn-physics-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const std::string& text) {
        std::ofstream(dir + "/physics.json") << text;
        return dir + "/physics.json";
    };
    Physics2D::loadCollisionMatrix(write(R"({"about": "layer pairs that pass through each other", "ignore": [[9, 8], [10, 10]]})"));
    EXPECT_FALSE(Physics2D::layersCollide(8, 9));
    EXPECT_FALSE(Physics2D::layersCollide(9, 8));
    EXPECT_FALSE(Physics2D::layersCollide(10, 10));
    EXPECT_TRUE(Physics2D::layersCollide(8, 10));
    auto failure = [&](const std::string& text) {
        try {
            Physics2D::loadCollisionMatrix(write(text));
        } catch (const DataError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_NE(failure(R"({"ignore": [[9, 32]]})").find("ignore[0][1]: expected a layer (0-31)"), std::string::npos);
    EXPECT_NE(failure(R"({"ignore": [9, 8]})").find("ignore[0]: expected a pair of layers"), std::string::npos);
    EXPECT_NE(failure(R"({"ignores": []})").find("ignores: unknown key"), std::string::npos);
    EXPECT_FALSE(Physics2D::layersCollide(8, 9)) << "a bad file leaves the matrix as it was";
    std::filesystem::remove_all(dir);
}

// --- fast colliders -------------------------------------------------------------------

TEST_F(PhysicsFixture, FastCollidersDoNotTunnelThroughThinOnes) {
    struct Case {
        const char* what;
        bool shotTrigger, wallTrigger;
        Body wall;
        float speed;
    };
    const Case cases[] = {
        {"solid shot, solid static wall", false, false, Body::None, 60},
        {"solid shot, solid kinematic wall", false, false, Body::Kinematic, 60},
        {"solid shot, solid dynamic wall", false, false, Body::Dynamic, 60},
        {"trigger shot, solid wall", true, false, Body::None, 60},
        {"trigger shot, trigger wall", true, true, Body::None, 90},
        {"solid shot, trigger wall", false, true, Body::None, 45},
        {"trigger shot, solid wall, slower", true, false, Body::Static, 30},
    };
    float y = 0;
    for (const Case& c : cases) {
        journal().clear();
        y += 10;
        SceneObject* wall = object("Wall", {5, y}, c.wall);
        box(wall, {0.1f, 2}, c.wallTrigger);
        auto* wallProbe = wall->addComponent<Probe>();
        SceneObject* shot = object("Shot", {0, y}, Body::Dynamic);
        circle(shot, 0.1f, c.shotTrigger);
        shot->addComponent<Probe>();
        shot->getComponent<Rigidbody2D>()->setVelocity({c.speed, 0});
        step(10);
        if (!c.shotTrigger && !c.wallTrigger) {
            EXPECT_LT(shot->position().x, wall->position().x) << c.what << ": stopped by the wall";
            EXPECT_EQ(wallProbe->enters, 0) << c.what;
        } else {
            EXPECT_GT(shot->position().x, 5.5f) << c.what << ": went through";
            EXPECT_EQ(wallProbe->enters, 1) << c.what;
            EXPECT_EQ(wallProbe->exits, 1) << c.what;
            EXPECT_EQ(count("Shot>enter:Wall"), 1) << c.what;
        }
        destroy(wall);
        destroy(shot);
        step();
    }
}

// --- data, determinism ----------------------------------------------------------------

TEST_F(PhysicsFixture, SceneFileFallOntoPlatformThroughTrigger) {
    EventLog::keepInMemory(true);
    EventLog::clearMemory();
    engine.loadSceneNow("PhysicsTest");
    for (int i = 0; i < 180; ++i) engine.frame(1.0 / 60.0);
    std::vector<std::string> triggers;
    for (auto& l : EventLog::lines())
        if (l.find("\"trigger_") != std::string::npos) triggers.push_back(l.substr(l.find("\"type\"")));
    EventLog::keepInMemory(false);
    EventLog::clearMemory();
    ASSERT_EQ(triggers.size(), 2u);
    EXPECT_EQ(triggers[0], R"("type":"trigger_enter","object":"Gate","other":"Crate"})");
    EXPECT_EQ(triggers[1], R"("type":"trigger_exit","object":"Gate","other":"Crate"})");
    SceneObject* crate = engine.activeScene().find("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.05f) << "resting on the platform";
}

TEST_F(PhysicsFixture, SameInputsSameResults) {
    auto run = [&] {
        engine.loadSceneNow("PhysicsTest");
        std::vector<float> trace;
        for (int i = 0; i < 120; ++i) {
            engine.frame(1.0 / 60.0);
            for (auto& o : engine.activeScene().objects()) {
                trace.push_back(o->position().x);
                trace.push_back(o->position().y);
                trace.push_back(o->rotation());
            }
        }
        return trace;
    };
    const auto first = run();
    EXPECT_EQ(first, run());
}

TEST_F(PhysicsFixture, BadFieldsNameTheirPlace) {
    auto failure = [&](const std::string& components) {
        try {
            engine.loadSceneFromData("Bad", Data::parseJson(R"({"objects": [{"name": "A", "components": [)" + components + "]}]}", "Bad.json"));
        } catch (const DataError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_NE(failure(R"({"type": "Rigidbody2D", "bodyType": "Floaty"})").find("components[0].bodyType: expected \"Dynamic\", \"Kinematic\" or \"Static\""),
              std::string::npos);
    EXPECT_NE(failure(R"({"type": "Rigidbody2D", "constraints": {"freezeZ": true}})").find("constraints.freezeZ: unknown field"), std::string::npos);
    EXPECT_NE(failure(R"({"type": "BoxCollider2D", "size": "big"})").find("components[0].size"), std::string::npos);
    // Every field the scenes use is read.
    EXPECT_EQ(failure(R"({"type": "Rigidbody2D", "bodyType": "Kinematic", "mass": 2, "gravityScale": 0, "interpolate": false,
                          "constraints": {"freezePositionX": true, "freezePositionY": false, "freezeRotation": true}},
                         {"type": "BoxCollider2D", "size": [1, 2], "offset": [0, 1], "isTrigger": true, "enabled": false},
                         {"type": "CircleCollider2D", "radius": 0.2},
                         {"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [0, 1]]},
                         {"type": "EdgeCollider2D", "points": [[0, 0], [1, 0], [2, 1]]})"),
              "no error");
    auto* rb = engine.activeScene().find("A")->getComponent<Rigidbody2D>();
    EXPECT_EQ(rb->bodyType, BodyType::Kinematic);
    EXPECT_EQ(rb->getConstraints(), (Constraints{true, false, true}));
    EXPECT_FALSE(engine.activeScene().find("A")->getComponent<BoxCollider2D>()->isEnabled());
}

TEST_F(PhysicsFixture, ShapesThatBox2DWouldRejectAreHarmless) {
    // Zero sizes, repeated points, a line as a polygon, a one-point edge: no abort, nothing to touch.
    SceneObject* o = object("Odd", {0, 0}, Body::Dynamic);
    box(o, {0, 0});
    circle(o, 0);
    o->addComponent<PolygonCollider2D>()->points = {{0, 0}, {0, 0}, {1, 1}, {2, 2}};
    o->addComponent<PolygonCollider2D>()->points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}; // concave: pieces
    o->addComponent<EdgeCollider2D>()->points = {{0, 0}};
    o->addComponent<EdgeCollider2D>()->points = {{0, 0}, {0.001f, 0}, {1, 0}};
    step(5);
    EXPECT_EQ(physics.debugShapes().size(), 2u) << "only the L-shaped polygon and the edge have something to touch";
}

TEST_F(PhysicsFixture, DebugShapesInWorldCoordinates) {
    SceneObject* o = object("Box", {3, 4});
    o->setRotation(90);
    auto* c = box(o, {2, 1}, true);
    c->offset = {1, 0};
    circle(object("Ball", {-2, 0}, Body::Dynamic), 0.5f);
    step();
    auto shapes = physics.debugShapes();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].kind, DebugShape::Kind::Polygon);
    EXPECT_TRUE(shapes[0].trigger);
    ASSERT_EQ(shapes[0].points.size(), 4u);
    // Offset (1, 0) turned by 90 degrees: the centre is at (3, 5); the box spans 1 by 2 in world space.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (auto p : shapes[0].points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    EXPECT_NEAR(minX, 2.5f, 1e-4f);
    EXPECT_NEAR(maxX, 3.5f, 1e-4f);
    EXPECT_NEAR(minY, 4.0f, 1e-4f);
    EXPECT_NEAR(maxY, 6.0f, 1e-4f);
    EXPECT_EQ(shapes[1].kind, DebugShape::Kind::Circle);
    EXPECT_EQ(shapes[1].body, BodyType::Dynamic);
    EXPECT_NEAR(shapes[1].radius, 0.5f, 1e-6f);
}

} // namespace
