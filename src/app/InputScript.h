#pragma once
// Scripted input for headless runs: a JSON list of timed touches and keys, e.g.
//   [{"t": 0.5, "touch": [640, 360]}, {"t": 2.0, "key": "Space"},
//    {"t": 3.0, "touch": [100, 100], "hold": 0.5}]
// Times are seconds of real time from the start of the run (or "frame": N).
// A touch is pressed at its time and released after "hold" seconds (default: one frame).
#include "platform/Input.h"
#include "platform/Math.h"

#include <string>
#include <vector>

namespace Quarn::App {

struct ScriptedInput {
    long long frame = 0;   ///< the frame (1-based) in which it happens
    bool isTouch = false;
    Engine::Vec2 pos;      ///< pixels from the bottom-left
    long long releaseFrame = 0;
    Engine::Key key = Engine::Key::Space;
};

class InputScript {
public:
    /// Reads a script; throws DataError naming the file and the place.
    void load(const std::string& path, int screenW, int screenH);
    void add(const ScriptedInput& in) { items_.push_back(in); }
    /// Feeds the engine's input for this frame (call after Input::beginFrame()).
    void apply(long long frame);
    bool empty() const { return items_.empty(); }

private:
    std::vector<ScriptedInput> items_;
    struct Held {
        int finger;
        long long releaseFrame;
        Engine::Vec2 pos;
        bool isKey;
        Engine::Key key;
    };
    std::vector<Held> held_;
    int nextFinger_ = 100;
};

/// The frame (1-based) at which a time in seconds falls, at 60 frames a second.
long long frameAt(double seconds);

} // namespace Quarn::App
