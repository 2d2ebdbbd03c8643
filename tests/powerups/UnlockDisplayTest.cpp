// The unlock scene: its timeline for each powerup (name at once, texts and the
// powerup in action at 4 s, the scene at build index 0 at 12 s of game time),
// no count spent, and the scene loaded by hand with nothing unlocked.
#include "powerups/PowerUpUnlockDisplay.h"
#include "tests/powerups/PowerupFixture.h"

namespace Quarn {
namespace {

namespace QT = Quarn::Test;
using QT::PowerupTest;
using Engine::Time;

class UnlockDisplayTest : public PowerupTest {
protected:
    /// The shipped unlock scene, with a small scene in place of the menu at build index 0.
    void loadUnlockScene(Powerup* unlocked) {
        world->engine.setBuildList({"EngineTest", "Tutorial", "Jungle", "Desert", "Ocean", "PowerupUnlock"});
        PersistantData::instance->lastUnlockedPowerup = unlocked;
        PersistantData::setPowerUps(5);
        world->engine.loadSceneNow("PowerupUnlock");
        start_ = Time::time();
    }
    /// Runs frames until `t` seconds of game time since the scene's start (or the scene changed).
    void until(float t) {
        for (int i = 0; i < 60 * 40 && Time::time() - start_ < t && world->engine.activeScene().name() == "PowerupUnlock"; ++i)
            world->frame();
    }
    bool shown(const char* name) { return world->find(name)->activeInHierarchy(); }
    std::string nameText() { return world->find("PowerupName")->getComponent<Engine::UIText>()->text; }
    PlayerCharacter* player() { return PlayerCharacter::player.get(); }

    float start_ = 0;
};

TEST_F(UnlockDisplayTest, EachPowerupsTimeline) {
    for (Powerup* p : {static_cast<Powerup*>(&QT::shield()), static_cast<Powerup*>(&QT::bullettime()),
                       static_cast<Powerup*>(&QT::doubleJump())}) {
        SCOPED_TRACE(p->Name());
        Powerup::ResetAllRunStates();
        Time::setTimeScale(1);
        RunData::NewRun(false);
        loadUnlockScene(p);
        world->frame();
        EXPECT_EQ(nameText(), p->Name());
        until(3.9f);
        EXPECT_FALSE(shown("PowerupName"));
        EXPECT_FALSE(shown("Caption"));
        until(4.05f);
        EXPECT_TRUE(shown("PowerupName"));
        EXPECT_TRUE(shown("Caption"));
        if (p == &QT::shield()) {
            ShieldObject* s = QT::shield().shieldObject();
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->object().parent(), &player()->object());
            EXPECT_NEAR(s->object().position().x - player()->object().position().x, 0.6f, 1e-3f);
        } else if (p == &QT::bullettime()) {
            EXPECT_EQ(Time::timeScale(), 0.5f);
        } else {
            // Two jumps 0.3 s apart, the second in the air.
            std::vector<float> jumps;
            float vy = 0;
            while (Time::time() - start_ < 6.0f) {
                world->frame();
                const float now = player()->object().getComponent<Engine::Rigidbody2D>()->velocity().y;
                if (now - vy > 5.0f) jumps.push_back(Time::time() - start_);
                vy = now;
            }
            ASSERT_EQ(jumps.size(), 2u);
            EXPECT_NEAR(jumps[0], 5.0f, 0.05f);
            EXPECT_NEAR(jumps[1] - jumps[0], 0.3f, 0.05f);
        }
        until(11.9f);
        EXPECT_EQ(world->engine.activeScene().name(), "PowerupUnlock");
        until(12.1f);
        EXPECT_EQ(world->engine.activeScene().name(), "EngineTest");
        EXPECT_NEAR(Time::time() - start_, 12.0f, 0.05f);
        EXPECT_EQ(PersistantData::PowerUps(), 5); // shown, not spent
    }
}

TEST_F(UnlockDisplayTest, LoadedByHandItShowsNothingAndStillReturns) {
    RunData::NewRun(false);
    Engine::LogCapture log;
    loadUnlockScene(nullptr);
    until(5);
    EXPECT_EQ(nameText(), "");
    EXPECT_FALSE(shown("PowerupName"));
    EXPECT_FALSE(shown("Caption"));
    EXPECT_EQ(QT::shield().shieldObject(), nullptr);
    EXPECT_TRUE(log.contains("PowerUpUnlockDisplay: no unlocked powerup to show"));
    until(12.1f);
    EXPECT_EQ(world->engine.activeScene().name(), "EngineTest");
}

} // namespace
} // namespace Quarn
