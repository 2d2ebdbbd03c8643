// The Jungle's boss fight in a real run: the bot meets one boss, to the boss
// music, beats it, the defeat is in the save file, and the unlock scene comes
// and then the scene at build index 0.
#include "Run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace Quarn::E2E;

namespace {

std::vector<std::string> linesOf(const std::string& text, const std::string& type) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.find("\"type\":\"" + type + "\"") != std::string::npos) out.push_back(line);
        at = end + 1;
    }
    return out;
}

long frameOf(const std::string& line) { return std::stol(line.substr(line.find("\"frame\":") + 8)); }

#ifdef QUARN_SAVE_BINARY
TEST(JungleBoss, TheBotBeatsTheBossAndTheUnlockSceneAndThenTheMenuFollow) {
    const std::string data = tempPath("boss-data");
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    const std::string input = tempPath("boss-progress.json");
    std::ofstream(input) << R"({"levelData": [{"key": "Jungle", "bossID": null, "bossdefeated": false, "highscore": 0, "tries": 0},
        {"key": "Ocean", "bossID": null, "bossdefeated": false, "highscore": 0, "tries": 0},
        {"key": "Desert", "bossID": null, "bossdefeated": false, "highscore": 0, "tries": 0}],
        "tutorialComplete": true, "powerups": 0, "version": 3})";
    const std::string write = "'" + std::string(QUARN_SAVE_BINARY) + "' write '" + data + "/quarndata.dat' < '" + input + "'";
    ASSERT_EQ(std::system(write.c_str()), 0) << write;

    const std::string events = tempPath("boss.jsonl");
    Result r = quarn("--headless --scene Jungle --bot --seed 3 --seconds 260 --summary --events '" + events + "' --data-dir '" +
                     data + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string ev = readFile(events);

    // One boss in the run, met to the boss music (the last music state, begun before it and never left).
    ASSERT_EQ(linesOf(ev, "boss_load").size(), 1u) << ev;
    ASSERT_FALSE(linesOf(ev, "boss_death").empty()) << "the bot beats the boss";
    const auto active = linesOf(ev, "boss_active");
    ASSERT_EQ(active.size(), 1u);
    std::vector<std::string> music; // the states of the level's music until the boss's death
    for (const auto& m : linesOf(ev, "music"))
        if (frameOf(m) < frameOf(linesOf(ev, "boss_death").at(0))) music.push_back(m);
    ASSERT_FALSE(music.empty());
    EXPECT_NE(music.back().find("\"track\":\"JungleMusicBoss\""), std::string::npos) << music.back();
    EXPECT_LT(frameOf(music.back()), frameOf(active[0]));
    // Blades and logs thrown, the boss beaten with the runner alive, gone four seconds later.
    EXPECT_FALSE(linesOf(ev, "boss_attack").empty());
    const auto deaths = linesOf(ev, "boss_death");
    ASSERT_FALSE(deaths.empty()) << "the bot beats the boss";
    EXPECT_NE(deaths[0].find("\"playerAlive\":true"), std::string::npos);
    const auto gone = linesOf(ev, "boss_gone");
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(frameOf(gone[0]) - frameOf(deaths[0]), 240);
    EXPECT_NE(gone[0].find("\"unlockScene\":true"), std::string::npos);
    EXPECT_NE(ev.find("\"id\":\"achievement_arachnophobia\""), std::string::npos) << "the achievement reported";
    // Then the unlock scene (build index 5) and the scene at build index 0.
    const auto loads = linesOf(ev, "scene_load");
    std::vector<std::string> after;
    for (const auto& l : loads)
        if (frameOf(l) >= frameOf(gone[0])) after.push_back(l);
    ASSERT_GE(after.size(), 2u) << ev;
    EXPECT_NE(after[0].find("\"index\":5"), std::string::npos) << after[0];
    EXPECT_NE(after[1].find("\"index\":0"), std::string::npos) << after[1];
    EXPECT_EQ(frameOf(after[0]), frameOf(gone[0])) << "asked for as the boss goes";
    // And from the menu on to the next level whose boss is not beaten.
    EXPECT_NE(r.out.find("\"scene\":\"Desert\""), std::string::npos) << r.out;

    Result show = run(QUARN_SAVE_BINARY, "show '" + data + "/quarndata.dat'");
    ASSERT_EQ(show.status, 0) << show.err;
    const auto jungle = show.out.find("\"key\": \"Jungle\"");
    ASSERT_NE(jungle, std::string::npos) << show.out;
    EXPECT_EQ(show.out.substr(show.out.find("\"bossdefeated\"", jungle), 20), "\"bossdefeated\": true") << show.out;
}
#endif

} // namespace

