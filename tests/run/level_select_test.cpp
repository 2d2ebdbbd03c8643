// The level-select menu: the first start, what beaten bosses show, the sign-in, the
// progress written before it is read back, the level cards, and the shipped menu scene.
#include "persistence/LeftHandedToggle.h"
#include "persistence/PersistantData.h"
#include "platform/EventLog.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/gfx/Widgets.h"
#include "platform/services/RecordingGameServices.h"
#include "run/InitScene.h"
#include "run/LevelCard.h"
#include "run/LevelSelect.h"
#include "run/RunData.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Quarn;
using namespace Quarn::Engine;

namespace {

// A value such as "@ad" refers to the object with that id. Ad and Counter start inactive, so
// finding them active proves that the menu switched them on.
const char* kMenu = R"({"objects":[
    {"name":"Menu","components":[{"type":"LevelSelect","adbutton":"@ad","PowerupAmmoCounter":"@counter",
                                  "poweruptext":"@count","jungletext":"@label"}]},
    {"name":"Ad","id":"ad","active":false},
    {"name":"Counter","id":"counter","active":false,
     "children":[{"name":"Count","id":"count","components":[{"type":"UIText","text":"0"}]}]},
    {"name":"Label","id":"label","components":[{"type":"UIText","text":"Jungle"}]}]})";

/// What the save file holds when the app starts (none: no file).
struct Progress {
    // The cases fill this struct by position, so the order of the fields matters: {true, true,
    // "Jungle", 0, 0, 7} means a file, the tutorial done, Jungle beaten, no score, no tries and 7
    // powerups.
    bool file = true;
    bool tutorial = true;
    const char* beaten = "";  ///< a level whose boss is defeated, or none
    int jungleHighScore = 0;
    int jungleTries = 0;
    int powerups = 0;
};

// Shared base of the menu tests. The progress, the run, the options flags and the time scale are
// static, so they are put back before each test; startWith() then prepares the save file and
// openMenu() shows the menu that reads it.
class Menu : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        EventLog::keepInMemory(true);
        EventLog::clearMemory();
        RunData::reset();
        PersistantData::reset();
        InitScene::optionsflag = false;
        MenuButtons::optionsflag = false;
        Time::setTimeScale(1);
        w = std::make_unique<Quarn::Test::TestWorld>();
    }
    void TearDown() override {
        // The world goes first, so no scene is alive while the services and the static state are
        // cleared.
        w.reset();
        services.reset();
        PersistantData::reset();
        RunData::reset();
        Time::setTimeScale(1);
        LeftHandedToggle::lefthanded = false;
        EventLog::keepInMemory(false);
        EventLog::clearMemory();
        Log::setEcho(true);
    }
    /// Writes the save file, then forgets the progress, as a new start of the app would.
    void startWith(const Progress& p) {
        if (p.file) {
            // Load() has to come first, because it provides the instance that is edited below.
            PersistantData::Load();
            auto& d = *PersistantData::instance;
            d.tutorialComplete = p.tutorial;
            d.powerups = p.powerups;
            for (auto& pair : d.levelData) {
                if (pair.key == p.beaten) pair.value.bossdefeated = true;
                // The comma joins both assignments into one statement, so the if covers the tries
                // too.
                if (pair.key == "Jungle") pair.value.highscore = p.jungleHighScore, pair.value.tries = p.jungleTries;
            }
            PersistantData::Save();
        }
        PersistantData::reset();
        // Drops the save event made just above, so that saves() counts only what the menu writes.
        EventLog::clearMemory();
    }
    // Counts the save events since the memory was last cleared.
    int saves() const {
        int n = 0;
        for (const auto& l : EventLog::lines()) n += l.find("\"type\":\"save\"") != std::string::npos;
        return n;
    }
    void openMenu(const char* json = kMenu) {
        w->loadScene(json, "Level_Select");
        // The frame lets the components start and apply the progress before a test looks at them.
        w->frame();
    }
    std::unique_ptr<Quarn::Test::TestWorld> w;
    std::unique_ptr<RecordingGameServices> services;
};

struct StartCase {
    const char* name;
    Progress progress;
    // When this is set, the two fields below are not checked, since the menu's objects are gone
    // with its scene.
    bool toTutorial;
    bool unlocksShown;
    const char* label;
};

class MenuStart : public Menu, public ::testing::WithParamInterface<StartCase> {};

TEST_P(MenuStart, GoesToTheTutorialOrShowsWhatBeatenBossesUnlock) {
    const StartCase& c = GetParam();
    startWith(c.progress);
    // As when coming from a paused level; the menu must set time running again.
    Time::setTimeScale(0);
    openMenu();
    if (c.toTutorial) {
        EXPECT_EQ(w->engine.activeScene().name(), "Tutorial");
        EXPECT_TRUE(Files::exists(PersistantData::gameDataFile())); // the defaults were written
        return;
    }
    EXPECT_EQ(w->engine.activeScene().name(), "Level_Select");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(w->find("Ad")->activeSelf(), c.unlocksShown);
    EXPECT_EQ(w->find("Counter")->activeSelf(), c.unlocksShown);
    EXPECT_EQ(w->component<UIText>("Label")->text, c.label);
}

