#pragma once
// SDL events into Input: fingers, the left mouse button as one finger, keys
// and game controller buttons and triggers. Positions go from SDL's window-relative
// coordinates to pixels from the bottom-left corner of the drawing area here,
// and nowhere else.
#include "platform/Input.h"

#include <SDL_events.h>

#include <array>
#include <map>

namespace Quarn::Engine {

class EventInput {
public:
    /// The finger number the left mouse button uses.
    static constexpr int kMouseFinger = 0;

    /// The window's size in SDL window coordinates and the drawing area's in pixels
    /// (they differ on high-density screens).
    void setSizes(int windowW, int windowH, int pixelsW, int pixelsH);
    /// Feeds one event to Input; true if it was an input event.
    bool handle(const SDL_Event& e);
    /// A position given as fractions of the window (0..1, y down) in input pixels (y up).
    Vec2 toInput(float fx, float fy) const;
    /// The key an SDL key stands for, or false.
    static bool mapKey(SDL_Keycode k, Key& out);
    /// The key a controller button stands for (A jump, B slide, X shoot, Y fire the powerup,
    /// Start pause), or false.
    static bool mapButton(Uint8 button, Key& out);
    /// The key a controller's trigger stands for (the right trigger shoots, the left one
    /// fires the powerup), or false.
    static bool mapTrigger(Uint8 axis, Key& out);
    /// A trigger counts as pressed from this far in (of 32767) and as let go below the other
    /// mark, so that a trigger held half-way does not flicker.
    static constexpr int kTriggerPress = 16000, kTriggerRelease = 8000;
    /// Lifts every finger and key (focus lost: their releases would never come).
    void releaseAll();

private:
    int fingerFor(SDL_FingerID id, bool create);
    int windowW_ = 1280, windowH_ = 720, pixelsW_ = 1280, pixelsH_ = 720;
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 1;
    bool mouseDown_ = false;
    Vec2 mouseAt_;
    /// The triggers pressed now, by controller (its instance id) and trigger (0 left, 1 right).
    std::map<SDL_JoystickID, std::array<bool, 2>> triggers_;
};

} // namespace Quarn::Engine
