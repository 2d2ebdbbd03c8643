/*
 * Writes events as JSON, one object per line, to a file, to memory or to both. record() builds the
 * line from the frame, the time, the type and the caller's fields, with quote() and number()
 * keeping each value valid JSON. All functions share one state. Write failures do not interrupt
 * recording: the first is held until the file closes, and close(error) then hands it out.
 */
#include "platform/EventLog.h"

#include "platform/Time.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Quarn::Engine {
namespace {
struct State {
    FILE* file = nullptr;
    std::string path;
    std::string writeError; // the first failed write, reported by close()
    std::string closedError; // what went wrong with the file last closed, until asked for
    bool memory = false;
    std::vector<std::string> lines;
};
State& st() {
    static State s;
    return s;
}
std::string number(double v) {
    // JSON has no form for infinity or NaN.
    if (!std::isfinite(v)) return "null";
    char buf[64];
    // Six significant digits: 1234.5678 becomes 1234.57, and 12345678 becomes 1.23457e+07.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}
/// The length of the well-formed UTF-8 sequence at s[i], or 0 if the byte there starts none.
std::size_t utf8Length(const std::string& s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = at(i);
    std::size_t n = 0;
    // Only the second byte ever has a narrower range; later ones are always 80 to BF. For E2 82
    // AC, n is 3, 82 and AC both fit, and the result is 3.
    unsigned char lo = 0x80, hi = 0xBF; // the allowed range of the second byte
    if (c < 0x80) return 1;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // A lower second byte would be an overlong form of a shorter sequence; the same goes for
        // F0 below.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        // Anything higher would lie past U+10FFFF, the last code point.
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which would otherwise run past a sequence cut off by the
    // end of the string.
    if (i + n > s.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return n;
}
} // namespace

std::string EventLog::quote(const std::string& s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else if (const std::size_t n = utf8Length(s, i); n > 0) {
                out.append(s, i, n);
                // The whole sequence is copied, so continue skips the single step at the end of
                // the loop.
                i += n;
                continue;
            } else {
                // A byte that is not UTF-8 (from a file name, say) becomes the replacement
                // character, so that every line stays JSON.
                out += "\\ufffd";
            }
        }
        ++i;
    }
    return out + "\"";
}

bool EventLog::open(const std::string& path, std::string& error) {
    // Closes any earlier file first, so at most one is open.
    close();
    st().file = std::fopen(path.c_str(), "w");
    if (!st().file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    st().path = path;
    // Both error texts start empty, so a later close(error) speaks of this file alone.
    st().writeError.clear();
    st().closedError.clear();
    return true;
}

void EventLog::close() {
    State& s = st();
    // With no file open, closedError stays as it was, so an error from an earlier close can still
    // be asked for.
    if (!s.file) return;
    // Buffered data may fail only now, so flush, stream state and fclose are each checked. The
    // first error found is kept, as it is nearest the cause.
    if (std::fflush(s.file) != 0 && s.writeError.empty()) s.writeError = std::strerror(errno);
    if (std::ferror(s.file) && s.writeError.empty()) s.writeError = "write error";
    if (std::fclose(s.file) != 0 && s.writeError.empty()) s.writeError = std::strerror(errno);
    s.file = nullptr;
    if (!s.writeError.empty()) s.closedError = "cannot write " + s.path + ": " + s.writeError;
    s.writeError.clear();
}

bool EventLog::close(std::string& error) {
    close();
    State& s = st();
    if (s.closedError.empty()) return true;
    error = s.closedError;
    // Cleared once handed over: a second call returns true.
    s.closedError.clear();
    return false;
}

bool EventLog::isOpen() { return st().file != nullptr || st().memory; }

void EventLog::record(const std::string& type, const Fields& fields) {
    State& s = st();
    // Returns before any text is built, so recording costs little while the log is off.
    if (!s.file && !s.memory) return;
    // A finished line looks like {"frame":12,"time":0.5,"type":"spawn","n":1}.
    std::string line = "{\"frame\":" + std::to_string(Time::frameCount()) + ",\"time\":" + number(Time::timeAsDouble()) +
                       ",\"type\":" + quote(type);
    for (auto& [k, v] : fields) {
        line += "," + quote(k) + ":";
        std::visit(
            [&](auto&& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, bool>) line += x ? "true" : "false";
                else if constexpr (std::is_same_v<T, std::int64_t>) line += std::to_string(x);
                else if constexpr (std::is_same_v<T, double>) line += number(x);
                else if constexpr (std::is_same_v<T, std::string>) line += quote(x);
                else line += "null";
            },
            v);
    }
    line += "}";
    if (s.file) {
        // The newline belongs to the file only; it is taken off again so that lines kept in memory
        // hold just the object.
        line += '\n';
        if (std::fwrite(line.data(), 1, line.size(), s.file) != line.size() && s.writeError.empty())
            s.writeError = std::strerror(errno);
        line.pop_back();
    }
    if (s.memory) s.lines.push_back(std::move(line));
}

// Switching this off stops the gathering but keeps the lines already there until clearMemory().
void EventLog::keepInMemory(bool keep) { st().memory = keep; }
const std::vector<std::string>& EventLog::lines() { return st().lines; }
void EventLog::clearMemory() { st().lines.clear(); }

} // namespace Quarn::Engine