// Any beaten boss brings up the ad button and the counter, but the label gets a score only when
// Jungle itself is beaten. A score of 40 without the boss therefore stays hidden, and beating
// Ocean leaves the label alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuStart,
    ::testing::Values(StartCase{"FirstStart", {false}, true, false, ""},
                      StartCase{"TutorialNotDone", {true, false}, true, false, ""},
                      StartCase{"NothingBeaten", {true, true}, false, false, "Jungle"},
                      StartCase{"NothingBeatenWithAHighScore", {true, true, "", 40}, false, false, "Jungle"},
                      StartCase{"AnotherLevelBeatenJungleScoreZero", {true, true, "Ocean", 0}, false, true, "Jungle"},
                      StartCase{"JungleBeatenWithAHighScore", {true, true, "Jungle", 57}, false, true, "Jungle\n High Score: 57"}),
    [](const ::testing::TestParamInfo<StartCase>& i) { return std::string(i.param.name); });

TEST_F(Menu, ThePowerupCounterFollowsTheCountEveryFrame) {
    startWith({true, true, "Jungle", 0, 0, 7});
    openMenu();
    EXPECT_EQ(w->component<UIText>("Count")->text, "7");
    PersistantData::setPowerUps(12);
    // The menu is not loaded again: one frame is enough for the new count to show.
    w->frame();
    EXPECT_EQ(w->component<UIText>("Count")->text, "12");
}

TEST_F(Menu, SignsInAndLogsTheAnswer) {
    startWith({});
    for (bool ok : {true, false}) {
        // The recorder must be in place before the menu opens, since the menu activates the
        // services and signs in while it starts. The answer is held back until answerAll().
        services = std::make_unique<RecordingGameServices>();
        LogCapture log;
        openMenu();
        ASSERT_EQ(services->callsOf(RecordingGameServices::Op::Activate).size(), 1u);
        ASSERT_EQ(services->callsOf(RecordingGameServices::Op::SignIn).size(), 1u);
        services->answerAll(ok);
        EXPECT_TRUE(log.contains(ok ? "Login Sucess" : "Login failed"));
        EXPECT_FALSE(log.contains(ok ? "Login failed" : "Login Sucess"));
        // Destroyed here because a plain reassignment in the next round would build the new
        // recorder while the old one still exists.
        services.reset();
    }
}

// Pickups and spent powerups change the count without a save; coming back to the menu
// (which reads the file again) keeps them.
TEST_F(Menu, ProgressLoadedInThisRunIsWrittenBeforeTheMenuReadsTheFile) {
    startWith({true, true, "Jungle", 0, 0, 12});
    PersistantData::Load();
    PersistantData::setPowerUps(13); // a pickup, not saved
    // Only the menu's own save may be counted below.
    EventLog::clearMemory();
    openMenu();
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(PersistantData::PowerUps(), 13);
    // Forgetting the progress forces Load() to go to the file; otherwise the 13 could come from
    // memory.
    PersistantData::reset();
    PersistantData::Load();
    EXPECT_EQ(PersistantData::PowerUps(), 13) << "the file holds the pickup";
}

TEST_F(Menu, WithNothingLoadedYetTheFileIsReadAsItIs) {
    startWith({true, true, "", 0, 0, 4});
    openMenu();
    // With nothing in memory there is nothing newer than the file, so it must be read without a
    // save before it.
    EXPECT_EQ(saves(), 0);
    EXPECT_EQ(PersistantData::PowerUps(), 4);
}

struct CardCase {
    const char* name;
    Progress progress;
    // Exactly one of the three marks is expected in each case.
    bool fresh, played, beaten;
};

class Card : public Menu, public ::testing::WithParamInterface<CardCase> {};

TEST_P(Card, ShowsTheMarkOfTheLevelsState) {
    const CardCase& c = GetParam();
    startWith(c.progress);
    // New starts hidden and the other two shown, the reverse of an untried level, so the card has
    // to switch marks off as well as on.
    openMenu(R"({"objects":[
        {"name":"Menu","components":[{"type":"LevelSelect"}]},
        {"name":"Card","components":[{"type":"LevelCard","level":"Jungle","fresh":"@new","played":"@played","beaten":"@beaten"}]},
        {"name":"New","id":"new","active":false},{"name":"Played","id":"played"},{"name":"Beaten","id":"beaten"}]})");
    EXPECT_EQ(w->find("New")->activeSelf(), c.fresh);
    EXPECT_EQ(w->find("Played")->activeSelf(), c.played);
    EXPECT_EQ(w->find("Beaten")->activeSelf(), c.beaten);
}

// Beaten wins over tried: the third case has 3 tries and still shows only the beaten mark.
// Progress in Ocean does not touch the Jungle card.
INSTANTIATE_TEST_SUITE_P(Cases, Card,
                         ::testing::Values(CardCase{"New", {true, true}, true, false, false},
                                           CardCase{"Tried", {true, true, "", 0, 3}, false, true, false},
                                           CardCase{"Beaten", {true, true, "Jungle", 0, 3}, false, false, true},
                                           CardCase{"AnotherLevelBeaten", {true, true, "Ocean", 0, 0}, true, false, false}),
                         [](const ::testing::TestParamInfo<CardCase>& i) { return std::string(i.param.name); });

