// Runs of real levels: the course of a run, the level end and the save file.
#include "Run.h"

#include <gtest/gtest.h>

using namespace Quarn::E2E;

namespace {

std::string freshDir(const std::string& name) {
    auto d = tempPath(name);
    std::filesystem::remove_all(d);
    return d;
}

std::string tapScript() {
    std::string path = tempPath("tap.json");
    std::ofstream(path) << R"([{"t": 0.5, "touch": [640, 360]}])";
    return path;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// The same course on the small test level and on a real one.
class Level : public ::testing::TestWithParam<const char*> {
protected:
    std::string scene() const { return GetParam(); }
};

TEST_P(Level, ARunWithoutInputAfterTheTapEndsWithTheDeathPanelAndTheOfferAndCountsATryWhereTheLevelDoes) {
    const std::string data = freshDir(scene() + "-level-data");
    const std::string events = tempPath(scene() + "-level.jsonl");
    Result r = quarn("--headless --scene " + scene() + " --seconds 40 --input '" + tapScript() + "' --events '" + events +
                     "' --summary --data-dir '" + data + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string ev = readFile(events);
    // Frozen until the tap, then running, dying and one level end with the offer.
    EXPECT_EQ(count(ev, "\"type\":\"tap\""), 1) << ev;
    EXPECT_EQ(count(ev, "\"type\":\"level_end\""), 1) << ev;
    EXPECT_NE(ev.find("\"respawnOffered\":true"), std::string::npos);
    EXPECT_NE(ev.find("\"type\":\"save\""), std::string::npos);
    EXPECT_NE(r.out.find("\"alive\":false"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"deaths\":1"), std::string::npos) << r.out;
    // The save file holds the try; a Desert level end counts none.
#ifdef QUARN_SAVE_BINARY
    Result show = run(QUARN_SAVE_BINARY, "show '" + data + "/quarndata.dat'");
    ASSERT_EQ(show.status, 0) << show.err;
    const std::string level = scene() == "Desert" || scene() == "Ocean" ? scene() : "Jungle";
    const auto record = show.out.find("\"key\": \"" + level + "\"");
    ASSERT_NE(record, std::string::npos) << show.out;
    EXPECT_EQ(show.out.substr(show.out.find("\"tries\"", record), 10), level == "Desert" ? "\"tries\": 0" : "\"tries\": 1") << show.out;
#endif
}

TEST_P(Level, TheDeathComesOneSecondAfterTheHealthIsGone) {
    const std::string events = tempPath(scene() + "-death.jsonl");
    Result r = quarn("--headless --scene " + scene() + " --seconds 40 --input '" + tapScript() + "' --events '" + events +
                     "' --data-dir '" + freshDir(scene() + "-death-data") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string ev = readFile(events);
    auto frameOf = [&](const std::string& type) {
        auto p = ev.find("\"type\":\"" + type + "\"");
        if (p == std::string::npos) return -1L;
        auto line = ev.rfind('\n', p);
        line = line == std::string::npos ? 0 : line + 1;
        return std::stol(ev.substr(line + 9));
    };
    long dying = frameOf("player_dying"), end = frameOf("level_end");
    ASSERT_GT(dying, 0) << ev;
    ASSERT_GT(end, 0) << ev;
    EXPECT_EQ(end - dying, 60); // one second of game time at 60 frames a second
}

TEST_P(Level, TwoRunsWithTheSameSeedAndInputGiveTheSameEventLog) {
    std::string a = tempPath(scene() + "-same-a.jsonl"), b = tempPath(scene() + "-same-b.jsonl");
    for (auto* f : {&a, &b}) {
        Result r = quarn("--headless --scene " + scene() + " --seconds 30 --seed 3 --bot --events '" + *f + "' --data-dir '" +
                         freshDir(scene() + "-same-" + std::to_string(f == &a)) + "'");
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::string ea = readFile(a);
    EXPECT_NE(ea.find("\"type\":\"bot\""), std::string::npos) << ea;
    EXPECT_EQ(ea, readFile(b));
}

INSTANTIATE_TEST_SUITE_P(Scenes, Level, ::testing::Values("RunTest", "Jungle", "Desert", "Ocean"));

// The bot plays the Jungle from the tap on, over several seeds: it keeps running, shoots its way
// through and gets well on towards the boss in a minute and a half.
TEST(JungleBot, KeepsRunningOverSeveralSeeds) {
    for (int seed : {1, 2, 4}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Result r = quarn("--headless --scene Jungle --bot --seconds 90 --summary --seed " + std::to_string(seed) +
                         " --data-dir '" + freshDir("bot-" + std::to_string(seed)) + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        const auto p = r.out.find("\"difficulty\":");
        ASSERT_NE(p, std::string::npos) << r.out;
        const double difficulty = std::stod(r.out.substr(p + 13));
        EXPECT_GT(difficulty, 0.4) << r.out; // about 0.56 at full running speed without a death
        EXPECT_NE(r.out.find("\"alive\":true"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("\"killTally\":{\"Canon\":0,\"Drone\":0"), std::string::npos) << r.out; // it shot something
    }
}

// Paused before the first tap, the Resume button resumes and nothing else: "Tap to Start",
// full-screen beneath the pause panel, waits for a tap of its own.
TEST(JungleTaps, ResumeBeforeTheFirstTapDoesNotPressTapToStartBeneath) {
    const std::string script = tempPath("resume.json");
    // The pause button (10, 10, 64 x 64 from the top-left), Resume, then the start tap.
    std::ofstream(script) << R"([{"frame": 30, "touch": [42, 678]}, {"t": 1.0, "touch": [640, 545]},
                                 {"t": 1.5, "touch": [640, 360]}])";
    const std::string events = tempPath("resume.jsonl");
    Result r = quarn("--headless --scene Jungle --seconds 2 --input '" + script + "' --events '" + events + "' --data-dir '" +
                     freshDir("resume-data") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string ev = readFile(events);
    EXPECT_NE(ev.find("{\"frame\":31,\"time\":0.0166667,\"type\":\"pause\"}"), std::string::npos) << ev;
    EXPECT_NE(ev.find("{\"frame\":62,\"time\":0.0166667,\"type\":\"unpause\"}"), std::string::npos) << ev;
    EXPECT_EQ(count(ev, "\"type\":\"tap\""), 1) << ev;
    EXPECT_NE(ev.find("{\"frame\":92,\"time\":0.516667,\"type\":\"tap\",\"action\":\"start\"}"), std::string::npos)
        << "the game ran from the resume on, and started at the third tap\n" << ev;
}

// Drops reach the player in a real run: health pickups heal, and once a boss is beaten the
// powerup pickups (held back before) add to the saved count.
TEST(JunglePickups, HealthAlwaysAndPowerupsOnlyOnceABossIsBeaten) {
    // default.dat: no boss beaten; played.dat: the Jungle's boss beaten and 12 powerups.
    for (const char* save : {"default.dat", "played.dat"}) {
        SCOPED_TRACE(save);
        const bool beaten = std::string(save) == "played.dat";
        const std::string data = freshDir(std::string("pickups-") + save);
        std::filesystem::create_directories(data);
        std::filesystem::copy_file(std::string(QUARN_SAVE_FIXTURES) + "/" + save, data + "/quarndata.dat");
        const std::string events = tempPath("pickups.jsonl");
        Result r = quarn("--headless --scene Jungle --bot --seed 2 --seconds 120 --events '" + events + "' --data-dir '" + data + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string ev = readFile(events);
        EXPECT_GT(count(ev, "\"kind\":\"health\",\"amount\":25"), 0) << ev;
        if (beaten) {
            // Each pickup adds one to the count as it stood: 12 at the start, less what the bot
            // spent on powerups before it.
            int count = 12, pickups = 0;
            std::istringstream lines(ev);
            for (std::string line; std::getline(lines, line);) {
                const auto at = line.find("\"powerups\":");
                if (at == std::string::npos) continue;
                const int n = std::stoi(line.substr(at + 11));
                if (line.find("\"kind\":\"powerup\"") != std::string::npos) {
                    EXPECT_EQ(n, count + 1) << line;
                    ++pickups;
                }
                count = n;
            }
            EXPECT_GT(pickups, 0) << ev;
        } else {
            EXPECT_EQ(ev.find("\"kind\":\"powerup\""), std::string::npos) << ev;
        }
    }
}

// In a window (the dummy video driver's), the bot plays and the window closes after --seconds.
TEST(JungleWindow, TheBotPlaysInAWindowThatClosesOnTime) {
    const std::string data = freshDir("window-data");
    Result r = quarn("--scene Jungle --bot --seconds 2 --timing --data-dir '" + data + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("\"windowTiming\":{\"frames\":"), std::string::npos) << r.err;
    // The wall time of the frames' update and drawing, which the page's figures are compared with.
    EXPECT_NE(r.err.find("\"frameWallMedianMs\":"), std::string::npos) << r.err;
    // No error line on the way.
    EXPECT_EQ(r.err.find("quarn:"), std::string::npos) << r.err;
}

} // namespace
