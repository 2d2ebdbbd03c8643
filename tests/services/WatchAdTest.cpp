// The rewarded-video button: its results and places against the recording
// double of the advertisement service, and the local service's video.
#include "persistence/PersistantData.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/gfx/Gui.h"
#include "platform/services/RecordingAdService.h"
#include "player/PlayerCharacter.h"
#include "run/LevelManager.h"
#include "services/WatchAd.h"
#include "tests/services/ServicesWorld.h"

#include <gtest/gtest.h>

#include <climits>

#include <cstdlib>

namespace Quarn {
namespace {

using Engine::LocalAdService;
using Engine::RecordingAdService;
using Engine::ShowResult;

// Clicks the rewarded-video button in a small scene and checks what follows, first with a double
// whose result the test picks, then with the local service that plays a video over frames. The
// first fixture clicks, calls finish() and compares ammunition, player, panel and log with a
// table. The second runs the frame loop until a placement loads and its video ends. Saved
// progress, the alive flag, the time scale and the local service outlive a scene, so tests put
// what they rely on in a known state.
constexpr const char* kFailed = "The ad failed to be shown.";
constexpr const char* kSkipped = "The ad was skipped before reaching the end.";
constexpr const char* kBroke = "something done broke";

/// A level scene: the player, the level manager with its panels, and the respawn offer.
std::string levelScene(bool withPlayer, bool withManager) {
    // The fields are joined first so that a comma appears only between two of them, or after the
    // component type when there is one. The Player object is in the scene either way; withPlayer
    // decides only whether the button refers to it.
    std::string fields;
    if (withPlayer) fields += R"("player": "@player")";
    if (withManager) fields += std::string(fields.empty() ? "" : ", ") + R"("uimanager": "@manager")";
    return std::string(R"({"objects": [)") +
           R"({"name": "Player", "id": "player", "position": [12, 1, 0], "components": [{"type": "PlayerCharacter", "maxHealth": 100}]},
              {"name": "DeathPanel", "id": "death"},
              {"name": "Manager", "id": "manager", "components": [{"type": "LevelManager", "LevelID": "Jungle", "BossLocation": 100,
                  "DeathPanel": "@death", "retrybutton": "@retry"}]},
              {"name": "Retry", "id": "retry", "components": [{"type": "WatchAd")" +
           (fields.empty() ? "" : ", " + fields) + "}]}]}";
}

struct Place {
    const char* name;
    const char* scene;
    bool player;
    bool manager;
};
// Changes are measured from the state play() sets up: 3 ammunition, a dead player and a visible
// death panel.
struct Expect {
    int powerups;          ///< change of the ammunition
    bool respawned;
    bool managerRespawn;   ///< the level manager's respawn() ran
    const char* line;      ///< the one log line, or nullptr
};

// ads is declared after sw, so it is built after the world and destroyed before it. The rows of
// one test share both.
class WatchAdResults : public ::testing::Test {
protected:
    ::Quarn::Test::ServicesWorld sw;
    RecordingAdService ads;

    /// Plays `result` at `place`; checks the reward.
    void play(const Place& p, ShowResult result, const Expect& e) {
        SCOPED_TRACE(std::string(p.name) + " / " + Engine::showResultName(result));
        PersistantData::reset();
        PersistantData::Load();
        PersistantData::setPowerUps(3);
        PersistantData::Save();
        sw.world.loadScene(levelScene(p.player, p.manager), p.scene);
        sw.world.frame();
        auto* player = sw.world.component<PlayerCharacter>("Player");
        player->currentHealth = 0;
        PlayerCharacter::isAlive = false;
        sw.world.find("DeathPanel")->setActive(true);
        Engine::EventLog::clearMemory();

        ASSERT_TRUE(sw.world.component<WatchAd>("Retry")->callOperation("OnClick"));
        ASSERT_EQ(ads.shows, std::vector<std::string>{"rewardedVideo"});
        Engine::LogCapture log;
        ASSERT_TRUE(ads.finish(result));

        EXPECT_EQ(PersistantData::PowerUps(), 3 + e.powerups);
        // reset() forgets the count in memory; without it the second check would only repeat the
        // first.
        PersistantData::reset();
        EXPECT_EQ(PersistantData::PowerUps(), 3 + e.powerups) << "the file holds the ammunition";
        EXPECT_EQ(player->currentHealth == 100 && PlayerCharacter::isAlive, e.respawned);
        EXPECT_EQ(::Quarn::Test::ServicesWorld::events("player_respawn").size(), e.respawned ? 1u : 0u);
        EXPECT_EQ(::Quarn::Test::ServicesWorld::events("respawn").size(), e.managerRespawn ? 1u : 0u);
        // The panel follows the manager, not the player: without a manager the player is revived
        // but the panel stays up.
        EXPECT_EQ(sw.world.find("DeathPanel")->activeSelf(), !e.managerRespawn);
        if (e.line) {
            EXPECT_EQ(log.lines(), std::vector<std::string>{e.line});
        } else {
            EXPECT_EQ(log.lines(), std::vector<std::string>{});
        }
        // The rows share the double, so an entry left here would break the exact comparison after
        // the next click.
        ads.shows.clear();
    }
};

// A finished video gives 5 ammunition in the menu and the tutorial, so 3 + 5 = 8, and a respawn
// without ammunition in the level. The tutorial row has both fields set, so there the scene
// decides. The value 7 stands for a result the button does not handle and brings neither reward
// nor message.
TEST_F(WatchAdResults, RewardDependsOnResultAndPlace) {
    const Place menu{"menu without player", "Level_Select", false, false};
    const Place tutorial{"tutorial with player", "Tutorial", true, true};
    const Place level{"level with both fields", "Jungle", true, true};
    const Place noManager{"level without level manager", "Jungle", true, false};
    struct Row {
        Place place;
        ShowResult result;
        Expect expect;
    };
    const std::vector<Row> rows = {
        {menu, ShowResult::Finished, {5, false, false, nullptr}},
        {tutorial, ShowResult::Finished, {5, false, false, nullptr}},
        {level, ShowResult::Finished, {0, true, true, nullptr}},
        {noManager, ShowResult::Finished, {0, true, false, kBroke}},
        {level, ShowResult::Skipped, {0, false, false, kSkipped}},
        {menu, ShowResult::Skipped, {0, false, false, kSkipped}},
        {level, ShowResult::Failed, {0, false, false, kFailed}},
        {tutorial, ShowResult::Failed, {0, false, false, kFailed}},
        {level, static_cast<ShowResult>(7), {0, false, false, nullptr}},
    };
    for (const auto& r : rows) play(r.place, r.result, r.expect);
}

TEST_F(WatchAdResults, NotReadyIgnoresTheClick) {
    sw.world.loadScene(levelScene(true, true), "Jungle");
    ads.ready = false;
    Engine::LogCapture log;
    sw.world.component<WatchAd>("Retry")->OnClick();
    EXPECT_EQ(ads.readyQueries, std::vector<std::string>{"rewardedVideo"});
    EXPECT_TRUE(ads.shows.empty());
    EXPECT_TRUE(log.lines().empty());
}

// The level would normally respawn the player, but the button's player is gone when the result
// comes, so the reward falls back to ammunition: 0 + 5 = 5 in a fresh data folder.
TEST_F(WatchAdResults, PlayerGoneBeforeTheResultGivesAmmunition) {
    PersistantData::Load();
    sw.world.loadScene(levelScene(true, true), "Jungle");
    sw.world.frame();
    sw.world.component<WatchAd>("Retry")->OnClick();
    Engine::destroy(sw.world.find("Player"));
    sw.world.frame();
    ASSERT_TRUE(ads.finish(ShowResult::Finished));
    EXPECT_EQ(PersistantData::PowerUps(), 5);
    EXPECT_TRUE(::Quarn::Test::ServicesWorld::events("respawn").empty());
}

// From INT_MAX - 2 a reward of 5 would pass the limit by 3, and signed overflow is undefined in
// C++, so the count has to stop at INT_MAX.
TEST_F(WatchAdResults, TheRewardStopsAtTheLargestCount) {
    PersistantData::reset();
    PersistantData::Load();
    PersistantData::setPowerUps(INT_MAX - 2);
    sw.world.loadScene(levelScene(false, false), "Tutorial");
    sw.world.frame();
    ASSERT_TRUE(sw.world.component<WatchAd>("Retry")->callOperation("OnClick"));
    ASSERT_TRUE(ads.finish(ShowResult::Finished));
    EXPECT_EQ(PersistantData::PowerUps(), INT_MAX);
    PersistantData::reset();
    EXPECT_EQ(PersistantData::PowerUps(), INT_MAX) << "saved as it is, not wrapped negative";
}

// The result arrives after the button went away with its scene, so handling it must not depend on
// that object. A second finish() finds no show waiting and returns false.
TEST_F(WatchAdResults, SceneChangedBeforeTheResultGivesAmmunition) {
    PersistantData::Load();
    sw.world.loadScene(levelScene(true, true), "Jungle");
    sw.world.frame();
    sw.world.component<WatchAd>("Retry")->OnClick();
    sw.world.loadScene(R"({"objects": []})", "Level_Select"); // the button and the player are gone
    Engine::LogCapture log;
    ASSERT_TRUE(ads.finish(ShowResult::Finished));
    EXPECT_EQ(PersistantData::PowerUps(), 5);
    ASSERT_TRUE(ads.finish(ShowResult::Skipped) == false);
    EXPECT_TRUE(log.lines().empty());
}

// --- the local service -----------------------------------------------------------------

class LocalAds : public ::testing::Test {
protected:
    ::Quarn::Test::ServicesWorld sw;
    // One service serves the whole process, so its state can carry over between tests; the
    // ServicesWorld constructor clears the forced mode.
    LocalAdService& ads = LocalAdService::instance();
    std::vector<ShowResult> results;

    Engine::ShowOptions recording() {
        Engine::ShowOptions o;
        o.resultCallback = [this](ShowResult r) { results.push_back(r); };
        return o;
    }
    /// Frames until the placement is ready (at most `limit`); -1 if it never was.
    int framesUntilReady(int limit = 600) {
        // Readiness is checked before a frame runs, so a loaded placement returns 0. The default
        // limit of 600 frames is 10 seconds.
        for (int i = 0; i < limit; ++i) {
            if (ads.isReady("rewardedVideo")) return i;
            sw.world.frame();
        }
        return -1;
    }
};

TEST_F(LocalAds, ReadyAfterAShortLoadThenTheVideoFinishesOnce) {
    EXPECT_FALSE(ads.isReady("rewardedVideo"));
    const int load = framesUntilReady();
    EXPECT_NEAR(load, 60, 2) << "about a second";
    EXPECT_FALSE(ads.isReady("interstitial")) << "only the rewarded placement is configured";

    Engine::Time::setTimeScale(0); // the video runs on real time, whatever the game does
    ads.show("rewardedVideo", recording());
    EXPECT_TRUE(ads.showing());
    EXPECT_FALSE(ads.isReady("rewardedVideo"));
    sw.world.frame();
    bool drewSkip = false;
    for (const auto& c : Engine::GuiModule::current()->commands()) drewSkip = drewSkip || c.text == "Skip";
    EXPECT_TRUE(drewSkip) << "the video covers the game with its skip button";

    // One frame of the video has already run. For a video of V frames the next line reaches V - 2,
    // where no result may have come, and 5 more frames reach V + 3, where exactly one must have.
    const int videoFrames = static_cast<int>(ads.videoSeconds() * 60);
    sw.world.frames(videoFrames - 3);
    EXPECT_TRUE(results.empty());
    sw.world.frames(5);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Finished});
    EXPECT_FALSE(ads.showing());
    // 120 frames are 2 seconds, longer than the load of about 60 frames, so a repeated callback
    // would also have shown up by now.
    sw.world.frames(120);
    EXPECT_EQ(results.size(), 1u) << "called once";
    EXPECT_TRUE(ads.isReady("rewardedVideo")) << "the next one has loaded";
    EXPECT_EQ(::Quarn::Test::ServicesWorld::events("ad_result").size(), 1u);
    Engine::Time::setTimeScale(1);
}

TEST_F(LocalAds, SkipButtonSkipsTheVideo) {
    ASSERT_GE(framesUntilReady(), 0);
    ads.show("rewardedVideo", recording());
    sw.world.frame();
    const int w = Engine::Screen::width(), h = Engine::Screen::height();
    // A point on the skip button, in whole-number steps: at 1280 x 720, x is 1280 - 64 - 80 = 1136
    // and yTop is 14 + 28 = 42.
    const float x = static_cast<float>(w - w / 20 - w / 16);
    const float yTop = static_cast<float>(h * 2 / 100 + h * 4 / 100);
    // Touches count y from the bottom, so 42 from the top becomes 720 - 42 = 678.
    sw.world.queueTouch(x, static_cast<float>(h) - yTop);
    // The press lands in the first of these frames and its release in the second.
    sw.world.frames(3);
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Skipped});
    EXPECT_FALSE(ads.showing());
}

