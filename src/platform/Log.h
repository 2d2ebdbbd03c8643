#pragma once
// The engine log: every line goes to standard error (unless silenced) and to
// every attached sink; the headless runner attaches one that writes the line
// into its event log, and tests attach one to capture what was logged.
#include <functional>
#include <string>
#include <vector>

namespace Quarn::Engine {

class Log {
public:
    using Sink = std::function<void(const std::string&)>;

    /// Writes one line to the log.
    static void write(const std::string& line);

    /// Attaches a sink; returns its id for detach().
    static int attach(Sink sink);
    static void detach(int id);

    /// When false, lines are not echoed to standard error (sinks still get them).
    static void setEcho(bool echo);
};

/// Captures log lines while it lives (for tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& line) const;
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    int id_;
};

} // namespace Quarn::Engine
