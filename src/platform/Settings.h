#pragma once
// The settings store: ints and floats by key, kept in one file ("settings.json")
// in the data folder, written atomically on flush().
#include <string>

namespace Quarn::Engine {

class Settings {
public:
    static bool hasKey(const std::string& key);
    static int getInt(const std::string& key, int fallback = 0);
    static float getFloat(const std::string& key, float fallback = 0.0f);
    static void setInt(const std::string& key, int value);
    static void setFloat(const std::string& key, float value);
    static void deleteKey(const std::string& key);
    /// Writes the store to disk. A failure is logged; the values stay in memory.
    static bool flush();
    /// Forgets the loaded values so that the next access reads the file again
    /// (used when the data folder changes, and by tests that simulate a restart).
    static void reload();
    /// Number of successful flushes since start (for tests).
    static int flushCount();
};

} // namespace Quarn::Engine