// The failure must not arrive inside show(): the caller gets control back first, and a later frame
// runs the callback.
TEST_F(LocalAds, ShowingWhatIsNotReadyFailsOnALaterFrame) {
    ads.show("rewardedVideo", recording()); // still loading
    EXPECT_TRUE(results.empty());
    sw.world.frame();
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_FALSE(ads.showing());
}

// A forced mode beats the environment variable, which beats the setting. The last two rows keep
// setting 2, not ready, underneath so that the stronger source visibly wins.
TEST_F(LocalAds, ModesFromTheSettingsAndTheCommandLine) {
    struct Case {
        const char* name;
        int setting;                    ///< -1: no setting
        std::optional<Engine::AdMode> forced;
        const char* env;                ///< QUARN_ADS, or nullptr
        bool ready;
        std::vector<ShowResult> results;
        bool logged;
    };
    const std::vector<Case> cases = {
        {"fail", 1, std::nullopt, nullptr, true, {ShowResult::Failed}, false},
        {"unready", 2, std::nullopt, nullptr, false, {}, false},
        {"skip", 3, std::nullopt, nullptr, true, {ShowResult::Skipped}, false},
        {"finish", 4, std::nullopt, nullptr, true, {ShowResult::Finished}, false},
        {"bad setting", 9, std::nullopt, nullptr, true, {}, true},
        {"environment over setting", 2, std::nullopt, "fail", true, {ShowResult::Failed}, false},
        {"command line over environment", 2, Engine::AdMode::Finish, "unready", true, {ShowResult::Finished}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        if (c.env) ::setenv("QUARN_ADS", c.env, 1);
        ads.restart();
        if (c.setting >= 0) Engine::Settings::setInt("AdMode", c.setting);
        ads.setMode(c.forced);
        Engine::LogCapture log;
        // 90 frames outlast the load of about 60, so a placement still not ready is held back by
        // its mode.
        sw.world.frames(90);
        EXPECT_EQ(ads.isReady("rewardedVideo"), c.ready);
        if (c.ready) {
            ads.show("rewardedVideo", recording());
            // One frame is enough for the forced results. The bad setting plays a normal video,
            // which is still running here, hence its empty list.
            sw.world.frame();
        }
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(!log.lines().empty(), c.logged);
        if (c.logged) {
            EXPECT_EQ(log.lines().at(0), "settings.json: AdMode: expected 0 to 4, got 9; ads play normally");
        }
        // All three sources are undone, or the next row would inherit them.
        ads.setMode(std::nullopt);
        Engine::Settings::deleteKey("AdMode");
        ::unsetenv("QUARN_ADS");
        ads.restart();
    }
}

TEST(AdModeNames, ReadTheFlagValues) {
    Engine::AdMode m;
    for (const char* n : {"normal", "fail", "unready", "skip", "finish"}) {
        ASSERT_TRUE(Engine::adModeFromName(n, m)) << n;
        EXPECT_STREQ(Engine::adModeName(m), n);
    }
    EXPECT_FALSE(Engine::adModeFromName("Fail", m));
    EXPECT_FALSE(Engine::adModeFromName("", m));
}

// The respawn offer, taken, plays the local video and respawns the player after it.
TEST_F(LocalAds, TakenOfferPlaysTheVideoThenRespawns) {
    PersistantData::Load();
    sw.world.loadScene(levelScene(true, true), "Jungle");
    ASSERT_GE(framesUntilReady(), 0);
    auto* player = sw.world.component<PlayerCharacter>("Player");
    player->currentHealth = 0;
    PlayerCharacter::isAlive = false;
    sw.world.component<WatchAd>("Retry")->OnClick();
    EXPECT_TRUE(ads.showing());
    // Five frames short of the video's length the player must still be dead; the ten frames below
    // pass the end by five.
    sw.world.frames(static_cast<int>(ads.videoSeconds() * 60) - 5);
    EXPECT_FALSE(PlayerCharacter::isAlive) << "not before the video ends";
    sw.world.frames(10);
    EXPECT_TRUE(PlayerCharacter::isAlive);
    EXPECT_EQ(player->currentHealth, 100);
    EXPECT_TRUE(sw.world.component<LevelManager>("Manager")->PausedState);
    EXPECT_FALSE(sw.world.find("Retry")->activeSelf());
    // The reward went into the respawn, so no ammunition is added as well.
    EXPECT_EQ(PersistantData::PowerUps(), 0);
}

} // namespace
} // namespace Quarn
