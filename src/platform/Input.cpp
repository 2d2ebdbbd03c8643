/*
 * Turns press, move and lift events into touch phases and key states kept in static members.
 * beginFrame() has to run before a frame's events, because it ages what the last frame left and
 * would otherwise wipe the new presses.
 */
#include "platform/Input.h"

#include <algorithm>

namespace Quarn::Engine {
namespace {
const char* const kNames[] = {"Space", "S", "E", "Escape", "Return", "F1", "F2", "F3", "F11", "P", "D", "Left", "Right", "Up", "Down", "Q"};
// Catches a missing or extra name, but not a wrong order: names and enum values are matched by
// index.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<int>(Key::Count));
} // namespace

bool keyFromName(const std::string& name, Key& out) {
    for (int i = 0; i < static_cast<int>(Key::Count); ++i)
        if (name == kNames[i]) {
            out = static_cast<Key>(i);
            return true;
        }
    return false;
}
const char* keyName(Key k) { return kNames[static_cast<int>(k)]; }

void Input::beginFrame() {
    // Runs before the phases are updated, so an ended touch stays readable for one frame. A tap
    // within frame 5 is Began in 5, Ended in 6 and gone in 7.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches_) {
        bool ending = std::find(pendingEnd_.begin(), pendingEnd_.end(), t.fingerId) != pendingEnd_.end();
        t.phase = ending ? TouchPhase::Ended : TouchPhase::Stationary;
    }
    pendingEnd_.clear();
    std::fill(std::begin(down_), std::end(down_), false);
}

void Input::touchDown(int finger, Vec2 pos) {
    // A finger already listed is restarted in place, which keeps one entry per finger.
    for (auto& t : touches_)
        if (t.fingerId == finger) {
            t.position = pos;
            t.phase = TouchPhase::Began;
            t.takenByGui = false;
            return;
        }
    touches_.push_back({finger, pos, TouchPhase::Began, false});
}

void Input::touchMove(int finger, Vec2 pos) {
    for (auto& t : touches_)
        if (t.fingerId == finger) {
            t.position = pos;
            // Began wins over Moved, or a move in the same frame would hide the start.
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        }
}

void Input::touchUp(int finger, Vec2 pos) {
    for (auto& t : touches_)
        if (t.fingerId == finger) {
            t.position = pos;
            // A touch that began and ended within one frame is seen as began in
            // this frame and as ended in the next.
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Ended;
            else pendingEnd_.push_back(finger);
        }
}

void Input::takeByGui(int finger) {
    for (auto& t : touches_)
        if (t.fingerId == finger) t.takenByGui = true;
}

void Input::keyDown(Key k) {
    // Repeated key-down events while the key is held do not count as new presses.
    if (!held_[static_cast<int>(k)]) down_[static_cast<int>(k)] = true;
    held_[static_cast<int>(k)] = true;
}
void Input::keyUp(Key k) { held_[static_cast<int>(k)] = false; }

void Input::reset() {
    touches_.clear();
    pendingEnd_.clear();
    std::fill(std::begin(down_), std::end(down_), false);
    std::fill(std::begin(held_), std::end(held_), false);
}

} // namespace Quarn::Engine
