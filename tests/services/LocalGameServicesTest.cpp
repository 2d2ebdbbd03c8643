// The local game-services client: sign-in answers a frame later, reports
// kept in the data folder across a restart, incremental achievements that
// complete at their total, lost reports while signed out, a damaged file, and
// its screens.
#include "persistence/PersistantData.h"
#include "platform/Data.h"
#include "platform/Files.h"
#include "platform/Time.h"
#include "platform/gfx/Gui.h"
#include "platform/services/GameServices.h"
#include "run/LevelManager.h"
#include "services/Cheevo.h"
#include "services/ProjectQuarn.h"
#include "tests/services/ServicesWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Quarn {
namespace {

using Engine::LocalGameServices;
using State = LocalGameServices::AchievementState;

// Drives the local client frame by frame: a test makes a call, runs a frame so that answers arrive
// and progress is written, then reads the client's state, the progress file or the recorded
// events. The client is a single shared instance, so tests that change its answer delay, sign-in
// outcome or asset folder put them back. restart() drops sign-in and activation and makes the
// client go back to what the file holds.
class LocalServices : public ::testing::Test {
protected:
    LocalGameServices& client = LocalGameServices::instance();
    ::Quarn::Test::ServicesWorld sw;

    // The order is fixed: activate, ask, then run a frame, because the answer never comes inside
    // the call. A failed ASSERT in a helper returns from the helper only, so the calling test goes
    // on.
    void signIn() {
        client.activate();
        client.authenticate({});
        sw.world.frame();
        ASSERT_TRUE(client.isSignedIn());
    }
    /// The steps the progress file holds for an achievement (written at the end of a frame).
    long long stepsInFile(const std::string& id) {
        // Without this frame the file would be missing or would still hold the previous values.
        sw.world.frame();
        const Engine::Data d = Engine::Data::loadJsonFile(LocalGameServices::progressFile());
        // Each find result is dereferenced at once, so the id must be in the file. Achievements
        // without progress are expected there too, with 0 steps.
        return d.find("achievements")->find(id)->find("steps")->asInt();
    }
    static void writeFile(const std::string& text) {
        // Binary mode keeps the bytes exact for the later comparison with the kept copy. The
        // temporary stream closes at the end of the statement, so the text is on disk before the
        // client reads it.
        std::ofstream(LocalGameServices::progressFile(), std::ios::binary) << text;
    }
    static std::string readFile(const std::string& path) {
        std::string text, error;
        // EXPECT is used because GoogleTest's ASSERT macros work only in functions that return
        // void.
        EXPECT_TRUE(Engine::Files::readText(path, text, error)) << error;
        return text;
    }
};

TEST_F(LocalServices, SignInAnswerArrivesOnALaterFrame) {
    client.activate();
    std::vector<bool> answers;
    client.authenticate([&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty()) << "no answer inside the call";
    EXPECT_FALSE(client.isSignedIn());
    sw.world.frame();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(client.isSignedIn());
    // Extra frames would expose a callback that stayed queued after its answer.
    sw.world.frames(3);
    EXPECT_EQ(answers.size(), 1u) << "answered once";
    EXPECT_EQ(::Quarn::Test::ServicesWorld::events("sign_in").size(), 1u);
}

TEST_F(LocalServices, SignInAskedInAFrameIsAnsweredInTheNextAndTheDelayCanGrow) {
    std::vector<long long> answeredAt;
    client.activate();
    // The delay counts frames: a sign-in asked in frame N is answered in frame N + 3, so two
    // frames pass in silence and the third brings the answer.
    client.setAnswerDelay(3);
    sw.world.frame();
    const long long asked = Engine::Time::frameCount();
    client.authenticate([&](bool) { answeredAt.push_back(Engine::Time::frameCount()); });
    sw.world.frames(2);
    EXPECT_TRUE(answeredAt.empty());
    sw.world.frame();
    EXPECT_EQ(answeredAt, std::vector<long long>{asked + 3});
    // Back to one frame, which signIn() and the other tests rely on.
    client.setAnswerDelay(1);
}

TEST_F(LocalServices, SignInFailsWithoutActivationOrWhenDeclined) {
    std::vector<bool> answers;
    // There is no activate() before this call, and the refusal still arrives a frame later like a
    // success would.
    client.authenticate([&](bool ok) { answers.push_back(ok); });
    sw.world.frame();
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(client.isSignedIn());

    client.activate();
    client.setSignInSucceeds(false);
    client.authenticate([&](bool ok) { answers.push_back(ok); });
    sw.world.frame();
    // Restored after the frame that delivers the answer, so the refusal holds whether the outcome
    // is fixed at the call or at the answer.
    client.setSignInSucceeds(true);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_FALSE(client.isSignedIn());
}

TEST_F(LocalServices, ReportsWhileSignedOutAreLost) {
    std::vector<bool> answers;
    auto note = [&](bool ok) { answers.push_back(ok); };
    client.activate();
    client.authenticate({});
    // Asked but not yet answered: still signed out.
    client.incrementAchievement(ProjectQuarn::achievement_charge, 2, note);
    client.reportProgress(ProjectQuarn::achievement_arachnophobia, 100, note);
    client.reportScore(ProjectQuarn::leaderboard_jungle, 50, note);
    // Refusals are queued as well; a caller never gets its answer before the report call returns.
    EXPECT_TRUE(answers.empty());
    sw.world.frame();
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(client.achievement(ProjectQuarn::achievement_charge), State{});
    EXPECT_EQ(client.achievement(ProjectQuarn::achievement_arachnophobia), State{});
    EXPECT_FALSE(client.bestScore(ProjectQuarn::leaderboard_jungle));
    // Refused reports change nothing, so the end of the frame has nothing to write.
    EXPECT_FALSE(Engine::Files::exists(LocalGameServices::progressFile()));
    // A refused report still leaves an event. at(0) throws if there is none, which fails the test
    // instead of reading past the end.
    EXPECT_NE(::Quarn::Test::ServicesWorld::events("achievement").at(0).find("\"accepted\":false"), std::string::npos);
}

TEST_F(LocalServices, IncrementalAchievementCompletesAtItsTotal) {
    signIn();
    const std::string id = ProjectQuarn::achievement_cut_them_down;
    // Taken from the catalogue so that the test survives a changed total. It must exceed 2 to make
    // total - 2 a real first step; with a total of 10 the steps go 8, 9, 10 and then stay at 10.
    const int total = client.findAchievement(id)->totalSteps;
    ASSERT_GT(total, 2);
    client.incrementAchievement(id, total - 2, {});
    EXPECT_EQ(client.achievement(id), (State{total - 2, false}));
    client.incrementAchievement(id, 1, {});
    EXPECT_EQ(client.achievement(id), (State{total - 1, false}));
    EXPECT_TRUE(::Quarn::Test::ServicesWorld::events("achievement_unlocked").empty());
    client.incrementAchievement(id, 1, {});
    EXPECT_EQ(client.achievement(id), (State{total, true}));
    client.incrementAchievement(id, 5, {});
    EXPECT_EQ(client.achievement(id), (State{total, true})) << "no steps beyond the total";
    // The five steps reported after completion must not announce the unlock a second time.
    EXPECT_EQ(::Quarn::Test::ServicesWorld::events("achievement_unlocked").size(), 1u);
    // The reports of a frame are written together at its end.
    EXPECT_FALSE(Engine::Files::exists(LocalGameServices::progressFile()));
    EXPECT_EQ(stepsInFile(id), total);
}

TEST_F(LocalServices, RejectsWhatTheCatalogueDoesNotAllow) {
    signIn();
    std::vector<bool> answers;
    auto note = [&](bool ok) { answers.push_back(ok); };
    client.incrementAchievement("achievement_nothing", 1, note);                        // unknown
    client.incrementAchievement(ProjectQuarn::achievement_xerophobia, 1, note);        // a one-off
    client.incrementAchievement(ProjectQuarn::achievement_rush, -3, note);             // negative
    client.reportProgress("Achievement_Rush", 100, note);                               // case differs
    client.reportScore("leaderboard_tutorial", 10, note);                               // unknown board
    client.incrementAchievement(ProjectQuarn::achievement_rush, 0, note);              // nothing, but taken
    sw.world.frame();
    // Answers come in call order, so the single true belongs to the increment of 0. It has to be
    // accepted because the kill report sends zero counts for kinds that were present but not
    // killed.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, false, false, true}));
    // Neither the refused -3 nor the accepted 0 moved the steps.
    EXPECT_EQ(client.achievement(ProjectQuarn::achievement_rush), State{});
}

TEST_F(LocalServices, ProgressAndScoresSurviveARestart) {
    signIn();
    client.incrementAchievement(ProjectQuarn::achievement_charge, 4, {});
    client.reportProgress(ProjectQuarn::achievement_hydrophobia, 100, {});
    client.reportProgress(ProjectQuarn::achievement_completed_tutorial, 50, {}); // not complete
    client.reportScore(ProjectQuarn::leaderboard_ocean, 300, {});
    client.reportScore(ProjectQuarn::leaderboard_ocean, 200, {}); // lower: the best stays
    EXPECT_EQ(client.bestScore(ProjectQuarn::leaderboard_ocean), 300);

    // No frame has run since the reports, so restart itself must write what is pending before it
    // drops the state.
    client.restart();
    EXPECT_FALSE(client.isSignedIn());
    EXPECT_FALSE(client.isActivated());
    EXPECT_EQ(client.achievement(ProjectQuarn::achievement_charge), (State{4, false}));
    // A one-off has no steps to count: 100 percent unlocks it with steps at 0, while the 50
    // percent report below leaves no trace.
    EXPECT_EQ(client.achievement(ProjectQuarn::achievement_hydrophobia), (State{0, true}));
    EXPECT_EQ(client.achievement(ProjectQuarn::achievement_completed_tutorial), State{});
    EXPECT_EQ(client.bestScore(ProjectQuarn::leaderboard_ocean), 300);

    // After signing in again the steps go on from what was kept.
    signIn();
    client.incrementAchievement(ProjectQuarn::achievement_charge, 3, {});
    client.restart();
    // 4 kept steps plus 3 new ones; losing the kept value would give 3.
    EXPECT_EQ(client.achievement(ProjectQuarn::achievement_charge), (State{7, false}));
    // The temporary file used for writing must not be left beside the real one.
    EXPECT_FALSE(Engine::Files::exists(LocalGameServices::progressFile() + ".tmp"));
}

TEST_F(LocalServices, ProgressReportOfAnIncrementalAchievementIsAPercentageOfItsTotal) {
    signIn();
    const std::string id = ProjectQuarn::achievement_battlestations;
    const int total = client.findAchievement(id)->totalSteps;
    client.reportProgress(id, 50, {});
    // Half the total in integer division, so an odd total such as 25 would give 12.
    EXPECT_EQ(client.achievement(id), (State{total / 2, false}));
    // 10 percent lies below the steps already held, and a lower report is ignored instead of
    // taking progress away.
    client.reportProgress(id, 10, {}); // never goes back
    EXPECT_EQ(client.achievement(id), (State{total / 2, false}));
    client.reportProgress(id, 100, {});
    EXPECT_EQ(client.achievement(id), (State{total, true}));
}

TEST_F(LocalServices, DamagedFileIsLoggedKeptAndReplacedByDefaults) {
    struct Case {
        const char* name;
        std::string text;
        const char* place; // in the log line
    };
    // The cases cover text the parser refuses and valid JSON of the wrong shape. 1e400 is beyond
    // the range of a double, and 50000 open brackets pass the nesting limit of 256. For a wrong
    // value the log has to give its path, such as achievements.achievement_charge.steps.
    const std::vector<Case> cases = {
        {"number too large", R"({"leaderboards":{"leaderboard_jungle":1e400}})", "number out of range"},
        {"nested too deep", std::string(50000, '['), "nested deeper than 256 levels"},
        {"not JSON", "{\"achievements\": {", "not valid JSON"},
        {"wrong steps", R"({"achievements": {"achievement_charge": {"steps": "many"}}})", "achievements.achievement_charge.steps"},
        {"negative steps", R"({"achievements": {"achievement_charge": {"steps": -1}}})", "achievements.achievement_charge.steps"},
        {"wrong unlocked", R"({"achievements": {"achievement_charge": {"unlocked": 1}}})", "achievements.achievement_charge.unlocked"},
        {"wrong score", R"({"leaderboards": {"leaderboard_jungle": 1.5}})", "leaderboards.leaderboard_jungle"},
        {"not an object", "[1, 2]", "expected an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restart comes before the write because it may save pending progress over the new text.
        // The file is read at the next query, not in restart, so the damaged text is still picked
        // up.
        client.restart();
        // Clears the copies numbered 1 to 9 left by earlier cases, so that this case's copy gets
        // the name ending in .bad-1.
        for (int i = 1; i < 10; ++i) std::filesystem::remove(LocalGameServices::progressFile() + ".bad-" + std::to_string(i));
        writeFile(c.text);
        Engine::LogCapture log;
        // This query triggers the load, so the log capture has to exist before it.
        EXPECT_EQ(client.achievement(ProjectQuarn::achievement_charge), State{});
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(LocalGameServices::progressFile()), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.place), std::string::npos) << log.lines()[0];
        EXPECT_EQ(readFile(LocalGameServices::progressFile() + ".bad-1"), c.text) << "the damaged file is kept";
        EXPECT_EQ(stepsInFile(ProjectQuarn::achievement_charge), 0) << "replaced by defaults";
    }
    // A sound file after that is read without complaint, and steps beyond a total are capped.
    client.restart();
    // 999 steps are cut to the total and count as complete, provided the catalogue's total is no
    // higher. achievement_gone has no total to reach, so its 2 steps stay as they are and locked.
    writeFile(R"({"achievements": {"achievement_charge": {"steps": 999}, "achievement_gone": {"steps": 2}}, "leaderboards": {}})");
    Engine::LogCapture log;
    const int total = client.findAchievement(ProjectQuarn::achievement_charge)->totalSteps;
    EXPECT_EQ(client.achievement(ProjectQuarn::achievement_charge), (State{total, true}));
    EXPECT_EQ(client.achievement("achievement_gone"), (State{2, false})) << "entries the catalogue lost are kept";
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(LocalServices, BadCatalogueIsLoggedOnceAndReportsAreRejected) {
    ::Quarn::Test::TempDir assets;
    std::filesystem::create_directories(assets.path() + "/services");
    // The id "a" appears twice, and this rejects the whole catalogue: even the first entry, valid
    // on its own, is unknown to the reports below.
    std::ofstream(assets.path() + "/services/achievements.json")
        << R"({"achievements": [{"id": "a", "steps": 3}, {"id": "a"}], "leaderboards": []})";
    const std::string before = Engine::Files::assetDir();
    Engine::Files::setAssetDir(assets.path());
    // Makes the client forget the catalogue it has loaded, so the next use reads the one in the
    // temporary folder.
    client.restart();
    Engine::LogCapture log;
    signIn();
    std::vector<bool> answers;
    client.incrementAchievement("a", 1, [&](bool ok) { answers.push_back(ok); });
    client.incrementAchievement("a", 1, [&](bool ok) { answers.push_back(ok); });
    sw.world.frame();
    // Put back before the checks, so a failing ASSERT cannot leave later tests with the temporary
    // folder.
    Engine::Files::setAssetDir(before);
    client.restart();
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    // Two reports but one log line: the failed load is remembered and not tried again for each
    // report. The index in achievements[1].id counts from zero and points at the duplicate.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("assets/services/achievements.json: achievements[1].id"), std::string::npos)
        << log.lines()[0];
}

// A damaged progress file does not stop the level end: the run's progress is still saved.
TEST_F(LocalServices, LevelEndWithADamagedFileStillSavesTheRun) {
    writeFile(R"({"leaderboards":{"leaderboard_jungle":1e400}})");
    client.restart();
    sw.world.loadScene(R"({"objects": [
        {"name": "Services", "components": [{"type": "Cheevo"}]},
        {"name": "Manager", "components": [{"type": "LevelManager", "LevelID": "Jungle", "BossLocation": 100, "enemies": ["Drone"]}]}]})",
                       "Jungle");
    PersistantData::Load();
    // Starts the run before the frames in which LevelManager registers its enemies, because a new
    // run clears the kill tally.
    RunData::NewRun(false);
    sw.world.frames(2);
    RunData::IncrimentKillTally("Drone");
    const int tries = PersistantData::levelTries("Jungle");
    EXPECT_NO_THROW(sw.world.component<LevelManager>("Manager")->levelend(""));
    // Drops the values in memory and loads again, so the count below can only come from what
    // levelend saved.
    PersistantData::reset();
    PersistantData::Load();
    EXPECT_EQ(PersistantData::levelTries("Jungle"), tries + 1) << "the level end was saved";
    // Progress starts from the defaults that replaced the damaged file, so the single Drone kill
    // gives exactly 1.
    EXPECT_EQ(stepsInFile(ProjectQuarn::achievement_charge), 1);
}

