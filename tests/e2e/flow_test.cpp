// The game from its first start: tutorial, menu, level; the menu's rewarded video; and what a
// player earned in a level surviving the way back to the menu.
#include "Run.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Quarn::E2E;

namespace {

std::string freshDir(const std::string& name) {
    auto d = tempPath(name);
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

std::string script(const std::string& name, const std::string& json) {
    const std::string path = tempPath(name + ".json");
    std::ofstream(path) << json;
    return path;
}

/// The scenes loaded, in order, from an event log.
std::vector<std::string> sceneLoads(const std::string& events) {
    std::vector<std::string> out;
    std::istringstream in(events);
    for (std::string line; std::getline(in, line);)
        if (line.find("\"type\":\"scene_load\"") != std::string::npos) {
            const auto p = line.find("\"scene\":\"") + 9;
            out.push_back(line.substr(p, line.find('"', p) - p));
        }
    return out;
}

#ifdef QUARN_SAVE_BINARY
std::string showSave(const std::string& dataDir) {
    Result r = run(QUARN_SAVE_BINARY, "show '" + dataDir + "/quarndata.dat'");
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}
#endif

// With no --scene the game starts at build index 0; a new player goes through the tutorial to
// the menu and from there into the Jungle.
TEST(FirstStart, TheBotGoesFromTheTutorialThroughTheMenuIntoTheJungle) {
    const std::string data = freshDir("first-start");
    const std::string events = tempPath("first-start.jsonl");
    Result r = quarn("--headless --bot --seconds 240 --events '" + events + "' --data-dir '" + data + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string ev = readFile(events);
    // In the Jungle the bot may get as far as its boss and beyond (the unlock scene): the way in is what counts.
    auto loads = sceneLoads(ev);
    if (loads.size() > 4) loads.resize(4);
    EXPECT_EQ(loads, (std::vector<std::string>{"Level_Select", "Tutorial", "Level_Select", "Jungle"})) << ev;
    EXPECT_NE(ev.find("\"type\":\"tutorial_prompt\",\"prompt\":\"EndPrompt\",\"end\":true"), std::string::npos) << ev;
    EXPECT_NE(ev.find("\"id\":\"achievement_completed_tutorial\""), std::string::npos);
#ifdef QUARN_SAVE_BINARY
    EXPECT_NE(showSave(data).find("\"tutorialComplete\": true"), std::string::npos);
#endif
}

TEST(FirstStart, AWindowStartsAtTheMenuToo) {
    const std::string data = freshDir("first-window");
    Result r = quarn("--bot --seconds 2 --data-dir '" + data + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("quarn:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Login Sucess"), std::string::npos) << "the menu signed in: " << r.err;
#ifdef QUARN_SAVE_BINARY
    EXPECT_NE(showSave(data).find("\"tutorialComplete\": false"), std::string::npos) << "the menu made the progress";
#endif
}

struct AdCase {
    const char* mode;
    int powerups;
    const char* log;
};

class MenuAd : public ::testing::TestWithParam<AdCase> {};

// played.dat: the Jungle's boss beaten, the tutorial done, 12 powerups.
TEST_P(MenuAd, AFinishedVideoAddsFivePowerupsAndSaves) {
    const AdCase& c = GetParam();
    const std::string data = freshDir(std::string("menu-ad-") + c.mode);
    std::filesystem::copy_file(std::string(QUARN_SAVE_FIXTURES) + "/played.dat", data + "/quarndata.dat");
    // The video button's centre on a 1280 x 720 screen (lower right, 296 x 82, 28 and 34 in).
    const std::string tap = script("menu-ad", R"([{"t": 1.5, "touch": [1104, 75]}])");
    const std::string events = tempPath(std::string("menu-ad-") + c.mode + ".jsonl");
    Result r = quarn(std::string("--headless --seconds 3 --ads ") + c.mode + " --input '" + tap + "' --events '" + events +
                     "' --data-dir '" + data + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string ev = readFile(events);
    EXPECT_EQ(sceneLoads(ev), (std::vector<std::string>{"Level_Select"}));
    EXPECT_NE(ev.find("\"type\":\"ad_show\""), std::string::npos) << ev;
    if (c.log) {
        EXPECT_NE(ev.find(c.log), std::string::npos) << ev;
    }
    const auto result = ev.find("\"type\":\"ad_result\"");
    ASSERT_NE(result, std::string::npos) << ev;
    EXPECT_EQ(ev.find("\"type\":\"save\"", result) != std::string::npos, c.powerups == 17) << "saved right after the reward";
#ifdef QUARN_SAVE_BINARY
    EXPECT_NE(showSave(data).find("\"powerups\": " + std::to_string(c.powerups)), std::string::npos);
#endif
}

INSTANTIATE_TEST_SUITE_P(Modes, MenuAd,
                         ::testing::Values(AdCase{"finish", 17, nullptr},
                                           AdCase{"skip", 12, "The ad was skipped before reaching the end."},
                                           AdCase{"fail", 12, "The ad failed to be shown."}));

// A short level named "Jungle" (tests/e2e/data/scenes/PickupRun.json) beside the real menu:
// the runner takes a powerup pickup, which changes the count without a save, and the player
// leaves for the menu by the pause panel or by the death panel.
std::string pickupAssets() {
    const std::string dir = tempPath("pickup-assets");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/scenes");
    for (const auto& e : std::filesystem::directory_iterator(QUARN_ASSETS))
        if (e.path().filename() != "scenes") std::filesystem::create_symlink(e.path(), dir + "/" + e.path().filename().string());
    for (const char* s : {"Level_Select", "Tutorial"})
        std::filesystem::create_symlink(std::string(QUARN_ASSETS) + "/scenes/" + s + ".json", dir + "/scenes/" + s + ".json");
    std::filesystem::copy_file(std::string(QUARN_E2E_DATA) + "/scenes/PickupRun.json", dir + "/scenes/Jungle.json");
    return dir;
}

struct LeaveCase {
    const char* name;
    const char* input;  ///< the start tap, then the way out (the Menu button is at the screen's centre)
    double seconds;
};

class LeaveForTheMenu : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(LeaveForTheMenu, KeepsThePickupsOfTheLevel) {
    const LeaveCase& c = GetParam();
    static const std::string assets = pickupAssets();
    const std::string data = freshDir(std::string("leave-") + c.name);
    std::filesystem::copy_file(std::string(QUARN_SAVE_FIXTURES) + "/played.dat", data + "/quarndata.dat");
    const std::string events = tempPath(std::string("leave-") + c.name + ".jsonl");
    Result r = quarn("--headless --assets '" + assets + "' --scene Jungle --seconds " + std::to_string(c.seconds) + " --input '" +
                     script(std::string("leave-") + c.name, c.input) + "' --events '" + events + "' --data-dir '" + data + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string ev = readFile(events);
    EXPECT_NE(ev.find("\"type\":\"pickup\",\"kind\":\"powerup\",\"powerups\":13"), std::string::npos) << ev;
    EXPECT_EQ(sceneLoads(ev), (std::vector<std::string>{"Jungle", "Level_Select"})) << ev;
#ifdef QUARN_SAVE_BINARY
    EXPECT_NE(showSave(data).find("\"powerups\": 13"), std::string::npos);
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeaveForTheMenu,
    ::testing::Values(LeaveCase{"PausePanel", R"([{"t": 0.5, "touch": [640, 360]}, {"t": 1.8, "key": "Escape"}, {"t": 2.2, "touch": [640, 360]}])", 3},
                      LeaveCase{"DeathPanel", R"([{"t": 0.5, "touch": [640, 360]}, {"t": 7, "touch": [640, 360]}])", 8}),
    [](const ::testing::TestParamInfo<LeaveCase>& i) { return std::string(i.param.name); });

} // namespace
