/*
 * Holds the live progress in one shared object and moves it between memory and the save file. Load
 * decodes the file into that object or builds default levels. Queries and updates find a level
 * through levelRecord, which points straight into the live list, and most updates then call Save
 * to rewrite the whole file. The path in unreadableFile links the two directions: a failed Load
 * sets it, which keeps the properties from loading again and makes the next Save copy that file
 * before replacing it.
 */
#include "persistence/PersistantData.h"
#include "platform/EventLog.h"

#include <climits>
#include <filesystem>
#include <system_error>

#include "persistence/Nrbf.h"
#include "persistence/SaveFormat.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Settings.h"

namespace Quarn {

using Engine::Files;
using Engine::Log;

std::shared_ptr<PersistantData> PersistantData::instance;

namespace {

/// The save file whose last load failed and of which no copy has been kept yet. The next save
/// keeps a copy of it before writing over it.
std::string& unreadableFile() {
    // Empty means that no failed load is waiting for its copy.
    static std::string path;
    return path;
}

void logSaveError(const std::string& error) {
    Log::write("Error Saving File");
    Log::write(error);
}

}  // namespace

void PersistantData::addLevel(Pair pair) {
    levelData.push_back(std::move(pair));
    ++levelDataVersion;
    // The size is compared after the push, so an empty list goes to capacity 4 on its first pair
    // and a fifth pair takes it to 8.
    if (levelDataCapacity < static_cast<int>(levelData.size())) {
        levelDataCapacity = levelDataCapacity == 0 ? 4 : levelDataCapacity * 2;
    }
}

std::string PersistantData::gameDataFile() { return Files::dataDir() + Files::separator() + "quarndata.dat"; }

const char* PersistantData::libraryName() { return "Quarn, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"; }

void PersistantData::reset() {
    instance.reset();
    unreadableFile().clear();
}

void PersistantData::InitializeData() {
    // Puts a new object in place instead of clearing the old one, so a holder of the earlier
    // pointer keeps its list. The added levels leave the counter at 3 and the capacity at 4.
    instance = std::make_shared<PersistantData>();
    instance->addLevel(Pair("Jungle", LevelData()));
    instance->addLevel(Pair("Ocean", LevelData()));
    instance->addLevel(Pair("Desert", LevelData()));
}

void PersistantData::Load() {
    const std::string path = gameDataFile();
    if (!Files::exists(path)) {
        InitializeData();
        Save();
        return;
    }
    std::string error;
    std::vector<std::uint8_t> bytes;
    // The read limit and the parser's input limit have to change together; the build stops if they
    // differ.
    static_assert(Files::kSaveFile.bytes == Nrbf::kMaxInputBytes);
    if (Files::readAll(path, bytes, error, Files::kSaveFile)) {
        // Decoding goes into a local, so a file that fails halfway leaves the live progress
        // untouched.
        PersistantData loaded;
        if (SaveFormat::decode(bytes.data(), bytes.size(), loaded, error)) {
            instance = std::make_shared<PersistantData>(std::move(loaded));
            unreadableFile().clear();
            return;
        }
        error = path + ": " + error;
    }
    Log::write("Error opening file");
    Log::write(error);
    // Reached both when reading fails and when decoding fails.
    unreadableFile() = path;
}

void PersistantData::Save() {
    if (!instance) {
        logSaveError("no progress is loaded, so there is nothing to save");
        return;
    }
    const std::string path = gameDataFile();
    const std::vector<std::uint8_t> bytes = SaveFormat::encode(*instance, libraryName());
    // The path is compared because the data folder may differ from the one whose load failed; the
    // mark concerns that one file.
    if (unreadableFile() == path) {
        if (Files::exists(path)) {
            const std::string copy = Files::keepCopy(path);
            // Returning here leaves the mark set, so the next save tries to make the copy again
            // before it writes.
            if (copy.empty()) {
                logSaveError("cannot keep a copy of the unreadable save file " + path + ", so it is left as it is");
                return;
            }
            Log::write("Kept the unreadable save file as " + copy);
        }
        // Cleared before the write: if the write fails, the copy already exists and the next save
        // does not make another.
        unreadableFile().clear();
    }
    std::string error;
    if (!Files::writeAtomic(path, bytes.data(), bytes.size(), error)) {
        logSaveError(error);
        return;
    }
    Engine::Settings::flush();
    Engine::EventLog::record("save", {{"file", std::string("quarndata.dat")}, {"bytes", static_cast<std::int64_t>(bytes.size())}});
}

// Linear search in list order, so with duplicate keys the first entry wins.
int PersistantData::ldIndexOf(const std::string& key) {
    if (!instance) return -1;
    const auto& list = instance->levelData;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].key == key) return static_cast<int>(i);
    }
    return -1;
}

