// The quarn-save command: show and write.
#include <gtest/gtest.h>

#ifdef QUARN_SAVE_TOOL

#include <cstdio>
#include <sys/wait.h>

#include "GraphBuilder.h"
#include "TestSupport.h"

#include <sys/stat.h>

namespace QuarnTest {
namespace {

// Runs the quarn-save program through the shell and compares its exit status, standard output and
// standard error with what a script may rely on. runTool() feeds the input from a file and
// collects the output, while the fixture class supplies paths in the test folder and reads the
// error text back. Status 0 means success, 1 a refused file or input, and 2 wrong arguments. The
// tests exist only in builds that define QUARN_SAVE_TOOL, the path of the program.
struct ToolRun {
    int status = -1;
    std::string out;
};

/// Runs the tool with `args`, feeding `input` on standard input; standard error goes to `errFile`.
ToolRun runTool(const std::string& args, const std::string& input, const std::string& errFile) {
    // popen() in "r" mode gives access to the output only, so the input has to come from a file.
    const std::string inFile = errFile + ".in";
    {
        FILE* f = std::fopen(inFile.c_str(), "wb");
        std::fwrite(input.data(), 1, input.size(), f);
        std::fclose(f);
    }
    // `args` goes into the command unquoted, so callers put quotes round their own paths. This
    // also lets a test pass an empty argument as ''.
    const std::string cmd = std::string(QUARN_SAVE_TOOL) + " " + args + " < '" + inFile + "' 2> '" + errFile + "'";
    ToolRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // pclose() waits for the command and returns a wait status, not the exit code itself. The
    // output was read to its end before, so a tool still printing is not cut off.
    int st = ::pclose(p);
    // A run that ended by a signal has no exit code and is reported as -1, which matches none of
    // the expected values.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

class QuarnSaveTool : public DataDirTest {
protected:
    std::string fixture(const std::string& name) const { return std::string(QUARN_TEST_FIXTURES) + "/" + name; }
    std::string errPath() const { return dir_ + "/stderr.txt"; }
    std::string err() const {
        // The shell empties this file at the start of each run, so the text belongs to the latest
        // run.
        auto b = fileBytes(errPath());
        return std::string(b.begin(), b.end());
    }
};

// Compared as text, so the order of the members and the spacing count too. Version 3 and capacity
// 4 are what three added levels leave behind.
const std::string kDefaultJson =
    R"({"levelData": [{"key": "Jungle", "bossID": null, "bossdefeated": false, "highscore": 0, "tries": 0}, )"
    R"({"key": "Ocean", "bossID": null, "bossdefeated": false, "highscore": 0, "tries": 0}, )"
    R"({"key": "Desert", "bossID": null, "bossdefeated": false, "highscore": 0, "tries": 0}], )"
    R"("tutorialComplete": false, "powerups": 0, "version": 3, "capacity": 4})";
const std::string kPlayedJson =
    R"({"levelData": [{"key": "Jungle", "bossID": null, "bossdefeated": true, "highscore": 1234, "tries": 7}, )"
    R"({"key": "Ocean", "bossID": null, "bossdefeated": false, "highscore": 0, "tries": 3}, )"
    R"({"key": "Desert", "bossID": null, "bossdefeated": false, "highscore": 0, "tries": 0}], )"
    R"("tutorialComplete": true, "powerups": 12, "version": 3, "capacity": 4})";

TEST_F(QuarnSaveTool, ShowPrintsTheFixtures) {
    for (auto [file, json] : {std::pair{"default.dat", kDefaultJson}, {"played.dat", kPlayedJson}, {"stale-tail.dat", kDefaultJson}}) {
        ToolRun r = runTool("show '" + fixture(file) + "'", "", errPath());
        EXPECT_EQ(r.status, 0) << file << ": " << err();
        EXPECT_EQ(r.out, json + "\n") << file;
    }
}

TEST_F(QuarnSaveTool, WriteReproducesTheFixtures) {
    for (auto [file, json] : {std::pair{"default.dat", kDefaultJson}, {"played.dat", kPlayedJson}}) {
        // Both passes write the same path, so the second one also has to replace an existing file.
        const std::string out = dir_ + "/out.dat";
        ToolRun r = runTool("write '" + out + "'", json, errPath());
        EXPECT_EQ(r.status, 0) << err();
        EXPECT_EQ(fileBytes(out), readFixture(file)) << file;
    }
}

TEST_F(QuarnSaveTool, ShowThenWriteKeepsNonNullBossIdsAndOtherKeys) {
    // Covers a letter outside ASCII, escaped quotes, negative numbers and the largest 32-bit
    // value. One level with version 9 and capacity 9 shows that both are kept as given and not
    // worked out from the list.
    const std::string json =
        R"({"levelData": [{"key": "Océan \"2\"", "bossID": "SomeBossId", "bossdefeated": true, "highscore": -1, "tries": 2147483647}], )"
        R"("tutorialComplete": true, "powerups": -3, "version": 9, "capacity": 9})";
    const std::string out = dir_ + "/out.dat";
    ASSERT_EQ(runTool("write '" + out + "'", json, errPath()).status, 0) << err();
    ToolRun r = runTool("show '" + out + "'", "", errPath());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, json + "\n");
}

