// The binary's command line, bad data and determinism.
#include "Run.h"

#include <gtest/gtest.h>

using namespace Quarn::E2E;

namespace {

std::string dataDir() {
    static int n = 0;
    auto d = tempPath("data" + std::to_string(++n));
    // Clears leftovers from an earlier process that had the same id. The folder is not created
    // again, so the binary is handed a path that does not exist yet.
    std::filesystem::remove_all(d);
    return d;
}

// args is pasted into a shell command, so quotes inside it matter. says is a piece of text that
// must appear in the error output.
struct BadArgs {
    const char* args;
    const char* says;
};

class CommandLine : public ::testing::TestWithParam<BadArgs> {};

TEST_P(CommandLine, BadArgumentsExit2WithOneLineAndUsage) {
    Result r = quarn(GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: quarn"), std::string::npos);
}

// The quoted cases get an empty string or a leading space through the shell as part of one
// argument. 4294968576 is 2^32 + 1280, so a parser that wrapped to 32 bits would take it for a
// valid width of 1280.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLine,
                         ::testing::Values(BadArgs{"--frobnicate", "unknown argument \"--frobnicate\""},
                                           BadArgs{"--headless --scene EngineTest --seconds -3", "--seconds: expected a number of seconds"},
                                           BadArgs{"--headless --scene EngineTest --seconds 1 --seed x", "--seed: expected a whole number"},
                                           BadArgs{"--headless --scene EngineTest", "--headless needs --seconds"},
                                           BadArgs{"--headless --scene '../etc' --seconds 1", "--scene: not a scene name"},
                                           BadArgs{"--headless --scene EngineTest --seconds 1 --size 12", "--size: expected WxH"},
                                           BadArgs{"--headless --scene EngineTest --seconds 1 --screenshot a.jpg", "--screenshot: expected a file name ending in .png"},
                                           BadArgs{"--summary", "--summary needs --headless"},
                                           BadArgs{"--renderer vulkan", "--renderer: expected gl or software, got \"vulkan\""},
                                           BadArgs{"--headless --scene EngineTest --seconds 1 --renderer gl", "--renderer needs a window"},
                                           // Numbers are taken as written or not at all.
                                           BadArgs{"--headless --scene EngineTest --seconds 1 --size 4294968576x720", "--size: expected WxH"},
                                           BadArgs{"--headless --scene EngineTest --seconds 1 --size +1280x720", "--size: expected WxH"},
                                           BadArgs{"--headless --scene EngineTest --seconds 1 --seed ' -1'", "--seed: expected a whole number"},
                                           BadArgs{"--headless --scene EngineTest --seconds 1 --seed +5", "--seed: expected a whole number"},
                                           BadArgs{"--headless --scene EngineTest --seconds ' 5'", "--seconds: expected a number of seconds"},
                                           BadArgs{"--headless --scene EngineTest --seconds 1 --screenshot x.png --screenshot-at 5",
                                                   "--screenshot-at: 5 is after the end of the run (--seconds 1)"},
                                           BadArgs{"--headless --scene EngineTest --seconds 1 --assets ''", "--assets: empty folder name"},
                                           BadArgs{"--headless --scene EngineTest --seconds 1 --input ''", "--input: empty file name"},
                                           BadArgs{"--headless --scene EngineTest --seconds 1 --events ''", "--events: empty file name"}));

TEST(CommandLineHelp, PrintsTheUsageAndExits0) {
    // Help wins over other checks: --headless without --seconds is an error in the cases above,
    // yet with --help it exits 0. The usage goes to standard output here, and to standard error
    // for bad arguments.
    for (const char* a : {"--help", "-h", "--headless --help"}) {
        Result r = quarn(a);
        EXPECT_EQ(r.status, 0) << a;
        EXPECT_NE(r.out.find("usage: quarn"), std::string::npos) << a << ": " << r.out;
    }
}

TEST(BadData, ASceneFileErrorNamesTheFileAndPlace) {
    // QUARN_E2E_DATA must be a string literal, because it is joined to its neighbours at compile
    // time.
    Result r = quarn("--headless --assets '" QUARN_E2E_DATA "' --scene BadField --seconds 1 --data-dir '" + dataDir() + "'");
    EXPECT_EQ(r.status, 2);
    // The place is given as a path with indexes from zero, so this is the first component of the
    // first object.
    EXPECT_NE(r.err.find("scenes/BadField.json: objects[0].components[0].interval: expected a number"), std::string::npos) << r.err;
}

TEST(BadData, AnInputScriptErrorNamesTheFileAndPlace) {
    std::string script = tempPath("bad-input.json");
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the binary reads it. Its first entry is valid and the second is not, hence the [1] in
    // the message.
    std::ofstream(script) << R"([{"t": 0.5, "touch": [640, 360]}, {"t": 1, "key": "Hyperspace"}])";
    Result r = quarn("--headless --scene EngineTest --seconds 1 --input '" + script + "' --data-dir '" + dataDir() + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("bad-input.json: [1].key: unknown key"), std::string::npos) << r.err;
}

TEST(Headless, PrintsItsSummaryAndTwoRunsGiveTheSameEventLog) {
    std::string a = tempPath("a.jsonl"), b = tempPath("b.jsonl");
    // Each run gets its own data folder, so nothing saved by the first can affect the second. Only
    // the first asks for a summary, so equal logs also show that the summary leaves the events
    // unchanged.
    Result r1 = quarn("--headless --scene EngineTest --seconds 10 --seed 5 --summary --events '" + a + "' --data-dir '" + dataDir() + "'");
    Result r2 = quarn("--headless --scene EngineTest --seconds 10 --seed 5 --events '" + b + "' --data-dir '" + dataDir() + "'");
    ASSERT_EQ(r1.status, 0) << r1.err;
    ASSERT_EQ(r2.status, 0) << r2.err;
    EXPECT_NE(r1.out.find("\"scene\":\"EngineTest\""), std::string::npos) << r1.out;
    std::string ea = readFile(a), eb = readFile(b);
    // A log that could not be read comes back as an empty string, and two of those would compare
    // equal, so emptiness is ruled out first.
    EXPECT_FALSE(ea.empty());
    EXPECT_EQ(ea, eb);
    // The test scene's routine, delayed call and clones all show.
    EXPECT_NE(ea.find("\"type\":\"spawn\""), std::string::npos);
    EXPECT_NE(ea.find("Ring from Bell"), std::string::npos);
    EXPECT_NE(ea.find("\"type\":\"destroyed\""), std::string::npos);
}

} // namespace
