// The live progress and its save file.
#include <gtest/gtest.h>

#include <functional>

#include "GraphBuilder.h"
#include "TestSupport.h"
#include "persistence/PersistantData.h"
#include "persistence/SaveFormat.h"

namespace QuarnTest {
namespace {

using Quarn::PersistantData;
using Quarn::Engine::Files;
using Quarn::Engine::LogCapture;
using Quarn::Engine::Settings;
using Bytes = std::vector<std::uint8_t>;

// Drives the static PersistantData functions against a real save file and checks the three places
// where they leave a trace: the instance in memory, the bytes on disk, and the log with the
// settings flush counter. Fixtures or built streams are put in place as the save file, Load()
// reads them, and the operations under test follow. Where a case asks what was really saved, it
// calls reset() and Load() so that the answer comes from the file. The instance, the file and an
// armed write failure are shared state, so the order of steps inside a case matters.
class PersistantDataTest : public DataDirTest {
protected:
    /// Loads a file holding `bytes`, expecting success.
    void loadFrom(const Bytes& bytes) {
        putSaveFile(bytes);
        LogCapture log;
        PersistantData::Load();
        // A failed ASSERT_ leaves just this helper, not the calling test, which then goes on with
        // whatever instance it has.
        ASSERT_TRUE(log.lines().empty()) << log.lines().front();
        ASSERT_TRUE(PersistantData::instance);
    }
    /// Runs `op` on a loaded progress whose file has been removed, and says whether it wrote one.
    bool writesFile(const std::function<void()>& op) {
        // With the old file gone, its presence afterwards proves a write, even one that stores the
        // same bytes. When `op` writes nothing the folder is left without a save file, so a later
        // Load() would start from the defaults.
        std::filesystem::remove(saveFile());
        op();
        return Files::exists(saveFile());
    }
};

TEST_F(PersistantDataTest, FirstStartBuildsAndSavesTheDefaults) {
    // The counter may already stand above zero, so the tests compare it with a starting value.
    const int flushes = Settings::flushCount();
    ASSERT_FALSE(Files::exists(saveFile()));
    PersistantData::Load();
    ASSERT_TRUE(PersistantData::instance);
    const auto& levels = PersistantData::instance->levelData;
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].key, "Jungle");
    EXPECT_EQ(levels[1].key, "Ocean");
    EXPECT_EQ(levels[2].key, "Desert");
    for (const auto& p : levels) EXPECT_EQ(p.value, PersistantData::LevelData());
    EXPECT_EQ(PersistantData::levelHighScore("Jungle"), 0);
    // A level that is not in the list gives -1, which keeps it apart from a known level that has
    // no score yet and gives 0.
    EXPECT_EQ(PersistantData::levelHighScore("Tutorial"), -1);
    EXPECT_EQ(fileBytes(saveFile()), readFixture("default.dat"));
    EXPECT_EQ(Settings::flushCount(), flushes + 1);
}

TEST_F(PersistantDataTest, LoadsThePlayedFixtureAndWritesItBackUnchanged) {
    loadFrom(readFixture("played.dat"));
    EXPECT_TRUE(PersistantData::isBossDefeated("Jungle"));
    EXPECT_FALSE(PersistantData::isBossDefeated("Ocean"));
    EXPECT_EQ(PersistantData::BossesDefeated(), 1);
    EXPECT_EQ(PersistantData::levelHighScore("Jungle"), 1234);
    EXPECT_EQ(PersistantData::levelTries("Jungle"), 7);
    EXPECT_EQ(PersistantData::levelTries("Ocean"), 3);
    EXPECT_EQ(PersistantData::levelTries("Desert"), 0);
    EXPECT_TRUE(PersistantData::TutorialComplete());
    EXPECT_EQ(PersistantData::PowerUps(), 12);
    PersistantData::Save();
    // Nothing was changed in between, so any value, order, version or capacity lost while loading
    // would show up as a different byte.
    EXPECT_EQ(fileBytes(saveFile()), readFixture("played.dat"));
}

TEST_F(PersistantDataTest, StaleTailLoadsAndTheNextSaveDropsIt) {
    loadFrom(readFixture("stale-tail.dat"));
    EXPECT_EQ(PersistantData::instance->levelData.size(), 3u);
    EXPECT_EQ(PersistantData::levelHighScore("Ocean"), 0);
    PersistantData::Save();
    // The file must shrink to the length of the default one; writing over the start of the old
    // file would leave the tail in place.
    EXPECT_EQ(fileBytes(saveFile()), readFixture("default.dat"));
}

