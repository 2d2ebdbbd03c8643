// The binary against hostile files and places: a data folder in use, outputs that cannot be
// written, bad input scripts, a bad collision matrix, and a screen too small for the controls
// to stay clear of the buttons.
#include "Run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

using namespace Quarn::E2E;

namespace {

std::string freshDir(const std::string& name) {
    auto d = tempPath(name);
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

/// Runs a shell command line as it stands (for redirections Run.h does not make).
int shell(const std::string& cmd) {
    const int rc = std::system(("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + cmd).c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

int lines(const std::string& s) {
    int n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

TEST(DataFolder, ASecondGameOnTheSameFolderSaysSoAndChangesNothing) {
    const std::string data = freshDir("locked-data");
    // Another game holds the folder.
    const int fd = ::open(data.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const std::string events = tempPath("locked.jsonl");
    Result r = quarn("--headless --scene EngineTest --seconds 2 --events '" + events + "' --data-dir '" + data + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("is in use by another quarn"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(data)) << "nothing written into the folder";
    // A game with a folder of its own runs meanwhile.
    Result other = quarn("--headless --scene EngineTest --seconds 2 --data-dir '" + freshDir("own-data") + "'");
    EXPECT_EQ(other.status, 0) << other.err;
    ::close(fd);
    Result after = quarn("--headless --scene EngineTest --seconds 2 --data-dir '" + data + "'");
    EXPECT_EQ(after.status, 0) << after.err;
}

TEST(Outputs, WritesThatDoNotReachTheDiskExit1WithOneLine) {
    const std::string err = tempPath("full.err");
    const std::string base = std::string("'") + QUARN_BINARY + "' --headless --scene EngineTest --seconds 2 --data-dir '" +
                             freshDir("full-data") + "'";
    EXPECT_EQ(shell(base + " --events /dev/full 2>'" + err + "'"), 1);
    EXPECT_EQ(lines(readFile(err)), 1) << readFile(err);
    EXPECT_NE(readFile(err).find("quarn: cannot write /dev/full: No space left on device"), std::string::npos) << readFile(err);
    EXPECT_EQ(shell(base + " --summary >/dev/full 2>'" + err + "'"), 1);
    EXPECT_EQ(lines(readFile(err)), 1) << readFile(err);
    EXPECT_NE(readFile(err).find("--summary: cannot write to standard output"), std::string::npos) << readFile(err);
}

TEST(Outputs, AnUnwritableScreenshotIsFoundBeforeTheRun) {
    // The run asked for is long: the refusal comes before it.
    const auto start = std::chrono::steady_clock::now();
    Result r = quarn("--headless --scene Jungle --bot --seconds 3600 --screenshot /nonexistent-folder/shot.png --data-dir '" +
                     freshDir("shot-data") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--screenshot: /nonexistent-folder/shot.png: cannot write in /nonexistent-folder"), std::string::npos) << r.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

struct BadScript {
    const char* name;
    std::string text;
    const char* says;
};

class InputScripts : public ::testing::TestWithParam<BadScript> {};

TEST_P(InputScripts, AreDataErrorsWithTheFileAndPlace) {
    const std::string script = tempPath(std::string("script-") + GetParam().name + ".json");
    std::ofstream(script) << GetParam().text;
    Result r = quarn("--headless --scene EngineTest --seconds 1 --input '" + script + "' --data-dir '" +
                     freshDir("script-data") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(script + ": " + GetParam().says), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputScripts,
    ::testing::Values(BadScript{"huge", R"([{"t": 1e400, "key": "Space"}])", "line 1, column 8: number out of range"},
                      BadScript{"deep", std::string(100000, '['), "line 1, column 257: nested deeper than 256 levels"},
                      BadScript{"lastframe", R"([{"frame": 9223372036854775807, "key": "Space"}])",
                                "[0].frame: expected a frame number from 1 to 600000001"},
                      BadScript{"wrapped", R"([{"frame": 18446744073709551615, "key": "Space"}])", "[0].frame: expected a frame number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputScriptFiles, APipeIsRefusedAtOnce) {
    const std::string pipe = tempPath("script-pipe");
    std::filesystem::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    Result r = quarn("--headless --scene EngineTest --seconds 1 --input '" + pipe + "' --data-dir '" + freshDir("pipe-data") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(pipe + ": not a regular file"), std::string::npos) << r.err;
}

// A copy of the test assets with one file changed.
std::string assetsWith(const std::string& name, const std::string& file, const std::string& text) {
    const std::string dir = tempPath(name);
    std::filesystem::remove_all(dir);
    std::filesystem::copy(QUARN_E2E_DATA, dir, std::filesystem::copy_options::recursive);
    std::ofstream(dir + "/" + file) << text;
    return dir;
}

TEST(BadAssets, ABadCollisionMatrixIsReportedOnceAsAnAssetFile) {
    const std::string assets = assetsWith("assets-physics", "physics.json", R"({"ignore": [[1, 99]]})");
    Result r = quarn("--headless --assets '" + assets + "' --scene BadField --seconds 1 --data-dir '" + freshDir("physics-data") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quarn: assets/physics.json: ignore[0][1]: expected a layer (0-31), got an integer\n");
}

TEST(BadAssets, EveryMessageNamesAssetFilesTheSameWay) {
    const std::string assets = assetsWith("assets-build", "build.json", R"({"scenes": [3]})");
    Result r = quarn("--headless --assets '" + assets + "' --scene BadField --seconds 1 --data-dir '" + freshDir("build-data") + "'");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quarn: assets/build.json: scenes[0]: expected a scene name\n");
}

// On the smallest screen the pause button sits in the jump zone: the bot's play taps keep off it.
TEST(Bot, OnASmallScreenItsTapsKeepOffTheButtons) {
    const std::string events = tempPath("small-bot.jsonl");
    Result r = quarn("--headless --scene Jungle --seed 1 --bot --seconds 60 --size 160x120 --events '" + events +
                     "' --data-dir '" + freshDir("small-bot-data") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string ev = readFile(events);
    EXPECT_GT(count(ev, "\"action\":\"jump"), 5) << "it plays";
    EXPECT_EQ(count(ev, "\"type\":\"pause\""), 0) << ev;
}

} // namespace
