/*
 * Gives each test an empty data folder of its own and points the engine's file layer at it, so
 * what one test saves is not there for the next. SetUp picks the folder first and then reloads
 * settings and resets the game's statics; TearDown undoes this in turn. Between the two, the
 * helpers read, write and list that folder, and expectSameProgress compares two progress objects
 * field by field.
 */
#pragma once
// A fresh data folder per test, and comparisons of progress values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "persistence/PersistantData.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "tests/support/GameState.h"

namespace QuarnTest {

class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "quarn-persist-XXXXXX").string();
        // mkdtemp replaces the X characters inside the buffer it is given, so tmpl holds the real
        // folder name only after this call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        Quarn::Engine::Files::setDataDir(dir_);
        Quarn::Engine::Settings::reload();
        Quarn::Engine::Log::setEcho(false);
        Quarn::Test::resetGameStatics();
    }
    void TearDown() override {
        // Clears a write failure that a test may have armed, so it cannot hit the next test.
        Quarn::Engine::Files::failNextWriteAt(Quarn::Engine::Files::FailAt::Nothing);
        Quarn::Test::resetGameStatics();
        std::error_code ec;
        // The overload with an error code does not throw when the folder cannot be removed.
        std::filesystem::remove_all(dir_, ec);
    }

    std::string saveFile() const { return Quarn::PersistantData::gameDataFile(); }
    std::vector<std::uint8_t> fileBytes(const std::string& path) const {
        std::vector<std::uint8_t> out;
        std::string error;
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(Quarn::Engine::Files::readAll(path, out, error)) << error;
        return out;
    }
    void putSaveFile(const std::vector<std::uint8_t>& bytes) const {
        std::string error;
        ASSERT_TRUE(Quarn::Engine::Files::writeAtomic(saveFile(), bytes.data(), bytes.size(), error)) << error;
    }
    /// Names in the data folder (to see that no temporary file is left behind).
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        // The iterator gives names in no set order; sorting lets tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir_;
};

inline void expectSameProgress(const Quarn::PersistantData& a, const Quarn::PersistantData& b) {
    // Equal sizes come first because the loop indexes both lists; a mismatch leaves this function,
    // but the calling test goes on.
    ASSERT_EQ(a.levelData.size(), b.levelData.size());
    for (std::size_t i = 0; i < a.levelData.size(); ++i) {
        EXPECT_EQ(a.levelData[i].key, b.levelData[i].key) << "entry " << i;
        EXPECT_EQ(a.levelData[i].value.bossID, b.levelData[i].value.bossID) << "entry " << i;
        EXPECT_EQ(a.levelData[i].value.bossdefeated, b.levelData[i].value.bossdefeated) << "entry " << i;
        EXPECT_EQ(a.levelData[i].value.highscore, b.levelData[i].value.highscore) << "entry " << i;
        EXPECT_EQ(a.levelData[i].value.tries, b.levelData[i].value.tries) << "entry " << i;
    }
    EXPECT_EQ(a.tutorialComplete, b.tutorialComplete);
    EXPECT_EQ(a.powerups, b.powerups);
    EXPECT_EQ(a.levelDataVersion, b.levelDataVersion);
    EXPECT_EQ(a.levelDataCapacity, b.levelDataCapacity);
}

}  // namespace QuarnTest
