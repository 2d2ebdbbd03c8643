/*
 * Plays single levels headless and checks what the level manager does to game time, panels, run
 * data, saved progress and the recorded service calls. A test mostly begins a run, loads a level
 * with the values it needs, raises the player's or a boss's death event by hand, and reads the
 * outcome from those places. The run and the saved progress are static, so a run has to exist
 * before load() if its enemies are to be registered, and the table tests put the progress back to
 * its defaults for each case. Some tests then change the scene to see what survives of the old
 * manager.
 */
#include "tests/run/LevelFixture.h"

#include <filesystem>

namespace Quarn {
namespace {

using Quarn::Test::LevelSpec;
using Quarn::Test::LevelTest;
using Engine::Time;
using Op = Engine::RecordingGameServices::Op;

/// A boss with no death sequence of its own, for what the level manager hears of bosses.
class PlainBoss : public Boss {
public:
    // The tests raise deathevent by hand, so no level end here depends on this answer.
    bool Death() override { return false; }

protected:
    void IntroSequence() override {}
};

// The button's rect {10, 10, 64, 64} is measured from the top, so its centre lies 10 + 32 = 42 in
// and 42 down. Taps count y upwards, which makes that 720 - 42 = 678.
constexpr float kPauseX = 42, kPauseY = 720 - 42; // the pause button's centre, from the bottom-left

TEST_F(LevelTest, StartsFrozenWithTapToStartAndThePauseButton) {
    load();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(LevelManager::instance.get(), lm());
    EXPECT_TRUE(drewText("Tap to Start"));
    bool pauseButton = false;
    // Each matching picture overwrites the flag, so the last RunPause drawn decides; with none
    // drawn it stays false.
    for (const auto& c : world->gui.commands())
        if (c.kind == Engine::GuiCommand::Kind::Picture && c.picture.name == "RunPause")
            pauseButton = c.rect == Engine::RectInt{10, 10, 64, 64};
    EXPECT_TRUE(pauseButton);
    EXPECT_EQ(lm()->pausebuttonstyle.textColor, (Engine::Color{1, 1, 1, 1}));

    // Game time is scaled, so at scale 0 ten whole frames must add exactly nothing and an exact
    // comparison is right.
    const float before = Time::time();
    world->frames(10);
    EXPECT_EQ(Time::time(), before);

    tap(640, 360);
    EXPECT_TRUE(lm()->tapped());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The label is still drawn in the pass that answers the tap, so it takes one more frame to
    // disappear.
    world->frame();
    EXPECT_FALSE(drewText("Tap to Start"));
    EXPECT_FALSE(lm()->PausedState);
}

TEST_F(LevelTest, PauseBeforeTheFirstTapAndResumeLeavesTapToStart) {
    load();
    tap(kPauseX, kPauseY);
    EXPECT_TRUE(lm()->PausedState);
    EXPECT_TRUE(shown("PausePanel"));
    EXPECT_FALSE(lm()->tapped()) << "the pause button press must not count as the start tap";
    EXPECT_EQ(Time::timeScale(), 0.0f);

    lm()->callOperation("unpause");
    world->frame();
    EXPECT_FALSE(lm()->PausedState);
    EXPECT_FALSE(shown("PausePanel"));
    // Resuming puts the scale at 1 although the level has not been started: the clock runs while
    // the label still waits for the tap.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(lm()->tapped());
    EXPECT_TRUE(drewText("Tap to Start"));

    // startgame() does directly what a tap does, without depending on a screen position.
    lm()->startgame();
    world->frame();
    EXPECT_TRUE(lm()->tapped());
    EXPECT_FALSE(drewText("Tap to Start"));
}

TEST_F(LevelTest, AppPauseAndQuit) {
    load();
    lm()->startgame();
    world->engine.appPause();
    EXPECT_TRUE(lm()->PausedState);
    EXPECT_TRUE(shown("PausePanel"));
    EXPECT_EQ(Time::timeScale(), 0.0f);

    // With the file gone beforehand, finding it afterwards proves that quitting saved.
    std::filesystem::remove(PersistantData::gameDataFile());
    world->engine.appQuit();
    EXPECT_TRUE(std::filesystem::exists(PersistantData::gameDataFile()));
}

TEST_F(LevelTest, DifficultyFollowsThePlayerUnclamped) {
    RunData::NewRun(true);
    // Difficulty is the player's x over the boss location, 250 / 100 = 2.5, and is not cut off at
    // 1.
    load({.playerX = 250, .bossLocation = 100});
    lm()->startgame();
    world->frames(3);
    EXPECT_FLOAT_EQ(lm()->Difficulty, 2.5f);
    EXPECT_FLOAT_EQ(LevelManager::LevelDifficulty(), 2.5f);

    // Without a live level manager the difficulty is 0.
    world->loadScene(R"({"objects": []})", "Empty");
    world->frame();
    EXPECT_EQ(LevelManager::LevelDifficulty(), 0.0f);
}

TEST_F(LevelTest, TheTutorialSceneRegistersNoEnemiesKeepsItsDifficultyAndReportsNoKills) {
    RunData::NewRun(false);
    RunData::RegisterEnemy("Soldier Bot");
    // One kind with one kill is put in by hand, so a report at the level end would have something
    // to send.
    RunData::IncrimentKillTally("Soldier Bot");
    load({.levelID = "Tutorial", .sceneName = "Tutorial", .playerX = 50, .difficulty = 0.3f});
    lm()->startgame();
    world->frames(5);
    EXPECT_FLOAT_EQ(lm()->Difficulty, 0.3f);
    // The only entry is the one registered above, so loading the scene added none.
    EXPECT_EQ(RunData::ReturnKillTally().size(), 1u);

    pc()->deathEvent.raise("");
    EXPECT_EQ(callsOf(Op::Increment), 0u);
    EXPECT_TRUE(shown("DeathPanel"));
    EXPECT_FALSE(shown("RetryButton")) << "no respawn offer in the tutorial";
    EXPECT_FALSE(RunData::GetRespawned());
}

TEST_F(LevelTest, ALevelEndReportsTheKillTally) {
    RunData::NewRun(false);
    load();
    // The kills come after load() because that registers the kinds, and a kill of an unregistered
    // kind is not counted.
    for (int i = 0; i < 3; ++i) RunData::IncrimentKillTally("Drone");
    pc()->deathEvent.raise("");
    const auto increments = services->callsOf(Op::Increment);
    ASSERT_FALSE(increments.empty());
    // The calls are told apart by amount alone: Drone has 3 kills and RoboJack 0. This works only
    // as long as the two counts differ.
    long long droneSteps = 0, roboJackSteps = 0;
    for (const auto& c : increments) {
        if (c.amount == 3) ++droneSteps;
        if (c.amount == 0) ++roboJackSteps;
    }
    EXPECT_EQ(droneSteps, 2) << "each kind feeds its two achievements";
    EXPECT_EQ(roboJackSteps, 2) << "a registered kind with no kills is reported with 0";
}

TEST_F(LevelTest, OtherLevelsRegisterTheirEnemiesInOrder) {
    // Without a run, registering leaves no trace, so the tally would stay empty if this came after
    // load().
    RunData::NewRun(false);
    load();
    const auto& tally = RunData::ReturnKillTally();
    ASSERT_EQ(tally.size(), 2u);
    EXPECT_EQ(tally.at("Drone"), 0);
    EXPECT_EQ(tally.at("RoboJack"), 0);
}

TEST_F(LevelTest, ALevelEndCountsATryOnlyInJungleAndOceanWhileTheBossStands) {
    struct Case {
        const char* level;
        bool bossDefeated;
        int tries; // after one level end; -1 = not a saved level
    };
    const Case cases[] = {
        {"Jungle", false, 1}, {"Jungle", true, 0}, {"Ocean", false, 1},
        {"Ocean", true, 0},   {"Desert", false, 0}, {"Tutorial", false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.level) + (c.bossDefeated ? " beaten" : " standing"));
        // Each case starts from the defaults: the progress in memory is dropped, then the file, so
        // that Load() cannot bring back the tries of the case before. The boss is marked only
        // after that, since Load() sets up the progress it is marked in.
        PersistantData::reset();
        std::filesystem::remove(PersistantData::gameDataFile());
        PersistantData::Load();
        if (c.bossDefeated) PersistantData::DefeatBoss(c.level);
        RunData::NewRun(false);
        load({.levelID = c.level, .sceneName = c.level});
        pc()->deathEvent.raise("");
        EXPECT_EQ(PersistantData::levelTries(c.level), c.tries);
        EXPECT_TRUE(shown("DeathPanel"));
    }
}

TEST_F(LevelTest, TheRespawnOfferIsMadeOncePerRun) {
    RunData::NewRun(false);
    load({.playerX = 12});
    lm()->startgame();

    pc()->deathEvent.raise("");
    EXPECT_TRUE(shown("RetryButton"));
    EXPECT_TRUE(shown("DeathPanel"));
    // The offer counts as used once it is made, not when it is taken.
    EXPECT_TRUE(RunData::GetRespawned());
    EXPECT_FLOAT_EQ(RunData::GetScore(), 12.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the level end leaves the scene running";

    // The player is revived first, then the manager swaps the death panel for the pause panel. The
    // level comes back frozen, so the player gets to choose when to go on.
    pc()->Respawn();
    lm()->respawn();
    EXPECT_FALSE(shown("RetryButton"));
    EXPECT_FALSE(shown("DeathPanel"));
    EXPECT_TRUE(shown("PausePanel"));
    EXPECT_TRUE(lm()->PausedState);
    EXPECT_EQ(Time::timeScale(), 0.0f);

    // Same run, second death: the respawned flag is still set, so only the death panel may show.
    lm()->unpause();
    pc()->deathEvent.raise("");
    EXPECT_TRUE(shown("DeathPanel"));
    EXPECT_FALSE(shown("RetryButton"));

    // A restart of the level offers it again.
    RunData::ResetRun();
    // ResetRun cleared the respawned flag, and the new scene brings a new manager with it.
    load({.playerX = 12});
    pc()->deathEvent.raise("");
    EXPECT_TRUE(shown("RetryButton"));
}

TEST_F(LevelTest, EndlessHighScore) {
    struct Case {
        bool endless;
        float x;
        int stored;
        int expected;
        // Whether the new high score goes to the game services as well as to the save.
        bool reported;
    };
    const Case cases[] = {
        {true, 53.9f, 20, 53, true},   // truncated
        {true, 20.0f, 20, 20, false},  // equal is not a new high score
        {true, 19.5f, 20, 20, false},
        {false, 53.9f, 20, 20, false}, // only endless runs keep a high score
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + (c.endless ? " endless" : " normal"));
        PersistantData::reset();
        std::filesystem::remove(PersistantData::gameDataFile());
        PersistantData::Load();
        PersistantData::SetHighScore("Desert", c.stored);
        RunData::NewRun(c.endless);
        load({.levelID = "Desert", .sceneName = "Desert", .playerX = c.x});
        // The setup can leave a save file and service calls behind. Both are cleared here so that
        // everything checked below comes from the level end itself.
        std::filesystem::remove(PersistantData::gameDataFile());
        services->calls.clear();
        pc()->deathEvent.raise("");
        // The run keeps the fraction, 53.9, while the stored and reported high score is the whole
        // number 53.
        EXPECT_FLOAT_EQ(RunData::GetScore(), c.x);
        const auto scores = services->callsOf(Op::Score);
        EXPECT_EQ(callsOf(Op::Progress), c.reported ? 1u : 0u);
        // An assert, because scores[0] is read below and must exist.
        ASSERT_EQ(scores.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(scores[0].amount, c.expected);
        }
        EXPECT_EQ(PersistantData::levelHighScore("Desert"), c.expected);
        EXPECT_TRUE(std::filesystem::exists(PersistantData::gameDataFile())) << "every level end saves";
    }
}

TEST_F(LevelTest, ABossDeathEndsTheLevelLikeThePlayersDeath) {
    RunData::NewRun(false);
    load({.playerX = 30});
    auto* bossObject = world->engine.activeScene().createObject("Boss");
    auto* boss = bossObject->addComponent<PlainBoss>(); // announced through bossLoad on creation
    // The manager has to be listening before the event is raised, or the checks below would test
    // nothing.
    ASSERT_EQ(boss->deathevent.subscriberCount(), 1u);

    boss->deathevent.raise("Jungle Boss");
    EXPECT_TRUE(shown("DeathPanel"));
    EXPECT_TRUE(shown("RetryButton"));
    // Raising the event does not mark the boss as beaten in the saved progress, so this end still
    // counts as a try.
    EXPECT_EQ(PersistantData::levelTries("Jungle"), 1);
    EXPECT_FLOAT_EQ(RunData::GetScore(), 30.0f);
}

TEST_F(LevelTest, BossLoadNeverReachesAManagerOfAnUnloadedScene) {
    RunData::NewRun(false);
    load();
    ASSERT_EQ(Boss::bossLoad.subscriberCount(), 1u);

    // A death before the boss appeared, then a restart: the scene is loaded anew.
    RunData::ResetRun();
    // This scene has no level manager, so any subscriber left on bossLoad would belong to the old
    // one.
    world->loadScene(R"({"objects": [{"name": "Other"}]})", "Jungle");
    world->frame();
    EXPECT_EQ(Boss::bossLoad.subscriberCount(), 0u);

    auto* boss = world->find("Other")->addComponent<PlainBoss>(); // announced through bossLoad on creation
    EXPECT_EQ(boss->deathevent.subscriberCount(), 0u);
    // An old manager still listening would end a level here and count a try for Jungle.
    boss->deathevent.raise("");
    EXPECT_EQ(PersistantData::levelTries("Jungle"), 0);

    // The restarted level's own manager hears the next boss.
    load();
    // Exactly one: reloading must not pile up subscriptions.
    EXPECT_EQ(Boss::bossLoad.subscriberCount(), 1u);
}

} // namespace
} // namespace Quarn