TEST_F(PersistantDataTest, SavedProgressLoadsBackEqual) {
    PersistantData::instance = std::make_shared<PersistantData>(sampleProgress());
    PersistantData::Save();
    // Copied by value, because reset() gives up the instance that the comparison needs.
    const PersistantData saved = *PersistantData::instance;
    PersistantData::reset();
    PersistantData::Load();
    ASSERT_TRUE(PersistantData::instance);
    expectSameProgress(*PersistantData::instance, saved);
    // A null bossID has to come back as an empty optional, not as an empty string.
    EXPECT_FALSE(PersistantData::instance->levelData[0].value.bossID.has_value());
}

TEST_F(PersistantDataTest, ForeignRootLogsAndLeavesInstanceAndFileAlone) {
    PersistantData::Load();
    auto before = PersistantData::instance;
    // Set in memory without a save, so the 9 can survive the failed Load() only if the object
    // itself is left alone.
    before->powerups = 9;
    putSaveFile(readFixture("foreign-root.dat"));
    LogCapture log;
    PersistantData::Load();
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "Error opening file");
    EXPECT_EQ(log.lines()[1], saveFile() + ": byte 83: the root object is a SomethingElse, not a PersistantData");
    // Compares the pointers: the very same object must stay, not an equal one built anew.
    EXPECT_EQ(PersistantData::instance, before);
    EXPECT_EQ(PersistantData::PowerUps(), 9);
    EXPECT_EQ(fileBytes(saveFile()), readFixture("foreign-root.dat"));
}

TEST_F(PersistantDataTest, UnknownLevelsChangeNothingAndWriteNothing) {
    PersistantData::Load();
    const PersistantData before = *PersistantData::instance;
    const int flushes = Settings::flushCount();
    EXPECT_FALSE(writesFile([] { PersistantData::DefeatBoss("Tutorial"); }));
    EXPECT_FALSE(writesFile([] { PersistantData::SetHighScore("Tutorial", 50); }));
    EXPECT_FALSE(writesFile([] { PersistantData::incrimentLevelTries("Tutorial"); }));
    EXPECT_FALSE(writesFile([] { PersistantData::incrimentLevelTries("jungle"); }));  // case-sensitive
    EXPECT_FALSE(PersistantData::isBossDefeated("Tutorial"));
    EXPECT_EQ(PersistantData::levelTries("Tutorial"), -1);
    expectSameProgress(*PersistantData::instance, before);
    EXPECT_EQ(Settings::flushCount(), flushes);
}

TEST_F(PersistantDataTest, KnownLevelChangesSaveAtOnce) {
    PersistantData::Load();
    EXPECT_TRUE(writesFile([] { PersistantData::DefeatBoss("Ocean"); }));
    EXPECT_TRUE(writesFile([] { PersistantData::incrimentLevelTries("Desert"); }));
    EXPECT_TRUE(writesFile([] { PersistantData::SetHighScore("Jungle", 300); }));
    // A lower score keeps the stored one and still writes the file.
    EXPECT_TRUE(writesFile([] { PersistantData::SetHighScore("Jungle", 299); }));
    EXPECT_EQ(PersistantData::levelHighScore("Jungle"), 300);
    EXPECT_EQ(PersistantData::BossesDefeated(), 1);
    EXPECT_EQ(PersistantData::levelTries("Desert"), 1);
    // Each writesFile() call deleted the file of the one before, so the file read here comes from
    // the SetHighScore(299) call. It must still hold all three changes, because a save writes the
    // whole progress and not just the level that changed.
    PersistantData::reset();
    PersistantData::Load();
    EXPECT_TRUE(PersistantData::isBossDefeated("Ocean"));
    EXPECT_EQ(PersistantData::levelHighScore("Jungle"), 300);
    EXPECT_EQ(PersistantData::levelTries("Desert"), 1);
}

TEST_F(PersistantDataTest, PowerUpsDoNotWriteTutorialCompleteDoes) {
    PersistantData::Load();
    // Changes memory only; the new count reaches the file with the next save, whatever triggers
    // that.
    EXPECT_FALSE(writesFile([] { PersistantData::setPowerUps(5); }));
    EXPECT_EQ(PersistantData::PowerUps(), 5);
    EXPECT_TRUE(writesFile([] { PersistantData::setTutorialComplete(true); }));
    PersistantData::reset();
    PersistantData::Load();
    EXPECT_TRUE(PersistantData::TutorialComplete());
    EXPECT_EQ(PersistantData::PowerUps(), 5);  // written along with the flag
}

