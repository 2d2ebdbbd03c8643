// Powerups in runs of the real binary: the Jungle's selector and the shield
// with a beaten boss, Bullet Time's half speed, every unlocked powerup fired,
// and the unlock scene's return to build index 0.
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

std::vector<std::string> linesOf(const std::string& text, const std::string& what) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(what) != std::string::npos) out.push_back(line);
    return out;
}

double number(const std::string& line, const std::string& key) {
    const auto at = line.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::stod(line.substr(at + key.size() + 3));
}

std::string script(const std::string& name, const std::string& json) {
    const std::string path = tempPath(name + ".json");
    std::ofstream(path) << json;
    return path;
}

#ifdef QUARN_SAVE_BINARY
/// A data folder whose save file has these levels' bosses beaten and `powerups` units.
std::string savedProgress(const std::string& name, bool jungle, bool desert, bool ocean, int powerups = 12) {
    const std::string dir = freshDir(name);
    auto level = [](const char* key, bool beaten) {
        return std::string(R"({"key": ")") + key + R"(", "bossID": null, "bossdefeated": )" + (beaten ? "true" : "false") +
               R"(, "highscore": 0, "tries": 0})";
    };
    const std::string json = tempPath(name + "-save.json");
    std::ofstream(json) << R"({"levelData": [)" << level("Jungle", jungle) << ", " << level("Ocean", ocean) << ", "
                        << level("Desert", desert) << R"(], "tutorialComplete": true, "powerups": )" << powerups
                        << R"(, "version": 3})";
    Result w = run("/bin/sh", "-c \"'" + std::string(QUARN_SAVE_BINARY) + "' write '" + dir + "/quarndata.dat' < '" + json + "'\"");
    EXPECT_EQ(w.status, 0) << w.err;
    return dir;
}

// With the Jungle's boss beaten the selector is on the screen: a tap on it logs "Change" and picks
// the shield, which (fired by the bot) costs one unit each time and stops enemy shots. Without a
// beaten boss the same tap finds no button.
TEST(PowerupsInTheJungle, TheSelectorPicksTheShieldWhichSpendsOneUnitAndStopsEnemyShots) {
    // The tap on the button (upper right, below the health bar) as the bot taps to start.
    const std::string tap = script("selector-tap", R"([{"frame": 1, "touch": [1210, 550]}])");
    for (bool beaten : {false, true}) {
        SCOPED_TRACE(beaten ? "boss beaten" : "no boss beaten");
        const std::string data = savedProgress(std::string("shield-") + (beaten ? "b" : "n"), beaten, false, false);
        const std::string events = tempPath("shield.jsonl");
        Result r = quarn("--headless --scene Jungle --bot --seed 3 --seconds 60 --input '" + tap + "' --events '" + events +
                         "' --data-dir '" + data + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string ev = readFile(events);
        const auto changes = linesOf(ev, R"("type":"log","text":"Change")");
        const auto fired = linesOf(ev, R"("type":"powerup")");
        if (!beaten) {
            EXPECT_TRUE(changes.empty()) << ev;
            EXPECT_TRUE(fired.empty()) << ev;
            continue;
        }
        ASSERT_EQ(changes.size(), 1u) << ev; // the scripted tap; the bot keeps the choice it sees
        EXPECT_TRUE(linesOf(ev, R"("action":"select powerup")").empty()) << ev;
        ASSERT_FALSE(fired.empty()) << ev;
        int count = 12;
        std::istringstream in(ev);
        for (std::string line; std::getline(in, line);) {
            if (line.find("\"powerups\":") == std::string::npos) continue;
            const int n = static_cast<int>(number(line, "powerups"));
            if (line.find(R"("type":"powerup")") != std::string::npos) {
                EXPECT_NE(line.find(R"("name":"Shield")"), std::string::npos) << line;
                EXPECT_EQ(n, count - 1) << line;
            }
            count = n;
        }
        EXPECT_FALSE(linesOf(ev, R"("type":"shield_block")").empty()) << ev;
        // What was left is what the save file holds after the run.
        Result show = run(QUARN_SAVE_BINARY, "show '" + data + "/quarndata.dat'");
        EXPECT_NE(show.out.find("\"powerups\": " + std::to_string(count)), std::string::npos) << show.out;
    }
}

// Bullet Time halves the game's speed: its effect ends 10 s of game time and 20 s of real time
// after it was fired.
TEST(PowerupsInTheJungle, BulletTimeHalvesTheGameSpeedForTenSecondsOfGameTime) {
    const std::string data = savedProgress("bullettime", false, true, false);
    const std::string events = tempPath("bullettime.jsonl");
    const std::string input = script("bullettime-input", R"([{"t": 0.5, "touch": [640, 360]}, {"t": 1.0, "touch": [1210, 550]},
                                                             {"t": 1.5, "key": "Q"}])");
    Result r = quarn("--headless --scene Jungle --seconds 30 --input '" + input + "' --events '" + events + "' --data-dir '" + data + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string ev = readFile(events);
    const auto fired = linesOf(ev, R"("type":"powerup","name":"Bullet Time","powerups":11)");
    const auto ended = linesOf(ev, R"("type":"powerup_end","name":"Bullet Time")");
    ASSERT_EQ(fired.size(), 1u) << ev;
    ASSERT_EQ(ended.size(), 1u) << ev;
    EXPECT_NEAR(number(ended[0], "time") - number(fired[0], "time"), 10.0, 0.05);
    EXPECT_NEAR((number(ended[0], "frame") - number(fired[0], "frame")) / 60.0, 20.0, 0.1);
}

// With every boss beaten a level offers all three: the shield and Bullet Time fire from the key,
// the double jump from a second jump in the air; each costs one unit.
TEST(PowerupsInTheJungle, EveryUnlockedPowerupIsOfferedAndFires) {
    const std::string data = savedProgress("all", true, true, true);
    const std::string events = tempPath("all.jsonl");
    const std::string input = script("all-input", R"([{"t": 0.5, "touch": [640, 360]},
        {"t": 1.0, "touch": [1210, 550]}, {"t": 1.3, "key": "Q"},
        {"t": 1.6, "touch": [1210, 550]}, {"t": 1.9, "key": "Q"},
        {"t": 2.2, "touch": [1210, 550]}, {"t": 2.5, "key": "Space"}, {"t": 2.8, "key": "Space"}])");
    Result r = quarn("--headless --scene Jungle --seconds 4 --input '" + input + "' --events '" + events + "' --data-dir '" + data + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string ev = readFile(events);
    EXPECT_EQ(linesOf(ev, R"("text":"Change")").size(), 3u) << ev;
    const auto fired = linesOf(ev, R"("type":"powerup")");
    ASSERT_EQ(fired.size(), 3u) << ev;
    EXPECT_NE(fired[0].find(R"("name":"Shield","powerups":11)"), std::string::npos) << fired[0];
    EXPECT_NE(fired[1].find(R"("name":"Bullet Time","powerups":10)"), std::string::npos) << fired[1];
    EXPECT_NE(fired[2].find(R"("name":"Double Jump","powerups":9)"), std::string::npos) << fired[2];
}
// From the menu: its catalogue check makes the beaten Jungle's shield available, and the level it
// starts (the first one whose boss is not beaten: the Desert) offers it (the bot picks it on the
// button and fires it).
TEST(PowerupsInTheJungle, TheMenusCheckOffersTheUnlockedPowerupInTheLevelItStarts) {
    const std::string data = savedProgress("menu", true, false, false);
    const std::string events = tempPath("menu.jsonl");
    Result r = quarn("--headless --bot --seed 2 --seconds 40 --events '" + events + "' --data-dir '" + data + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string ev = readFile(events);
    const auto loads = linesOf(ev, R"("type":"scene_load")");
    ASSERT_GE(loads.size(), 2u) << ev;
    EXPECT_NE(loads[0].find(R"("scene":"Level_Select")"), std::string::npos) << loads[0];
    EXPECT_NE(loads[1].find(R"("scene":"Desert")"), std::string::npos) << loads[1];
    EXPECT_EQ(linesOf(ev, R"("text":"Change")").size(), 1u) << ev;
    EXPECT_FALSE(linesOf(ev, R"("type":"powerup","name":"Shield","powerups":11)").empty()) << ev;
}
#endif

/// The game's data with a build list whose index 0 is a small level, in place of the menu.
std::string assetsWithSmallIndex0() {
    const std::string dir = tempPath("unlock-assets");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path real = std::filesystem::path(QUARN_E2E_DATA).parent_path().parent_path().parent_path() / "assets";
    for (const auto& e : std::filesystem::directory_iterator(real))
        if (e.path().filename() != "build.json") std::filesystem::create_symlink(e.path(), dir / e.path().filename());
    std::ofstream(dir + "/build.json") << R"({"scenes": ["RunTest", "Tutorial", "Jungle", "Desert", "Ocean", "PowerupUnlock"]})";
    return dir;
}

// The unlock scene names and shows the powerup a boss handed over (here through --unlocked) and
// loads the scene at build index 0 at 12 s of game time; loaded by hand it shows nothing.
TEST(UnlockScene, ShowsThePowerupAndReturnsToBuildIndex0) {
    const std::string assets = assetsWithSmallIndex0();
    struct Case {
        const char* unlocked;
        const char* name;
        double returnSeconds; // real time
    } cases[] = {{"Shield", "Shield", 12}, {"Bullettime", "Bullet Time", 20}, {"DoubleJump", "Double Jump", 12}, {"", "", 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unlocked);
        const std::string events = tempPath(std::string("unlock-") + c.unlocked + ".jsonl");
        const std::string shot = tempPath(std::string("unlock-") + c.unlocked + ".png");
        Result r = quarn("--headless --assets '" + assets + "' --scene PowerupUnlock --seconds 22 --events '" + events +
                         "' --screenshot '" + shot + "' --screenshot-at 5 --data-dir '" + freshDir("unlock-data") + "'" +
                         (*c.unlocked ? std::string(" --unlocked ") + c.unlocked : std::string()));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string ev = readFile(events);
        const auto loads = linesOf(ev, R"("type":"scene_load")");
        ASSERT_EQ(loads.size(), 2u) << ev;
        EXPECT_NE(loads[0].find(R"("scene":"PowerupUnlock","index":5)"), std::string::npos) << loads[0];
        EXPECT_NE(loads[1].find(R"("scene":"RunTest","index":0)"), std::string::npos) << loads[1];
        EXPECT_NEAR(number(loads[1], "time"), 12.0, 0.05);
        EXPECT_NEAR(number(loads[1], "frame") / 60.0, c.returnSeconds, 0.1);
        const auto shown = linesOf(ev, R"("type":"unlock_show")");
        if (*c.name) {
            ASSERT_EQ(shown.size(), 1u) << ev;
            EXPECT_NE(shown[0].find(std::string("\"name\":\"") + c.name + "\""), std::string::npos) << shown[0];
            EXPECT_NEAR(number(shown[0], "time"), 4.0, 0.05);
        } else {
            EXPECT_TRUE(shown.empty()) << ev;
            EXPECT_FALSE(linesOf(ev, "no unlocked powerup to show").empty()) << ev;
        }
        EXPECT_GT(std::filesystem::file_size(shot), 10000u);
        EXPECT_TRUE(linesOf(ev, R"("type":"powerup")").empty()) << "shown, not spent: " << ev;
    }
}

// With the game's own build list the scene at index 0 is the menu.
TEST(UnlockScene, ReturnsToTheMenu) {
    const std::string events = tempPath("unlock-menu.jsonl");
    Result r = quarn("--headless --scene PowerupUnlock --unlocked Shield --seconds 13 --events '" + events + "' --data-dir '" +
                     freshDir("unlock-menu") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto loads = linesOf(readFile(events), R"("type":"scene_load")");
    ASSERT_GE(loads.size(), 2u);
    EXPECT_NE(loads[1].find(R"("scene":"Level_Select","index":0)"), std::string::npos) << loads[1];
    EXPECT_NEAR(number(loads[1], "time"), 12.0, 0.05);
}

TEST(UnlockScene, AnUnknownPowerupIsABadArgument) {
    Result r = quarn("--headless --scene PowerupUnlock --seconds 1 --unlocked Rocket --data-dir '" + freshDir("unlock-bad") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--unlocked: no powerup named \"Rocket\""), std::string::npos) << r.err;
    r = quarn("--headless --scene PowerupUnlock --seconds 1 --unlocked '../x'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--unlocked: not a powerup name"), std::string::npos) << r.err;
}

} // namespace