TEST_F(LocalServices, LevelEndReportsTheRunsKillsIntoTheFile) {
    sw.world.loadScene(R"({"objects": [
        {"name": "Services", "components": [{"type": "Cheevo"}]},
        {"name": "Manager", "components": [{"type": "LevelManager", "LevelID": "Jungle", "BossLocation": 100,
                                             "enemies": ["RoboJack", "Drone", "Heavy"]}]}]})",
                       "Jungle");
    RunData::NewRun(false);
    sw.world.frames(2); // Cheevo signs in on start; the answer comes a frame later
    ASSERT_TRUE(client.isSignedIn());
    for (int i = 0; i < 3; ++i) RunData::IncrimentKillTally("RoboJack");
    RunData::IncrimentKillTally("Drone");
    sw.world.component<LevelManager>("Manager")->levelend("");
    // One kind's kills go in full to both of its achievements: 3 RoboJack kills give 3 and 3, not
    // a share each.
    EXPECT_EQ(stepsInFile(ProjectQuarn::achievement_cut_them_down), 3);
    EXPECT_EQ(stepsInFile(ProjectQuarn::achievement_clear_cutting), 3);
    EXPECT_EQ(stepsInFile(ProjectQuarn::achievement_charge), 1);
    EXPECT_EQ(stepsInFile(ProjectQuarn::achievement_rush), 1);
    EXPECT_EQ(stepsInFile(ProjectQuarn::achievement_hotel_down), 0); // registered, no kills: +0
    // Three registered kinds with two achievements each make six reports, Heavy's two zero
    // increments included.
    EXPECT_EQ(::Quarn::Test::ServicesWorld::events("achievement").size(), 6u);
}

