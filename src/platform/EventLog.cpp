#include "platform/EventLog.h"

#include "platform/Time.h"

#include <cmath>
#include <cstdio>

namespace Quarn::Engine {
namespace {
struct State {
    FILE* file = nullptr;
    bool memory = false;
    std::vector<std::string> lines;
};
State& st() {
    static State s;
    return s;
}
std::string number(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}
} // namespace

std::string EventLog::quote(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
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
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

bool EventLog::open(const std::string& path, std::string& error) {
    close();
    st().file = std::fopen(path.c_str(), "w");
    if (!st().file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

void EventLog::close() {
    if (st().file) std::fclose(st().file);
    st().file = nullptr;
}

bool EventLog::isOpen() { return st().file != nullptr || st().memory; }

void EventLog::record(const std::string& type, const Fields& fields) {
    State& s = st();
    if (!s.file && !s.memory) return;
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
        std::fputs(line.c_str(), s.file);
        std::fputc('\n', s.file);
    }
    if (s.memory) s.lines.push_back(std::move(line));
}

void EventLog::keepInMemory(bool keep) { st().memory = keep; }
const std::vector<std::string>& EventLog::lines() { return st().lines; }
void EventLog::clearMemory() { st().lines.clear(); }

} // namespace Quarn::Engine