#ifdef QUARN_SAVE_BINARY
// The Ocean's boss in a real run: the bot rides out its volleys, jumping or sliding under the
// missiles coming back at their two heights, beats it, and the save file has the defeat.
TEST(OceanBoss, TheBotBeatsTheBossAndTheSaveFileShowsIt) {
    const std::string data = tempPath("ocean-boss-data");
    std::filesystem::remove_all(data);
    const std::string events = tempPath("ocean-boss.jsonl");
    Result r = quarn("--headless --scene Ocean --bot --seed 1 --seconds 240 --summary --events '" + events + "' --data-dir '" + data + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string ev = readFile(events);
    ASSERT_EQ(linesOf(ev, "boss_load").size(), 1u) << ev;
    const auto deaths = linesOf(ev, "boss_death");
    ASSERT_FALSE(deaths.empty()) << "the bot beats the boss";
    EXPECT_NE(deaths[0].find("\"playerAlive\":true"), std::string::npos);
    // It rose, launched and the missiles came back before it went down.
    const long died = frameOf(deaths[0]);
    int volleys = 0, turns = 0;
    for (const auto& l : linesOf(ev, "boss_volley")) volleys += frameOf(l) < died;
    for (const auto& l : linesOf(ev, "missile_turn")) {
        turns += frameOf(l) < died;
        EXPECT_TRUE(l.find("\"y\":-0.25") != std::string::npos || l.find("\"y\":0.25") != std::string::npos) << l;
    }
    EXPECT_GT(volleys, 0);
    EXPECT_GT(turns, 0);
    std::vector<std::string> music;
    for (const auto& m : linesOf(ev, "music"))
        if (frameOf(m) < died) music.push_back(m);
    ASSERT_FALSE(music.empty());
    EXPECT_NE(music.back().find("\"track\":\"Ocean/MusicBoss\""), std::string::npos) << music.back();
    const auto gone = linesOf(ev, "boss_gone");
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(frameOf(gone[0]) - died, 240);
    EXPECT_NE(gone[0].find("\"unlockScene\":true"), std::string::npos);
    EXPECT_NE(ev.find("\"id\":\"achievement_hydrophobia\""), std::string::npos);
    std::vector<std::string> after;
    for (const auto& l : linesOf(ev, "scene_load"))
        if (frameOf(l) >= frameOf(gone[0])) after.push_back(l);
    ASSERT_GE(after.size(), 1u) << ev;
    EXPECT_NE(after[0].find("\"index\":5"), std::string::npos) << after[0];

    Result show = run(QUARN_SAVE_BINARY, "show '" + data + "/quarndata.dat'");
    ASSERT_EQ(show.status, 0) << show.err;
    const auto ocean = show.out.find("\"key\": \"Ocean\"");
    ASSERT_NE(ocean, std::string::npos) << show.out;
    EXPECT_EQ(show.out.substr(show.out.find("\"bossdefeated\"", ocean), 20), "\"bossdefeated\": true") << show.out;
    const auto jungle = show.out.find("\"key\": \"Jungle\"");
    ASSERT_NE(jungle, std::string::npos);
    EXPECT_EQ(show.out.substr(show.out.find("\"bossdefeated\"", jungle), 21), "\"bossdefeated\": false") << show.out;
}

// A run that is over with no respawn left: the bot looks at the death panel for a moment and runs
// the level again from its Restart button, and the second run goes on to the boss and beats it
// (seed 3 dies twice in the Ocean before its boss).
TEST(OceanBoss, WithNoRespawnLeftTheBotRunsTheLevelAgainAndBeatsTheBoss) {
    const std::string data = tempPath("ocean-again-data");
    std::filesystem::remove_all(data);
    const std::string events = tempPath("ocean-again.jsonl");
    Result r = quarn("--headless --scene Ocean --bot --seed 3 --seconds 420 --events '" + events + "' --data-dir '" + data + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string ev = readFile(events);
    long over = -1;
    for (const auto& l : linesOf(ev, "level_end"))
        if (l.find("\"respawnOffered\":false") != std::string::npos) {
            over = frameOf(l);
            break;
        }
    ASSERT_GE(over, 0) << "the first run ends with no respawn left";
    std::vector<std::string> again;
    for (const auto& l : linesOf(ev, "bot"))
        if (l.find("\"action\":\"run again\"") != std::string::npos) again.push_back(l);
    ASSERT_EQ(again.size(), 1u) << ev;
    EXPECT_GE(frameOf(again[0]) - over, 90) << "a look at the panel first";
    long reloaded = -1;
    for (const auto& l : linesOf(ev, "scene_load"))
        if (frameOf(l) > over && l.find("\"scene\":\"Ocean\"") != std::string::npos) reloaded = frameOf(l);
    ASSERT_GT(reloaded, over) << ev;
    const auto deaths = linesOf(ev, "boss_death");
    ASSERT_FALSE(deaths.empty()) << "the second run beats the boss";
    EXPECT_GT(frameOf(deaths[0]), reloaded);
    Result show = run(QUARN_SAVE_BINARY, "show '" + data + "/quarndata.dat'");
    ASSERT_EQ(show.status, 0) << show.err;
    const auto ocean = show.out.find("\"key\": \"Ocean\"");
    ASSERT_NE(ocean, std::string::npos) << show.out;
    EXPECT_EQ(show.out.substr(show.out.find("\"bossdefeated\"", ocean), 20), "\"bossdefeated\": true") << show.out;
}
#endif
