// What a player hears, from the real binary: every shipped scene played (the levels with the
// bot, the menu idle) keeps its peaks, loudness, loop seams and DC, and the runner's effects
// stand out over the music; the recording is the same bytes for the same run; a recording
// that cannot be written fails the run with one line.
#include "Run.h"

#include <gtest/gtest.h>

#include <sstream>

#include <cmath>
#include <map>
#include <vector>

using namespace Quarn::E2E;

namespace {

std::string freshDir(const std::string& name) {
    auto d = tempPath(name);
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

// The number after "key": in `text` from `from` on (NaN for null or none).
double numberAfter(const std::string& text, const std::string& key, std::size_t from = 0) {
    const auto at = text.find("\"" + key + "\":", from);
    if (at == std::string::npos) return NAN;
    const char* p = text.c_str() + at + key.size() + 3;
    while (*p == ' ') ++p;
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    return end == p ? NAN : v;
}

struct Figures {
    double peak, lufs, dcLeft, dcRight;
};
Figures group(const std::string& report, const std::string& name) {
    const auto at = report.find("\"" + name + "\": {");
    EXPECT_NE(at, std::string::npos) << name << " in " << report;
    return {numberAfter(report, "peakDbfs", at), numberAfter(report, "integratedLufs", at), numberAfter(report, "dcLeft", at),
            numberAfter(report, "dcRight", at)};
}

// The entries of one section of the report ("effectMargins", "loops"): name -> its line.
std::map<std::string, std::string> entries(const std::string& report, const std::string& section) {
    std::map<std::string, std::string> out;
    const auto at = report.find("\"" + section + "\": {");
    if (at == std::string::npos) return out;
    const auto end = report.find("}\n", report.find('\n', at)) ; // the section ends with its last entry's line
    std::istringstream in(report.substr(at, end == std::string::npos ? std::string::npos : end - at + 1));
    std::string line;
    std::getline(in, line);
    for (; std::getline(in, line);) { // `  "name": {...}` a line
        const auto open = line.find('"'), close = line.find("\": {", open + 1);
        if (open == std::string::npos || close == std::string::npos) continue;
        out[line.substr(open + 1, close - open - 1)] = line.substr(close + 3);
    }
    return out;
}

struct SceneRun {
    const char* scene;
    int seconds;
    bool bot;          ///< played by the bot; otherwise left alone, with the tutorial done
    const char* extra; ///< more arguments
};

// The runner's own sounds, which must stand out over the music.
bool runnerSound(const std::string& name) {
    for (const char* s : {"PlayerShot", "PlayerHurt", "PlayerDeath", "Chime"})
        if (name.find(s) != std::string::npos) return true;
    return false;
}

TEST(SoundOfScenes, PeaksLoudnessSeamsDcAndEffectsOverTheMusic) {
    const SceneRun scenes[] = {{"Jungle", 40, true, ""}, {"Desert", 40, true, ""}, {"Ocean", 40, true, ""}, {"Tutorial", 40, true, ""}, {"Level_Select", 20, false, ""},
                               {"PowerupUnlock", 12, false, "--unlocked Shield"}};
    double quietest = 0, loudest = -100;
    for (const SceneRun& c : scenes) {
        SCOPED_TRACE(c.scene);
        const std::string data = freshDir(std::string("sound-") + c.scene);
        if (!c.bot) // a player who has done the tutorial stays at the menu
            std::filesystem::copy_file(std::string(QUARN_SAVE_FIXTURES) + "/played.dat", data + "/quarndata.dat");
        const std::string report = tempPath(std::string("sound-") + c.scene + ".json");
        Result r = quarn(std::string("--headless --seed 3 --scene ") + c.scene + " --seconds " + std::to_string(c.seconds) +
                         (c.bot ? " --bot " : " ") + c.extra + " --data-dir '" + data + "' --audio-report '" + report + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string rep = readFile(report);
        EXPECT_NEAR(numberAfter(rep, "seconds"), c.seconds, 0.01);

        const Figures master = group(rep, "master");
        EXPECT_LE(master.peak, -1.0) << rep;
        EXPECT_NEAR(master.lufs, -16.0, 2.0) << rep;
        EXPECT_LE(std::abs(master.dcLeft), 0.0005);
        EXPECT_LE(std::abs(master.dcRight), 0.0005);
        quietest = quietest == 0 ? master.lufs : std::min(quietest, master.lufs);
        loudest = std::max(loudest, master.lufs);

        const auto loops = entries(rep, "loops");
        EXPECT_FALSE(loops.empty()) << "music is heard: " << rep;
        for (const auto& [name, line] : loops) {
            EXPECT_NE(line.find("\"seamless\":true"), std::string::npos) << name << ": " << line;
            EXPECT_LE(std::abs(numberAfter(line, "dcLeft")), 0.0005) << name;
            EXPECT_LE(std::abs(numberAfter(line, "dcRight")), 0.0005) << name;
        }
        int runnerSounds = 0;
        for (const auto& [name, line] : entries(rep, "effectMargins")) {
            if (!runnerSound(name)) continue;
            ++runnerSounds;
            EXPECT_GE(numberAfter(line, "worstDb"), 6.0) << name << " over the music: " << line;
        }
        if (c.bot) {
            EXPECT_GT(runnerSounds, 0) << "the bot's run makes the runner's sounds: " << rep;
        }
    }
    EXPECT_LE(loudest - quietest, 2.0) << "the scenes are within 2 LU of each other";
}

TEST(SoundRecording, TheSameRunRecordsTheSameBytes) {
    std::string wav[2];
    for (int i = 0; i < 2; ++i) {
        const std::string data = freshDir("sound-same-" + std::to_string(i));
        wav[i] = tempPath("sound-same-" + std::to_string(i) + ".wav");
        Result r = quarn("--headless --seed 5 --scene Jungle --bot --seconds 5 --data-dir '" + data + "' --audio-out '" + wav[i] + "'");
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const std::string a = readFile(wav[0]), b = readFile(wav[1]);
    // 5 s of 48 kHz stereo float and the header.
    EXPECT_EQ(a.size(), 58u + 5u * 48000u * 2u * 4u);
    EXPECT_EQ(a.substr(0, 4), "RIFF");
    EXPECT_TRUE(a == b) << "two runs of the same seed and input make the same recording";
    EXPECT_NE(a.find_first_not_of('\0', 58), std::string::npos) << "the music is heard";
}

TEST(SoundRecording, AFileThatCannotBeWrittenFailsWithOneLine) {
    // A disk that is full: names that lead to /dev/full (a link of our own, so that nothing
    // done to the name can reach the device itself).
    const std::string full = tempPath("full.wav"), fullReport = tempPath("full.json");
    for (const auto& f : {full, fullReport}) {
        std::filesystem::remove(f);
        std::filesystem::create_symlink("/dev/full", f);
    }
    const std::string fullOut = "--audio-out '" + full + "'", fullStarts = "quarn: --audio-out: cannot write " + full + ": ";
    const std::string reportOut = "--audio-report '" + fullReport + "'",
                      reportStarts = "quarn: --audio-report: cannot write " + fullReport + ": ";
    struct Case {
        const char* args;
        int status;
        const char* starts;
    } cases[] = {
        {fullOut.c_str(), 1, fullStarts.c_str()},
        {"--audio-out /nonexistent-folder/out.wav", 2, "quarn: --audio-out: cannot write /nonexistent-folder/out.wav: "},
        {reportOut.c_str(), 1, reportStarts.c_str()},
    };
    for (auto& c : cases) {
        const std::string data = freshDir("sound-fail");
        Result r = quarn(std::string("--headless --scene Jungle --seconds 0.5 --data-dir '") + data + "' " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
        // One line says what failed (the engine log's lines, such as data warnings, may come before it).
        std::vector<std::string> said;
        std::istringstream lines(r.err);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("quarn: ", 0) == 0) said.push_back(line);
        ASSERT_EQ(said.size(), 1u) << c.args << ": " << r.err;
        EXPECT_EQ(said[0].rfind(c.starts, 0), 0u) << c.args << ": " << r.err;
    }
    for (const char* args : {"--audio-out x.wav", "--headless --seconds 1 --audio-out x.mp3"}) {
        Result r = quarn(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("--audio-out"), std::string::npos) << args << ": " << r.err;
    }
}

} // namespace
