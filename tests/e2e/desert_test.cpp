// The Desert's boss fight in a real run: the bot meets one boss, to the boss
// music, dodges its missiles and plasma while it shoots it down, the defeat is
// in the save file (with no try counted), and the unlock scene comes and then
// the scene at build index 0.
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
TEST(DesertBoss, TheBotBeatsTheBossAndTheSaveFileShowsIt) {
    const std::string data = tempPath("desert-boss-data");
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    const std::string input = tempPath("desert-progress.json");
    std::ofstream(input) << R"({"levelData": [{"key": "Jungle", "bossID": null, "bossdefeated": false, "highscore": 0, "tries": 0},
        {"key": "Ocean", "bossID": null, "bossdefeated": false, "highscore": 0, "tries": 0},
        {"key": "Desert", "bossID": null, "bossdefeated": false, "highscore": 0, "tries": 0}],
        "tutorialComplete": true, "powerups": 0, "version": 3})";
    const std::string write = "'" + std::string(QUARN_SAVE_BINARY) + "' write '" + data + "/quarndata.dat' < '" + input + "'";
    ASSERT_EQ(std::system(write.c_str()), 0) << write;

    const std::string events = tempPath("desert-boss.jsonl");
    Result r = quarn("--headless --scene Desert --bot --seed 3 --seconds 265 --summary --events '" + events + "' --data-dir '" + data + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string ev = readFile(events);

    // One boss in the run, met to the boss music.
    ASSERT_EQ(linesOf(ev, "boss_load").size(), 1u) << ev;
    const auto deaths = linesOf(ev, "boss_death");
    ASSERT_FALSE(deaths.empty()) << "the bot beats the boss";
    EXPECT_NE(deaths[0].find("\"playerAlive\":true"), std::string::npos);
    const auto active = linesOf(ev, "boss_active");
    const auto inView = linesOf(ev, "boss_in_view");
    ASSERT_EQ(active.size(), 1u);
    ASSERT_EQ(inView.size(), 1u);
    EXPECT_GT(frameOf(inView[0]), frameOf(active[0])) << "into view one contact after its activation";
    std::vector<std::string> music;
    for (const auto& m : linesOf(ev, "music"))
        if (frameOf(m) < frameOf(deaths[0])) music.push_back(m);
    ASSERT_FALSE(music.empty());
    EXPECT_NE(music.back().find("\"track\":\"Desert/MusicBoss\""), std::string::npos) << music.back();
    // Both of its attacks came.
    const auto attacks = linesOf(ev, "boss_attack");
    bool missile = false, plasma = false;
    for (const auto& a : attacks) {
        missile = missile || a.find("\"kind\":\"missile\"") != std::string::npos;
        plasma = plasma || a.find("\"kind\":\"plasma\"") != std::string::npos;
    }
    EXPECT_TRUE(missile);
    EXPECT_TRUE(plasma);
    // Gone four seconds later, to the unlock scene and then the scene at build index 0.
    const auto gone = linesOf(ev, "boss_gone");
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(frameOf(gone[0]) - frameOf(deaths[0]), 240);
    EXPECT_NE(gone[0].find("\"unlockScene\":true"), std::string::npos);
    EXPECT_NE(ev.find("\"id\":\"achievement_xerophobia\""), std::string::npos) << "the achievement reported";
    std::vector<std::string> after;
    for (const auto& l : linesOf(ev, "scene_load"))
        if (frameOf(l) >= frameOf(gone[0])) after.push_back(l);
    ASSERT_GE(after.size(), 2u) << ev;
    EXPECT_NE(after[0].find("\"index\":5"), std::string::npos) << after[0];
    EXPECT_NE(after[1].find("\"index\":0"), std::string::npos) << after[1];
    EXPECT_NE(r.out.find("\"bossDefeated\":true"), std::string::npos) << r.out;

    Result show = run(QUARN_SAVE_BINARY, "show '" + data + "/quarndata.dat'");
    ASSERT_EQ(show.status, 0) << show.err;
    const auto desert = show.out.find("\"key\": \"Desert\"");
    ASSERT_NE(desert, std::string::npos) << show.out;
    EXPECT_EQ(show.out.substr(show.out.find("\"bossdefeated\"", desert), 20), "\"bossdefeated\": true") << show.out;
    EXPECT_EQ(show.out.substr(show.out.find("\"tries\"", desert), 10), "\"tries\": 0") << show.out;
    const auto jungle = show.out.find("\"key\": \"Jungle\"");
    EXPECT_EQ(show.out.substr(show.out.find("\"bossdefeated\"", jungle), 21), "\"bossdefeated\": false") << show.out;
}
#endif

} // namespace
