// The test level played headless: frozen until the tap, running, falling into
// the gap, dying, and the level end with the death panel and the respawn offer.
#include "platform/EventLog.h"
#include "platform/gfx/Animator.h"
#include "platform/gfx/Widgets.h"
#include "player/PlayerCharacterControl.h"
#include "tests/run/LevelFixture.h"

namespace Quarn {
namespace {

using Engine::EventLog;
using Engine::Time;
using Quarn::Test::LevelTest;

class RunTestScene : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        EventLog::keepInMemory(true);
        EventLog::clearMemory();
        RunData::NewRun(false);
        world->engine.loadSceneNow("RunTest");
    }
    void TearDown() override {
        EventLog::clearMemory();
        EventLog::keepInMemory(false);
        LevelTest::TearDown();
    }
    int count(const std::string& type) const {
        int n = 0;
        for (const auto& l : EventLog::lines())
            if (l.find("\"type\":\"" + type + "\"") != std::string::npos) ++n;
        return n;
    }
    /// Runs frames until an event of that type has been recorded; the frames it took.
    int until(const std::string& type, int maxFrames) {
        for (int i = 1; i <= maxFrames; ++i) {
            world->frame();
            if (count(type) > 0) return i;
        }
        return -1;
    }
};

TEST_F(RunTestScene, FrozenTappedRunningFallingDyingAndTheLevelEnd) {
    world->frames(30);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(pc()->object().position().x, 0.0f);

    tap(640, 360);
    EXPECT_EQ(count("tap"), 1);
    EXPECT_EQ(Time::timeScale(), 1.0f);

    world->frames(60);
    EXPECT_GT(pc()->object().position().x, 3.0f);
    EXPECT_TRUE(pc()->grounded());
    EXPECT_GT(lm()->Difficulty, 0.03f);

    ASSERT_GT(until("player_dying", 600), 0) << "the player falls into the gap";
    EXPECT_GT(pc()->object().position().x, 15.0f);
    EXPECT_LT(pc()->object().position().y, -4.0f);
    const float dyingAt = Time::time();
    ASSERT_GT(until("player_dead", 120), 0);
    EXPECT_NEAR(Time::time() - dyingAt, 1.0f, 0.02f);
    EXPECT_EQ(count("level_end"), 1);
    EXPECT_TRUE(shown("DeathPanel"));
    EXPECT_TRUE(shown("RetryButton"));
    EXPECT_GT(RunData::GetScore(), 15.0f);
    EXPECT_EQ(PersistantData::levelTries("Jungle"), 1);

    // Taking the offer (the test level's button stands in for the advertisement).
    world->component<Engine::UIButton>("RetryButton")->press();
    world->frame();
    EXPECT_TRUE(PlayerCharacter::isAlive);
    EXPECT_TRUE(shown("PausePanel"));
    EXPECT_FALSE(shown("DeathPanel"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(RunTestScene, TouchesShootSlideAndJumpTheGap) {
    tap(640, 360);
    world->frame(); // "Tap to Start" is drawn in the pass that answers the tap, gone from the next
    auto* control = pc()->object().getComponent<PlayerCharacterControl>();
    auto* anim = pc()->object().getComponent<Engine::Animator>();
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(control->idleShots(), 3u);

    tap(1000, 100); // shoot
    EXPECT_EQ(control->idleShots(), 2u);
    Engine::SceneObject* shot = control->lastShot();
    ASSERT_NE(shot, nullptr);
    world->frames(10);
    EXPECT_GT(shot->position().x, 1.5f) << "the shot flies right";

    const int slides = anim->triggerCount("Slide");
    tap(300, 100); // slide
    world->frames(3);
    EXPECT_EQ(anim->triggerCount("Slide"), slides + 1);
    EXPECT_EQ(anim->stateName(), "Sliding");

    // Jump the gap between the two ground pieces (15 to 19).
    for (int i = 0; i < 600 && pc()->object().position().x < 12; ++i) world->frame();
    tap(300, 500);
    world->frames(20);
    EXPECT_FALSE(pc()->grounded());
    for (int i = 0; i < 300 && !(pc()->grounded() && pc()->object().position().x > 19.5f); ++i) world->frame();
    EXPECT_TRUE(pc()->grounded());
    EXPECT_GT(pc()->object().position().x, 19.5f);
    EXPECT_TRUE(PlayerCharacter::isAlive);
    EXPECT_EQ(count("level_end"), 0);

    // The shot has reached the stop wall at x = 45 and is back in the pool, parked.
    EXPECT_EQ(control->idleShots(), 3u);
    EXPECT_EQ(shot->position().y, PlayerCharacterControl::kParked.y);
}

} // namespace
} // namespace Quarn