TEST_F(QuarnSaveTool, NotAProgressFileIsExitOneWithOneLine) {
    ToolRun r = runTool("show '" + fixture("foreign-root.dat") + "'", "", errPath());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(err(), "quarn-save: " + fixture("foreign-root.dat") +
                         ": not a progress file: byte 83: the root object is a SomethingElse, not a PersistantData\n");
    r = runTool("show '" + dir_ + "/missing.dat'", "", errPath());
    EXPECT_EQ(r.status, 1);
    const std::string e = err();
    // The rest of the message depends on the system, so only its being a single line is checked.
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
}

TEST_F(QuarnSaveTool, BadJsonIsExitOneAndLeavesTheFileAlone) {
    const std::string out = dir_ + "/out.dat";
    const std::string kept = "existing bytes";
    {
        std::string error;
        ASSERT_TRUE(Quarn::Engine::Files::writeAtomic(out, kept, error));
    }
    // Each input breaks one rule: no JSON, no object at the top, a key that is not a string, a
    // number beyond 32 bits, a fraction, an unknown member name, and a capacity below the number
    // of levels. 4294967296 is 2^32, which would turn into 0 if it were simply cut to 32 bits.
    const char* inputs[] = {
        "not json",
        "[]",
        R"({"levelData": [{"key": 5}]})",
        R"({"levelData": [{"key": "Jungle", "highscore": 4294967296}]})",
        R"({"levelData": [{"key": "Jungle", "highscore": 1.5}]})",
        R"({"levelData": [], "powerup": 1})",
        R"({"levelData": [{"key": "Jungle"}], "capacity": 0})",
    };
    for (const char* input : inputs) {
        ToolRun r = runTool("write '" + out + "'", input, errPath());
        EXPECT_EQ(r.status, 1) << input;
        const std::string e = err();
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
        EXPECT_EQ(e.rfind("quarn-save: standard input: ", 0), 0u) << e;
        auto b = fileBytes(out);
        EXPECT_EQ(std::string(b.begin(), b.end()), kept);
    }
}

// What the game would refuse to load is not written: the tool says why and leaves the file.
TEST_F(QuarnSaveTool, WhatTheGameCannotReadIsRefusedAtWrite) {
    const std::string out = dir_ + "/out.dat";
    std::string manyLevels = R"({"levelData": [)";
    // Key strings alone pass the limit: a five-digit one such as L99999 takes 12 bytes in the
    // stream (record type, four-byte id, length, six letters), and there are 100000 levels.
    for (int i = 0; i < 100000; ++i) manyLevels += std::string(i ? "," : "") + R"({"key": "L)" + std::to_string(i) + "\"}";
    manyLevels += "]}";
    // 2u << 20 is 2097152 letters, twice the limit in a single key.
    const std::string longKey = R"({"levelData": [{"key": ")" + std::string(2u << 20, 'k') + "\"}]}";
    for (const std::string* input : {static_cast<const std::string*>(&manyLevels), &longKey}) {
        ToolRun r = runTool("write '" + out + "'", *input, errPath());
        EXPECT_EQ(r.status, 1);
        const std::string e = err();
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
        EXPECT_NE(e.find("quarn-save: standard input: the save file would be "), std::string::npos) << e;
        EXPECT_NE(e.find("more than the 1048576 the game reads"), std::string::npos) << e;
        EXPECT_FALSE(Quarn::Engine::Files::exists(out));
    }
}

TEST_F(QuarnSaveTool, ShowRefusesAPipeAtOnce) {
    const std::string pipe = dir_ + "/pipe.dat";
    // Opening a pipe for reading normally blocks until somebody opens it for writing, and nobody
    // does here. The tool must therefore look at the file type first, or this test would hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ToolRun r = runTool("show '" + pipe + "'", "", errPath());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(err(), "quarn-save: " + pipe + ": not a regular file\n");
}

TEST_F(QuarnSaveTool, BadArgumentsAreExitTwoWithUsage) {
    // In turn: no command, a missing path, an unknown command, one argument too many, and an empty
    // path.
    for (const char* args : {"", "show", "dump x", "show a b", "write ''"}) {
        ToolRun r = runTool(args, "", errPath());
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(err().rfind("usage: quarn-save", 0), 0u) << args;
    }
}

}  // namespace
}  // namespace QuarnTest

#endif