TEST_F(PersistantDataTest, LoadReplacesTheObjectAndDropsUnsavedChanges) {
    PersistantData::Load();
    int token = 0;
    // The address of a local int serves as a non-null marker. It is compared but never
    // dereferenced, so it need not point at a real Powerup.
    PersistantData::instance->lastUnlockedPowerup = reinterpret_cast<Quarn::Powerup*>(&token);
    PersistantData::setPowerUps(40);
    // Holding the old object keeps its address in use, so the new one cannot be allocated there
    // and the comparison below means something.
    auto before = PersistantData::instance;
    PersistantData::Load();
    EXPECT_NE(PersistantData::instance, before);
    EXPECT_EQ(PersistantData::instance->lastUnlockedPowerup, nullptr);
    EXPECT_EQ(PersistantData::PowerUps(), 0);
}

TEST_F(PersistantDataTest, EverySaveFlushesTheSettings) {
    PersistantData::Load();
    const int flushes = Settings::flushCount();
    PersistantData::DefeatBoss("Jungle");
    PersistantData::Save();
    // One flush comes from the save inside DefeatBoss() and one from the explicit Save().
    EXPECT_EQ(Settings::flushCount(), flushes + 2);
}

TEST_F(PersistantDataTest, InterruptedSaveLeavesTheOldFileWhole) {
    for (auto step : {Files::FailAt::Write, Files::FailAt::Flush, Files::FailAt::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        // Each pass puts the fixture back, since the pass before ended with a successful save that
        // changed the file.
        loadFrom(readFixture("played.dat"));
        const int flushes = Settings::flushCount();
        const auto entries = folderEntries();
        // Armed after loading, so that the failure hits the save in DefeatBoss(). It applies to
        // one write, which is why the Save() at the end of the pass gets through.
        Files::failNextWriteAt(step);
        LogCapture log;
        PersistantData::DefeatBoss("Desert");
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_EQ(log.lines()[0], "Error Saving File");
        EXPECT_NE(log.lines()[1].find("simulated failure"), std::string::npos) << log.lines()[1];
        EXPECT_EQ(fileBytes(saveFile()), readFixture("played.dat"));
        EXPECT_EQ(folderEntries(), entries);  // no temporary file left behind
        // The flush belongs to a successful save, so a failed one must not count.
        EXPECT_EQ(Settings::flushCount(), flushes);
        EXPECT_TRUE(PersistantData::isBossDefeated("Desert"));  // play goes on with the progress in memory
        PersistantData::Save();  // and the next save gets through
        // Jungle comes from the fixture and Desert from the save that failed, which gives 2.
        EXPECT_EQ(PersistantData::BossesDefeated(), 2);
        EXPECT_NE(fileBytes(saveFile()), readFixture("played.dat"));
    }
}

TEST_F(PersistantDataTest, AnUnreadableFileIsCopiedBeforeItIsOverwritten) {
    PersistantData::Load();
    PersistantData::DefeatBoss("Jungle");
    Bytes broken = readFixture("played.dat");
    // Keeping only the first 400 bytes removes the end of the stream, so the reader has to refuse
    // it.
    broken.resize(400);
    putSaveFile(broken);
    {
        LogCapture log;
        PersistantData::Load();
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_EQ(log.lines()[0], "Error opening file");
        // Searching backwards from position 0 can match at the start only, so a result of 0 means
        // that the line begins with this text.
        EXPECT_EQ(log.lines()[1].rfind(saveFile() + ": byte ", 0), 0u) << log.lines()[1];
    }
    EXPECT_TRUE(PersistantData::isBossDefeated("Jungle"));  // the progress held before stays
    // This save is the first to replace the unreadable file, so it has to copy the file to .bad-1
    // beforehand. From then on the save file is readable, and the second increment finds nothing
    // to keep.
    PersistantData::incrimentLevelTries("Ocean");
    EXPECT_EQ(fileBytes(saveFile() + ".bad-1"), broken);
    PersistantData::incrimentLevelTries("Ocean");  // one copy is enough
    EXPECT_FALSE(Files::exists(saveFile() + ".bad-2"));
    PersistantData::reset();
    PersistantData::Load();
    EXPECT_TRUE(PersistantData::isBossDefeated("Jungle"));
    EXPECT_EQ(PersistantData::levelTries("Ocean"), 2);
}

TEST_F(PersistantDataTest, WithoutAnInstanceNothingCrashesAndNothingIsWritten) {
    putSaveFile(readFixture("foreign-root.dat"));
    LogCapture log;
    PersistantData::Load();
    ASSERT_FALSE(PersistantData::instance);
    EXPECT_FALSE(PersistantData::isBossDefeated("Jungle"));
    EXPECT_EQ(PersistantData::BossesDefeated(), 0);
    EXPECT_EQ(PersistantData::levelHighScore("Jungle"), -1);
    EXPECT_EQ(PersistantData::levelTries("Jungle"), -1);
    EXPECT_FALSE(PersistantData::TutorialComplete());
    EXPECT_EQ(PersistantData::PowerUps(), 0);
    // These three need a level to work on, so without a progress they do nothing. The property
    // setters behave differently and create one.
    PersistantData::DefeatBoss("Jungle");
    PersistantData::SetHighScore("Jungle", 5);
    PersistantData::incrimentLevelTries("Jungle");
    // Drops what the failed Load() logged, so that the comparison sees the lines of Save() alone.
    log.clear();
    PersistantData::Save();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Error Saving File", "no progress is loaded, so there is nothing to save"}));
    EXPECT_FALSE(PersistantData::instance);
    EXPECT_EQ(fileBytes(saveFile()), readFixture("foreign-root.dat"));
}

TEST_F(PersistantDataTest, SettingAPropertyWithoutAnInstanceStartsAFreshProgressAndKeepsTheBadFile) {
    // Otherwise a damaged file would send the player to the tutorial for ever.
    putSaveFile(readFixture("foreign-root.dat"));
    PersistantData::Load();
    ASSERT_FALSE(PersistantData::instance);
    // Without an instance the setter starts from the three default levels, sets the flag and
    // saves, and that save first copies the refused file to .bad-1.
    PersistantData::setTutorialComplete(true);
    ASSERT_TRUE(PersistantData::instance);
    EXPECT_EQ(PersistantData::instance->levelData.size(), 3u);
    EXPECT_EQ(fileBytes(saveFile() + ".bad-1"), readFixture("foreign-root.dat"));
    PersistantData::reset();
    PersistantData::Load();
    EXPECT_TRUE(PersistantData::TutorialComplete());
}

TEST_F(PersistantDataTest, PropertiesBeforeAnyLoadReadTheFileFirst) {
    putSaveFile(readFixture("played.dat"));
    // The getter runs first, as part of the argument, and loads the file: 12 + 5 gives 17. Had it
    // started from a fresh progress, the result would be 5 and the defeated boss in Jungle would
    // be lost.
    PersistantData::setPowerUps(PersistantData::PowerUps() + 5);
    EXPECT_EQ(PersistantData::PowerUps(), 17);
    EXPECT_TRUE(PersistantData::isBossDefeated("Jungle"));
    EXPECT_EQ(fileBytes(saveFile()), readFixture("played.dat"));
}

TEST_F(PersistantDataTest, VersionAndCapacityAreCarriedThroughLoadAndSave) {
    PersistantData d = sampleProgress();
    d.levelDataCapacity = 300;
    d.levelDataVersion = 77;
    // Encoded with the same library name that Save() uses, otherwise the byte comparison at the
    // end would fail on the name alone.
    const Bytes bytes = Quarn::SaveFormat::encode(d, PersistantData::libraryName());
    loadFrom(bytes);
    EXPECT_EQ(PersistantData::instance->levelDataVersion, 77);
    EXPECT_EQ(PersistantData::instance->levelDataCapacity, 300);
    PersistantData::Save();
    EXPECT_EQ(fileBytes(saveFile()), bytes);
}

TEST_F(PersistantDataTest, AFileTooLargeToBeASaveIsRefusedUnread) {
    // One byte over the limit. Zeros would not parse either, so the words "too large" in the log
    // show that the size was the reason.
    putSaveFile(Bytes(Quarn::Nrbf::kMaxInputBytes + 1, 0));
    LogCapture log;
    PersistantData::Load();
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "Error opening file");
    EXPECT_NE(log.lines()[1].find("too large"), std::string::npos);
}

}  // namespace
}  // namespace QuarnTest
