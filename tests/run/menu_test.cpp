// Scene-flow buttons and the frame-time overlay.
#include "persistence/PersistantData.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "run/FPSDisplay.h"
#include "run/InitScene.h"
#include "run/RunData.h"
#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Quarn;
using namespace Quarn::Engine;

namespace {

// Builds a small menu scene, clicks its buttons by calling onClick directly, then reads the
// outcome from RunData, the panel and the static optionsflag values. The scene name is a parameter
// because the same button acts differently in Level_Select, a level, the tutorial and elsewhere.
// RunData and the flags are static, so they outlive a second load within a test, while the panel
// is rebuilt inactive.
class MenuFlow : public ::testing::Test {
protected:
    void SetUp() override {
        PersistantData::Load(); // defaults: no boss beaten
    }
    void load(const std::string& sceneName) {
        w.loadScene(R"({"objects":[
            {"name":"Panel","id":"panel","active":false},
            {"name":"Start","components":[{"type":"InitScene","level":"Jungle","endless":true,"gamemenu":"@panel"}]},
            {"name":"InPanel","components":[{"type":"InitScene","level":"Jungle","inPanel":true,"endless":false,"gamemenu":"@panel"}]},
            {"name":"Menu","components":[{"type":"MenuButtons","gamemenu":"@panel"}]}]})",
                    sceneName);
        w.frame();
    }
    InitScene* button(const char* n) { return w.component<InitScene>(n); }
    SceneObject* panel() { return w.find("Panel"); }
    Quarn::Test::TestWorld w;
};

TEST_F(MenuFlow, AnUnbeatenLevelStartsAtOnceWithTheButtonsEndlessChoice) {
    load("Level_Select");
    button("Start")->onClick();
    EXPECT_TRUE(RunData::GetEndless());
    EXPECT_FALSE(panel()->activeSelf());
}

TEST_F(MenuFlow, ABeatenLevelsButtonOpensAndClosesItsPanelAndPanelButtonsFlipTheSharedFlag) {
    // Uses the same name as the buttons' level field; this is what turns Start's click from
    // starting a run into toggling the panel.
    PersistantData::DefeatBoss("Jungle");
    load("Level_Select");
    button("Start")->onClick();
    EXPECT_TRUE(panel()->activeSelf());
    // No run exists yet, so the run found after the InPanel click must have been started by that
    // click.
    EXPECT_FALSE(RunData::HasRun());
    button("Start")->onClick();
    EXPECT_FALSE(panel()->activeSelf());
    // Open it again and start from the panel: the run starts and the flag flips back.
    button("Start")->onClick();
    button("InPanel")->onClick();
    EXPECT_TRUE(RunData::HasRun());
    // False is InPanel's own endless value; Start's is true and must not be the one used.
    EXPECT_FALSE(RunData::GetEndless());
    EXPECT_FALSE(InitScene::optionsflag);
    // Left open when a level starts, the flag stays true, so the next panel press hides.
    button("Start")->onClick();
    EXPECT_TRUE(InitScene::optionsflag);
    load("Level_Select");
    button("InPanel")->onClick();
    // The reloaded panel is inactive anyway, so the flag going from true to false is what shows
    // the press took the hiding branch.
    EXPECT_FALSE(InitScene::optionsflag);
    EXPECT_FALSE(panel()->activeSelf());
}

TEST_F(MenuFlow, ARestartInALevelKeepsTheEndlessFlagAndClearsTheRest) {
    RunData::NewRun(true);
    RunData::SetRespawned(true);
    RunData::SetScore(12);
    RunData::RegisterEnemy("Drone");
    RunData::IncrimentKillTally("Drone");
    load("Desert");
    button("Start")->onClick();
    EXPECT_TRUE(RunData::GetEndless());
    EXPECT_FALSE(RunData::GetRespawned());
    EXPECT_EQ(RunData::GetScore(), 0.0f);
    EXPECT_TRUE(RunData::ReturnKillTally().empty());
}

TEST_F(MenuFlow, TheTutorialLeavesTheRunAloneAndOtherScenesDoNothing) {
    RunData::NewRun(true);
    // The 5 is a marker: starting or restarting a run would set the score to 0.
    RunData::SetScore(5);
    load("Tutorial");
    button("Start")->onClick();
    EXPECT_EQ(RunData::GetScore(), 5.0f);
    load("Elsewhere");
    button("Start")->onClick();
    EXPECT_EQ(RunData::GetScore(), 5.0f);
}

TEST_F(MenuFlow, MenuButtonsToggleTheirOwnFlag) {
    load("Level_Select");
    w.component<MenuButtons>("Menu")->onClick();
    EXPECT_TRUE(panel()->activeSelf());
    EXPECT_TRUE(MenuButtons::optionsflag);
    // The two classes keep separate flags; with a shared one, a Menu click would change what the
    // next InitScene press does.
    EXPECT_FALSE(InitScene::optionsflag);
    w.component<MenuButtons>("Menu")->onClick();
    EXPECT_FALSE(panel()->activeSelf());
}

TEST(FPSDisplayText, SettlesOn60FramesASecond) {
    FPSDisplay d;
    // Each pass closes a tenth of the gap to 1/60 s, so 0.9^600 of the starting gap is left, which
    // is practically nothing. 1/60 s prints as 16.7 ms and its inverse as 60 fps.
    for (int i = 0; i < 600; ++i) d.deltaTime += (1.0f / 60.0f - d.deltaTime) * 0.1f;
    EXPECT_EQ(FPSDisplay::format(d.deltaTime), "16.7 ms (60 fps)");
    EXPECT_EQ(FPSDisplay::format(0.02f), "20.0 ms (50 fps)");
}

TEST(DebugScriptLog, LogsWhenDestroyed) {
    Quarn::Test::TestWorld w;
    w.loadScene(R"({"objects":[{"name":"HUD","components":[{"type":"DebugScript"}]}]})");
    w.frame();
    // Capturing starts after the scene's first frame, so lines from loading cannot satisfy the
    // check.
    LogCapture log;
    destroy(w.find("HUD"));
    w.frame();
    EXPECT_TRUE(log.contains("HUDCanvas is destroyed?"));
}

} // namespace
