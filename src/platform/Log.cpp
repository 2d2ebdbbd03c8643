/*
 * Passes each line to standard error, if echo is on, and then to the sinks in the order they were
 * attached, all on the caller's thread.
 */
#include "platform/Log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Quarn::Engine {
namespace {
struct LogState {
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool echo = true;
};
LogState& state() {
    static LogState s;
    return s;
}
} // namespace

void Log::write(const std::string& line) {
    auto& s = state();
    if (s.echo) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    // Copy: a sink may detach itself while being called.
    auto sinks = s.sinks;
    // A sink detached during this loop still gets the current line; one attached during it starts
    // with the next.
    for (auto& [id, sink] : sinks) sink(line);
}

int Log::attach(Sink sink) {
    auto& s = state();
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::detach(int id) {
    auto& v = state().sinks;
    v.erase(std::remove_if(v.begin(), v.end(), [id](auto& p) { return p.first == id; }), v.end());
}

void Log::setEcho(bool echo) { state().echo = echo; }

LogCapture::LogCapture() {
    // The sink keeps this pointer, so the object must stay at one address and detach before it
    // goes.
    id_ = Log::attach([this](const std::string& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { Log::detach(id_); }
bool LogCapture::contains(const std::string& line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

} // namespace Quarn::Engine
