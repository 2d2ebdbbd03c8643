#pragma once
// The run's event log (--events): one JSON object per line, in order. Every
// line carries the frame number and the game time, so that two runs with the
// same seed and input give the same file byte for byte.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Quarn::Engine {

class EventLog {
public:
    using Value = std::variant<bool, std::int64_t, double, std::string, std::nullptr_t>;
    using Fields = std::vector<std::pair<std::string, Value>>;

    /// Opens the log file (truncating it); false with a reason on failure.
    static bool open(const std::string& path, std::string& error);
    static void close();
    /// Closes the file if it is open; false with a one-line reason if any line of the file
    /// (closed now or by an earlier close()) could not be written.
    static bool close(std::string& error);
    static bool isOpen();
    /// Records one event of this type with its fields.
    static void record(const std::string& type, const Fields& fields = {});
    /// Also keeps the events in memory (tests read them back).
    static void keepInMemory(bool keep);
    static const std::vector<std::string>& lines();
    static void clearMemory();
    /// The JSON text of a string (quoted and escaped; bytes that are not UTF-8 become U+FFFD).
    static std::string quote(const std::string& s);
};

} // namespace Quarn::Engine
