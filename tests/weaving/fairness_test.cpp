// The fairness watch the weaver runs: what comes at the runner must be in view, and seen
// half a second of running before it can reach the runner.
#include "combat/Damage.h"
#include "platform/EventLog.h"
#include "platform/Time.h"
#include "platform/physics/Physics.h"
#include "tests/support/TestWorld.h"
#include "weaving/FairnessCheck.h"
#include "weaving/WorldWeaver.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Quarn;
namespace E = Quarn::Engine;

namespace {

/// Marks a thing as one a level sends from beyond the view on purpose.
class FromBeyond : public E::Component {
public:
    static void describe(E::ClassInfo<FromBeyond>&) {}
};

// The view: 10 units high, 17.8 wide on 1280 x 720, centred on the camera at (4, 2); the runner at
// the origin, 0.7 wide, so its front is at 0.35 and the view's right edge 12.9 units ahead.
class FairnessTest : public ::testing::Test {
protected:
    void SetUp() override {
        static bool registered = false;
        if (!registered) {
            E::Registry::add<FromBeyond>("FromBeyond");
            registered = true;
        }
        FairnessCheck::enabled = true;
        FairnessCheck::fromBeyondView().push_back("FromBeyond");
        E::EventLog::keepInMemory(true);
        w.loadScene(R"({"objects": [
          {"name": "Camera", "tag": "MainCamera", "position": [4, 2, -10]},
          {"name": "Player", "tag": "Player", "position": [0, 0.75, 0],
           "components": [{"type": "BoxCollider2D", "size": [0.7, 1.5]}, {"type": "PlayerCharacter"}]},
          {"name": "Weaver", "components": [{"type": "WorldWeaver"}]}]})");
        w.frame();
    }
    void TearDown() override {
        E::Time::setTimeScale(1);
        E::EventLog::keepInMemory(false);
        E::EventLog::clearMemory();
        auto& beyond = FairnessCheck::fromBeyondView();
        beyond.erase(std::remove(beyond.begin(), beyond.end(), "FromBeyond"), beyond.end());
#ifdef NDEBUG
        FairnessCheck::enabled = false;
#endif
    }

    /// A hurting thing of radius 0.25 at (x, y), moving at (vx, 0).
    E::SceneObject* thing(float x, float y, float vx, bool beyond = false) {
        E::SceneObject* o = w.engine.activeScene().createObject("Thing");
        o->setTag("EnemyShot");
        o->setPosition({x, y, 0});
        auto* body = o->addComponent<E::Rigidbody2D>();
        body->gravityScale = 0;
        body->setVelocity({vx, 0});
        auto* c = o->addComponent<E::CircleCollider2D>();
        c->radius = 0.25f;
        c->isTrigger = true;
        o->addComponent<Damage>()->damage = 10;
        if (beyond) o->addComponent<FromBeyond>();
        return o;
    }
    const std::vector<FairnessCheck::Finding>& findings() {
        return w.engine.activeScene().find("Weaver")->getComponent<WorldWeaver>()->fairness().findings();
    }

    Quarn::Test::TestWorld w;
};

TEST_F(FairnessTest, WhatComesAtTheRunnerIsJudgedByWhereItAppearsAndHowFast) {
    struct Case {
        const char* what;
        float x, y, vx;
        bool beyond;
        const char* rule; ///< the finding, or "" for none
    };
    const Case cases[] = {
        {"a shot in view, 8 ahead, closing at 12", 8, 1, -7, false, ""},
        {"a shot in view, 4 ahead, closing at 12", 4, 1, -7, false, "short warning"},
        {"a shot fired from beyond the view's edge", 16, 1, -7, false, "outside view"},
        {"a hazard standing 1.5 ahead as it appears", 1.9f, 0.5f, 0, false, "short warning"},
        {"a hazard standing beyond the view", 20, 0.5f, 0, false, ""},
        {"a shot flying away from the runner", 4, 1, 10, false, ""},
        {"a shot far above the runner's reach", 4, 6.5f, -7, false, ""},
        {"sent from 30 ahead, closing at 20: 0.63 s in view", 30, 1, -15, true, ""},
        {"sent from 30 ahead, closing at 30: 0.42 s in view", 30, 1, -25, true, "short warning"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = findings().size();
        E::SceneObject* o = thing(c.x, c.y, c.vx, c.beyond);
        w.frame();
        if (*c.rule) {
            ASSERT_EQ(findings().size(), before + 1);
            EXPECT_EQ(findings().back().rule, c.rule);
            EXPECT_EQ(findings().back().kind, "Thing");
        } else {
            EXPECT_EQ(findings().size(), before);
        }
        E::destroy(o);
        w.frame();
    }
    // Each finding is in the event log.
    int lines = 0;
    for (const std::string& l : E::EventLog::lines()) lines += l.find("\"type\":\"unfair\"") != std::string::npos;
    EXPECT_EQ(lines, static_cast<int>(findings().size()));
}

TEST_F(FairnessTest, AThingSetMovingIsJudgedAgainWhenItsMotionChanges) {
    E::SceneObject* log = thing(5, 0.5f, 0);
    w.frames(3);
    EXPECT_TRUE(findings().empty()) << "standing 5 ahead it was seen a second before it could be reached";
    // Launched at the runner from there: a third of a second.
    log->getComponent<E::Rigidbody2D>()->setVelocity({-10, 0});
    w.frame();
    ASSERT_EQ(findings().size(), 1u);
    EXPECT_EQ(findings()[0].rule, "short warning");
    EXPECT_NEAR(findings()[0].warning, 0.29f, 0.03f);
    // Judged once: its flight on is no news.
    w.frames(5);
    EXPECT_EQ(findings().size(), 1u);
}

TEST_F(FairnessTest, NothingIsJudgedWhileTheGameStandsStillNorJustAfterARespawn) {
    E::Time::setTimeScale(0);
    E::SceneObject* near = thing(3, 1, -7);
    w.frames(2);
    E::Time::setTimeScale(1);
    w.frames(2);
    EXPECT_TRUE(findings().empty()) << "seen while the game stood still";
    E::destroy(near);

    // Put back by a respawn (the view with it), the runner passes what is there once more.
    E::SceneObject* runner = w.engine.activeScene().find("Player");
    E::SceneObject* camera = w.engine.activeScene().find("Camera");
    auto runTo = [&](float x) {
        runner->setPosition({x, 0.75f, 0});
        camera->setPosition({x + 4, 2, -10});
        w.frame();
    };
    runTo(-30);
    thing(-27, 1, -7);
    w.frame();
    EXPECT_TRUE(findings().empty());
    // A run of the unjudged stretch on, judged again.
    for (float x = -29; x <= -14.5f; x += 0.5f) runTo(x);
    thing(runner->position().x + 3, 1, -7);
    w.frame();
    EXPECT_EQ(findings().size(), 1u);
}

} // namespace