// The shipped menu, pressed as a player would.
class ShippedMenu : public Menu {
protected:
    void open(const Progress& p) {
        startWith(p);
        w->engine.loadBuildList();
        w->engine.loadSceneNow("Level_Select");
        w->frame();
        ASSERT_EQ(w->engine.activeScene().name(), "Level_Select");
    }
    // Goes through the checks a player's finger would: the object exists, has a button and is
    // visible. A failed assert leaves only this helper, so the test itself carries on after it.
    void press(const std::string& object) {
        SceneObject* o = w->find(object);
        ASSERT_NE(o, nullptr) << object;
        auto* b = o->getComponent<UIButton>();
        ASSERT_NE(b, nullptr) << object;
        ASSERT_TRUE(b->shown()) << object;
        b->press();
    }
    bool shown(const std::string& object) { return w->find(object)->activeInHierarchy(); }
};

TEST_F(ShippedMenu, TheSettingsPanelOpensAndClosesAndHoldsTheSliders) {
    open({});
    EXPECT_FALSE(shown("SettingsPanel"));
    press("Settings Button");
    EXPECT_TRUE(shown("SettingsPanel"));
    EXPECT_TRUE(MenuButtons::optionsflag);
    EXPECT_TRUE(shown("MusicSlider"));
    EXPECT_TRUE(shown("SfxSlider"));
    EXPECT_TRUE(shown("LeftHanded"));
    press("Done");
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_FALSE(MenuButtons::optionsflag);
}

TEST_F(ShippedMenu, TheHandsHintFollowsTheLeftHandedToggle) {
    open({});
    press("Settings Button");
    EXPECT_TRUE(shown("HandsRight"));
    EXPECT_FALSE(shown("HandsLeft"));
    // The static flag changes in the same call, while the hint catches up on the next frame.
    w->find("LeftHanded")->getComponent<UIToggle>()->setIsOn(true);
    EXPECT_TRUE(LeftHandedToggle::lefthanded);
    w->frame();
    EXPECT_FALSE(shown("HandsRight"));
    EXPECT_TRUE(shown("HandsLeft"));
}

TEST_F(ShippedMenu, AnUnbeatenJungleStartsANormalRunAtOnce) {
    open({});
    EXPECT_FALSE(shown("Watch Ad"));
    press("Jungle Card");
    EXPECT_FALSE(shown("JungleModes"));
    // The press only asks for the level; the scene changes on the following frame.
    w->frame();
    EXPECT_EQ(w->engine.activeScene().name(), "Jungle");
    EXPECT_TRUE(RunData::HasRun());
    EXPECT_FALSE(RunData::GetEndless());
}

TEST_F(ShippedMenu, ABeatenJungleOpensItsModePanelWhoseButtonsStartTheirRuns) {
    for (bool endless : {false, true}) {
        SCOPED_TRACE(endless ? "endless" : "normal");
        RunData::reset();
        // The second round reuses the same test, so the run and the flag of the first are cleared
        // by hand.
        InitScene::optionsflag = false;
        open({true, true, "Jungle", 300});
        EXPECT_TRUE(shown("Watch Ad"));
        EXPECT_EQ(w->find("Jungle Label")->getComponent<UIText>()->text, "Jungle\n High Score: 300");
        // A frame between presses, as between a player's taps: a panel's buttons start once it shows.
        press("Jungle Card");
        w->frame();
        EXPECT_TRUE(shown("JungleModes"));
        // Closed and opened again first, so that the mode is picked from a panel that has already
        // been dismissed once.
        press("Back");
        w->frame();
        EXPECT_FALSE(shown("JungleModes"));
        press("Jungle Card");
        w->frame();
        press(endless ? "Endless" : "Normal");
        // Starting a run must also clear the flag, or it would still be set when the menu comes
        // back, since it is static.
        EXPECT_FALSE(InitScene::optionsflag);
        w->frame();
        EXPECT_EQ(w->engine.activeScene().name(), "Jungle");
        EXPECT_EQ(RunData::GetEndless(), endless);
    }
}

TEST_F(ShippedMenu, TheQuitButtonAsksTheAppToClose) {
    open({});
    EXPECT_FALSE(w->engine.quitRequested());
    press("Quit");
    // Quitting only raises a request, so the test program itself keeps running.
    EXPECT_TRUE(w->engine.quitRequested());
}

TEST_F(ShippedMenu, TheJungleDriftsPastBehindIt) {
    open({});
    SceneObject* cam = w->find("Main Camera");
    const float x0 = cam->position().x;
    w->frames(60);
    // One frame moves the camera 1.6 / 60, about 0.027, so the margin forgives being a single
    // frame off but not two.
    EXPECT_NEAR(cam->position().x - x0, 1.6f, 0.05f); // a second at 1.6 units per second
}

} // namespace
