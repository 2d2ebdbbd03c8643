#pragma once
// The app's data folder and safe file writing.
#include <cstdint>
#include <string>
#include <vector>

namespace Quarn::Engine {

class Files {
public:
    /// The data folder: set by --data-dir, else $XDG_DATA_HOME/quarn, else ~/.local/share/quarn.
    static const std::string& dataDir();
    /// Overrides the data folder (made if missing). Throws std::runtime_error if it cannot be made.
    static void setDataDir(const std::string& dir);
    /// The directory separator of this platform.
    static char separator() { return '/'; }
    /// Name of the running platform ("Linux", or "WebGLPlayer" in a page).
    static const char* platformName();

    static bool exists(const std::string& path);

    /// The most a file of one kind may hold; `kind` names it in messages ("a settings file").
    struct SizeLimit {
        std::size_t bytes;
        const char* kind;
    };
    static constexpr SizeLimit kDataFile{16u << 20, "a data file"};          ///< scenes, templates, pictures, ...
    static constexpr SizeLimit kInputFile{16u << 20, "an input script"};
    static constexpr SizeLimit kSettingsFile{1u << 20, "a settings file"};
    static constexpr SizeLimit kAchievementsFile{1u << 20, "an achievements file"};
    static constexpr SizeLimit kSaveFile{1u << 20, "a save file"};

    /// Reads a whole regular file of at most `limit` bytes; false with a one-line reason that
    /// names the file on failure. Pipes, devices and folders are refused without waiting on them.
    static bool readAll(const std::string& path, std::vector<std::uint8_t>& out, std::string& error,
                        const SizeLimit& limit = kDataFile);
    static bool readText(const std::string& path, std::string& out, std::string& error,
                         const SizeLimit& limit = kDataFile);

    /// Test hooks that make writeAtomic fail at one of its steps.
    enum class FailAt { Nothing, Write, Flush, Rename };
    static void failNextWriteAt(FailAt step);

    /// Writes bytes to a new temporary file of its own beside `path` (never following a link
    /// and never reusing a file that is there), flushes it to disk, renames it over `path` and
    /// flushes the folder. The file keeps the permissions of the one it replaces. On failure
    /// the old file is left as it was, the temporary file is removed, and false is returned
    /// with a reason.
    static bool writeAtomic(const std::string& path, const void* data, std::size_t size, std::string& error);
    static bool writeAtomic(const std::string& path, const std::string& text, std::string& error) {
        return writeAtomic(path, text.data(), text.size(), error);
    }
    /// Copies `path` to a free name `path.bad-N` (a kept copy of a file that failed to load).
    /// Returns the copy's path, or "" if it could not be made.
    static std::string keepCopy(const std::string& path);

    /// Takes the data folder for this process alone (an advisory lock held until exit). False
    /// with a one-line reason if another process holds it or it cannot be locked.
    static bool lockDataDir(std::string& error);

    /// The folder that holds the game's data files (scenes, templates, pictures, sounds).
    static const std::string& assetDir();
    static void setAssetDir(const std::string& dir);
    /// A path as error messages show it: files of the asset folder as "assets/...".
    static std::string displayPath(const std::string& path);
};

} // namespace Quarn::Engine
