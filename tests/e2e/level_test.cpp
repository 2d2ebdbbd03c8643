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

TEST(TestLevel, ARunWithoutInputAfterTheTapEndsWithTheDeathPanelTheOfferAndATryCounted) {
    const std::string data = freshDir("level-data");
    const std::string events = tempPath("level.jsonl");
    Result r = quarn("--headless --scene RunTest --seconds 20 --input '" + tapScript() + "' --events '" + events +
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
    // The save file holds the try.
#ifdef QUARN_SAVE_BINARY
    Result show = run(QUARN_SAVE_BINARY, "show '" + data + "/quarndata.dat'");
    ASSERT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find("\"key\": \"Jungle\""), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("\"tries\": 1"), std::string::npos) << show.out;
#endif
}

TEST(TestLevel, TheDeathComesOneSecondAfterTheHealthIsGone) {
    const std::string events = tempPath("death.jsonl");
    Result r = quarn("--headless --scene RunTest --seconds 20 --input '" + tapScript() + "' --events '" + events +
                     "' --data-dir '" + freshDir("death-data") + "'");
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

TEST(TestLevel, TwoRunsWithTheSameSeedAndInputGiveTheSameEventLog) {
    std::string a = tempPath("same-a.jsonl"), b = tempPath("same-b.jsonl");
    for (auto* f : {&a, &b}) {
        Result r = quarn("--headless --scene RunTest --seconds 12 --seed 3 --bot --events '" + *f + "' --data-dir '" +
                         freshDir("same-" + std::to_string(f == &a)) + "'");
        ASSERT_EQ(r.status, 0) << r.err;
    }
    EXPECT_EQ(readFile(a), readFile(b));
}

} // namespace