bool PersistantData::ldContainsKey(const std::string& key) { return ldIndexOf(key) >= 0; }

// The pointer goes into the live vector: use it at once, since addLevel or a Load that replaces
// instance can leave it dangling.
PersistantData::LevelData* PersistantData::levelRecord(const std::string& levelID) {
    if (!ldContainsKey(levelID)) return nullptr;
    return &instance->levelData[static_cast<std::size_t>(ldIndexOf(levelID))].value;
}

bool PersistantData::isBossDefeated(const std::string& levelID) {
    const LevelData* level = levelRecord(levelID);
    return level && level->bossdefeated;
}

int PersistantData::BossesDefeated() {
    if (!instance) return 0;
    int count = 0;
    for (const auto& p : instance->levelData) {
        if (p.value.bossdefeated) ++count;
    }
    return count;
}

void PersistantData::DefeatBoss(const std::string& levelID) {
    LevelData* level = levelRecord(levelID);
    if (!level) return;
    level->bossdefeated = true;
    Save();
}

int PersistantData::levelHighScore(const std::string& levelID) {
    const LevelData* level = levelRecord(levelID);
    // -1 tells an unknown level, or no progress, from a level whose score is still 0.
    return level ? level->highscore : -1;
}

void PersistantData::SetHighScore(const std::string& levelID, int highscore) {
    LevelData* level = levelRecord(levelID);
    if (!level) return;
    // A lower or equal score changes nothing, but the save below runs either way.
    if (highscore > level->highscore) level->highscore = highscore;
    Save();
}

int PersistantData::levelTries(const std::string& levelID) {
    const LevelData* level = levelRecord(levelID);
    return level ? level->tries : -1;
}

void PersistantData::incrimentLevelTries(const std::string& levelID) {
    LevelData* level = levelRecord(levelID);
    if (!level) return;
    // The count stops at INT_MAX, because signed overflow is undefined in C++.
    if (level->tries < INT_MAX) ++level->tries;
    Save();
}

namespace {
/// The properties bring in the progress on first use when no Load() has run yet, so that a
/// read-modify-write such as PowerUps = PowerUps + 5 starts from the file, not from nothing.
/// After a failed load they do not try again.
void loadOnFirstUse() {
    if (!PersistantData::instance && unreadableFile() != PersistantData::gameDataFile()) PersistantData::Load();
}
}  // namespace

bool PersistantData::TutorialComplete() {
    loadOnFirstUse();
    return instance ? instance->tutorialComplete : false;
}

void PersistantData::setTutorialComplete(bool value) {
    loadOnFirstUse();
    if (!instance) InitializeData();  // the unreadable file is kept as a copy by the save below
    instance->tutorialComplete = value;
    Save();
}

int PersistantData::PowerUps() {
    loadOnFirstUse();
    return instance ? instance->powerups : 0;
}

void PersistantData::setPowerUps(int value) {
    loadOnFirstUse();
    // InitializeData leaves the unreadable mark set, so the first later save still copies the old
    // file.
    if (!instance) InitializeData();
    instance->powerups = value;
}

}  // namespace Quarn
