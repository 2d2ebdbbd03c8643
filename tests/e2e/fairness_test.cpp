// The bot's human mode and the fairness watch, on the shipped levels.
#include "Run.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Quarn::E2E;

namespace {

std::string freshDir(const std::string& name) {
    auto d = tempPath(name);
    std::filesystem::remove_all(d);
    return d;
}

std::vector<std::string> linesWith(const std::string& text, const std::string& what) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.find(what) != std::string::npos) lines.push_back(l);
    return lines;
}

/// The event log of a headless run of `scene` from a fresh data folder.
std::string eventsOf(const std::string& scene, const std::string& bot, int seed, int seconds, const std::string& extra = "") {
    const std::string name = scene + "-" + (bot == "--bot" ? "plain" : "human") + "-" + std::to_string(seed);
    const std::string events = tempPath(name + ".jsonl");
    Result r = quarn("--headless --scene " + scene + " " + bot + " --seed " + std::to_string(seed) + " --seconds " +
                     std::to_string(seconds) + " " + extra + " --events '" + events + "' --data-dir '" + freshDir(name + "-data") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    return readFile(events);
}

TEST(HumanBot, PlaysAlikeForASeedUnlikeThePlainBotAndMissesATapInTwenty) {
    const std::string a = eventsOf("Jungle", "--bot human", 7, 60), b = eventsOf("Jungle", "--bot human", 7, 60);
    EXPECT_EQ(a, b) << "same seed, same run";
    EXPECT_NE(a, eventsOf("Jungle", "--bot human", 8, 60)) << "its slips are the seed's";
    EXPECT_NE(a, eventsOf("Jungle", "--bot", 7, 60)) << "a person's limits change the play";
    // Over a whole run of taps, about one in twenty does not take.
    const std::string run = eventsOf("Jungle", "--bot human", 4, 200);
    const auto taps = linesWith(run, "\"type\":\"bot\"");
    const auto missed = linesWith(run, "\"missed\":true");
    ASSERT_GT(taps.size(), 300u);
    const double share = static_cast<double>(missed.size()) / static_cast<double>(taps.size());
    EXPECT_GT(share, 0.02);
    EXPECT_LT(share, 0.09);
    // The plain bot never misses.
    EXPECT_TRUE(linesWith(eventsOf("Jungle", "--bot", 4, 60), "\"missed\"").empty());
}

TEST(FairnessWatch, NothingOnAShippedLevelComesAtTheRunnerUnseenOrTooLate) {
    // Every shipped level watched from its start to its boss by both bots, each on a seed that
    // reaches the boss on its first life.
    struct Case {
        const char* level;
        const char* bot;
        int seed;
    };
    const Case cases[] = {{"Jungle", "--bot", 3}, {"Jungle", "--bot human", 4}, {"Desert", "--bot", 3},
                          {"Desert", "--bot human", 4}, {"Ocean", "--bot", 1}, {"Ocean", "--bot human", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " " + c.bot);
        // About three minutes of running to the boss, half a minute of its fight.
        const std::string ev = eventsOf(c.level, c.bot, c.seed, 230, "--check-fairness");
        EXPECT_FALSE(linesWith(ev, "\"type\":\"boss_active\"").empty()) << "watched all the way to the boss";
        for (const std::string& l : linesWith(ev, "\"type\":\"unfair\"")) ADD_FAILURE() << l;
    }
}

} // namespace
