// Bullet Time: half speed for 10 s of game time, its bar, refusals while it
// runs, pause and resume, and an end that never unfreezes the game.
#include "run/LevelManager.h"
#include "tests/powerups/PowerupFixture.h"

namespace Quarn {
namespace {

namespace QT = Quarn::Test;
using QT::PowerupTest;
using Engine::Time;

class BullettimeTest : public PowerupTest {
protected:
    /// The player on flat ground with Bullet Time selected (and a level manager with `level`).
    void ready(bool level = false, int count = 3) {
        RunData::NewRun(false);
        RunData::SetActivePowerup(&QT::bullettime());
        PersistantData::setPowerUps(count);
        loadPlayerOnGround(level ? R"(, {"name": "Level", "components": [{"type": "LevelManager", "LevelID": "Jungle",
                                        "BossLocation": 800, "PausePanel": "@pause"}]},
                                      {"name": "Pause", "id": "pause", "active": false})"
                                 : "");
    }
    void fire() {
        world->queueKey(Engine::Key::Q);
        world->frame();
    }
    LevelManager* level() { return world->component<LevelManager>("Level"); }
    int fillWidth() {
        const auto f = drawn("PowerupTimeFill");
        return f.empty() ? -1 : f[0].rect.w;
    }
};

TEST_F(BullettimeTest, HalfSpeedForTenSecondsOfGameTimeWhileTheBarFills) {
    ready();
    fire();
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(PersistantData::PowerUps(), 2);
    const float start = QT::bullettime().startTime();
    const double real0 = Time::unscaledTime();
    // Half way through its game time, the bar is half full.
    while (Time::time() < start + 5.0f) world->frame();
    EXPECT_NEAR(fillWidth(), 426 / 2, 3);
    // Refused while it runs: nothing spent.
    fire();
    EXPECT_EQ(PersistantData::PowerUps(), 2);
    while (QT::bullettime().effectRunning() && Time::unscaledTime() - real0 < 30) world->frame();
    EXPECT_FALSE(QT::bullettime().effectRunning());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_NEAR(Time::time() - start, 10.0f, 0.05f);
    EXPECT_NEAR(Time::unscaledTime() - real0, 20.0, 0.1); // twice as long in real time
    EXPECT_EQ(fillWidth(), -1);
    EXPECT_EQ(events("powerup_end").size(), 1u);
}

TEST_F(BullettimeTest, PausingAndResumingRunsTheRestAtFullSpeedWithTheBarStillFilling) {
    ready(true);
    level()->startgame();
    fire();
    ASSERT_EQ(Time::timeScale(), 0.5f);
    run(2);
    level()->pause();
    run(3);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(QT::bullettime().effectRunning());
    level()->unpause();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    const int before = fillWidth();
    run(2);
    EXPECT_GT(fillWidth(), before);
    run(8); // 1 + 2 + 8 s of game time: over
    EXPECT_FALSE(QT::bullettime().effectRunning());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(BullettimeTest, AnotherChoiceLeavesTheGameSlowedUntilBulletTimeIsChosenAgain) {
    ready();
    fire();
    RunData::SetActivePowerup(&QT::shield());
    run(25);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_TRUE(QT::bullettime().effectRunning());
    RunData::SetActivePowerup(&QT::bullettime());
    world->frame();
    EXPECT_FALSE(QT::bullettime().effectRunning());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// The effect's state outlives its scene: ending it must never unpause the game, nor start a level
// that waits for its first tap.
TEST_F(BullettimeTest, TheEndOfAnEffectNeverUnfreezesTheGame) {
    for (bool laterLevel : {false, true}) {
        SCOPED_TRACE(laterLevel ? "a later level waiting for its first tap" : "paused");
        Powerup::ResetAllRunStates();
        Time::setTimeScale(1);
        ready(true);
        level()->startgame();
        fire();
        // Another choice, so that nothing ends the effect on time.
        RunData::SetActivePowerup(&QT::shield());
        run(25);
        ASSERT_TRUE(QT::bullettime().effectRunning());
        if (laterLevel) ready(true); // frozen until its first tap, Bullet Time selected
        else level()->pause();
        ASSERT_EQ(Time::timeScale(), 0.0f);
        RunData::SetActivePowerup(&QT::bullettime());
        world->frames(3);
        EXPECT_FALSE(QT::bullettime().effectRunning());
        EXPECT_EQ(Time::timeScale(), 0.0f);
        // And the game goes on as the level says.
        if (laterLevel) level()->startgame();
        else level()->unpause();
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
}

} // namespace
} // namespace Quarn