TEST_F(LocalServices, HighScoreUnlocksItsAchievementAndFillsTheLeaderboard) {
    signIn();
    // A static call that needs no Cheevo component in the scene; it reaches the local client as
    // the current service.
    Cheevo::ReportHighScore("Desert", 420);
    EXPECT_TRUE(client.achievement(ProjectQuarn::achievement_post_a_high_score).unlocked);
    EXPECT_EQ(client.bestScore(ProjectQuarn::leaderboard_desert), 420);
    EXPECT_FALSE(client.bestScore(ProjectQuarn::leaderboard_jungle));
}

// Looks through the current drawing commands for an exact text, so "77" does not match "177". Run
// a frame after a change before calling it, or it sees the previous picture.
bool drewText(const std::string& text) {
    for (const auto& c : Engine::GuiModule::current()->commands())
        if (c.kind == Engine::GuiCommand::Kind::Text && c.text == text) return true;
    return false;
}

TEST_F(LocalServices, ScreensDrawOverTheGameUntilClosed) {
    signIn();
    client.reportScore(ProjectQuarn::leaderboard_jungle, 77, {});
    Engine::GameServices::current().showLeaderboardUI();
    sw.world.frame();
    EXPECT_EQ(client.openScreen(), LocalGameServices::ScreenKind::Leaderboard);
    EXPECT_TRUE(drewText("Leaderboards"));
    EXPECT_TRUE(drewText("77"));
    // Boards without a score are listed as well, with this text in place of a number.
    EXPECT_TRUE(drewText("No score yet"));

    // Called with the leaderboard still open: the achievements screen must show without closing
    // the other one first.
    Engine::GameServices::current().showAchievementsUI();
    sw.world.frame();
    EXPECT_TRUE(drewText("Achievements"));
    EXPECT_TRUE(drewText("Cut Them Down"));
    EXPECT_TRUE(drewText("0 / " + std::to_string(client.findAchievement(ProjectQuarn::achievement_cut_them_down)->totalSteps)));

    // A tap on the close button (top-right) closes it.
    const int w = Engine::Screen::width(), h = Engine::Screen::height();
    // These fractions have to follow the client's layout and its integer division, so a moved
    // button needs new ones here. At 1920 by 1080, x is 1920 - 96 - 137 = 1687 and yTop is 32 + 48
    // = 80.
    const float x = static_cast<float>(w - w / 20 - w / 14);
    const float yTop = static_cast<float>(h * 3 / 100 + h * 9 / 200);
    // Touch positions count from the bottom edge while yTop counts from the top, so 80 becomes
    // 1000 on a screen 1080 high.
    sw.world.queueTouch(x, static_cast<float>(h) - yTop);
    sw.world.frames(2);
    EXPECT_EQ(client.openScreen(), LocalGameServices::ScreenKind::None);
    // One more frame redraws without the screen; the commands from the frame that handled the tap
    // could still contain its text.
    sw.world.frame();
    EXPECT_FALSE(drewText("Achievements"));
}

} // namespace
} // namespace Quarn
