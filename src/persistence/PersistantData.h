#pragma once
// The player's progress: one live instance reached through static operations,
// kept in "quarndata.dat" in the data folder as one MS-NRBF stream.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quarn {

class Powerup;

class PersistantData {
public:
    /// One level's record.
    class LevelData {
    public:
        std::optional<std::string> bossID;  ///< nothing sets it; empty (null) in every file the game writes
        bool bossdefeated = false;
        int highscore = 0;  ///< best endless-mode distance
        int tries = 0;

        bool operator==(const LevelData&) const = default;
    };

    /// One entry of levelData: a level identifier and its record.
    class Pair {
    public:
        LevelData value;
        std::string key;

        Pair() = default;
        Pair(std::string keyinput, LevelData datainput) : value(std::move(datainput)), key(std::move(keyinput)) {}

        bool operator==(const Pair&) const = default;
    };

    std::vector<Pair> levelData;
    bool tutorialComplete = false;
    int powerups = 0;  ///< powerup ammunition, shared by all powerups
    /// The powerup the last defeated boss unlocked; not saved. Powerups live as long as the app.
    Powerup* lastUnlockedPowerup = nullptr;

    /// The level list's modification counter and its array capacity as the file records them;
    /// carried unchanged through load and save.
    int levelDataVersion = 0;
    int levelDataCapacity = 0;

    /// Appends a pair as the file's list type does: the counter goes up by one and the
    /// capacity grows 0, 4, 8, 16, ... when it is full.
    void addLevel(Pair pair);

    /// The live progress; empty until Load() has read the file or built the defaults.
    static std::shared_ptr<PersistantData> instance;

    /// Reads the save file into instance; builds and saves the defaults when there is no file.
    /// A file that cannot be read logs "Error opening file" and the reason, and leaves instance as it was.
    static void Load();
    /// Writes instance to the save file (atomically) and flushes the settings store.
    /// A failure logs "Error Saving File" and the reason. With no instance nothing is written.
    static void Save();

    static bool isBossDefeated(const std::string& levelID);
    static int BossesDefeated();
    static void DefeatBoss(const std::string& levelID);
    static int levelHighScore(const std::string& levelID);
    static void SetHighScore(const std::string& levelID, int highscore);
    static int levelTries(const std::string& levelID);
    static void incrimentLevelTries(const std::string& levelID);

    /// Property TutorialComplete: the setter saves. Property PowerUps: the setter does not save.
    /// With no instance yet, both properties first run Load() (once: not again after a failed
    /// load); if there is still no instance, the getters answer false / 0 and the setters
    /// start from the default progress in memory (a later save keeps a copy of the unreadable file).
    static bool TutorialComplete();
    static void setTutorialComplete(bool value);
    static int PowerUps();
    static void setPowerUps(int value);

    /// Full path of the save file in the current data folder.
    static std::string gameDataFile();
    /// The library name written into the stream.
    static const char* libraryName();
    /// Forgets the live progress and the load state, as at app start (for tests and tools).
    static void reset();

private:
    static int ldIndexOf(const std::string& key);
    static bool ldContainsKey(const std::string& key);
    /// The record of a level, or nullptr without progress or for a level it does not hold.
    static LevelData* levelRecord(const std::string& levelID);
    static void InitializeData();
};

}  // namespace Quarn
