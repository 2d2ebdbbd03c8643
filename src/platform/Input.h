#pragma once
// Input as the game reads it: touches (the left mouse button counts as one
// finger) with positions in pixels from the bottom-left corner, and keys
// pressed in this frame. The window (or the headless script) fills it in
// before each frame.
//
// A touch that begins on something of the GUI (a button, a widget or a panel,
// a screen covering the game) belongs to the GUI: the GUI module marks it as
// taken at the start of the frame, before any component runs, and game
// controls that read raw touches leave a taken touch alone.
#include "platform/Math.h"

#include <string>
#include <vector>

namespace Quarn::Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;     ///< pixels from the bottom-left corner
    TouchPhase phase = TouchPhase::Began;
    bool takenByGui = false; ///< began on the GUI, which keeps it for its whole life
};

enum class Key {
    Space, S, E, Escape, Return, F1, F2, F3, F11, P, D, Left, Right, Up, Down, Q, Count
};

/// "Space", "S", ... ; returns false for an unknown name.
bool keyFromName(const std::string& name, Key& out);
const char* keyName(Key k);

class Input {
public:
    static int touchCount() { return static_cast<int>(touches_.size()); }
    static const Touch& getTouch(int i) { return touches_[static_cast<std::size_t>(i)]; }
    static const std::vector<Touch>& touches() { return touches_; }
    /// The key went down in this frame.
    static bool getKeyDown(Key k) { return down_[static_cast<int>(k)]; }
    /// The key is held.
    static bool getKey(Key k) { return held_[static_cast<int>(k)]; }

    // --- filled in by the window or the headless script ---
    /// Starts a new frame: ended touches go, began ones become stationary, keys pressed last frame clear.
    static void beginFrame();
    static void touchDown(int finger, Vec2 pos);
    static void touchMove(int finger, Vec2 pos);
    static void touchUp(int finger, Vec2 pos);
    /// Marks the finger's touch as the GUI's (until the finger lifts).
    static void takeByGui(int finger);
    static void keyDown(Key k);
    static void keyUp(Key k);
    static void reset();

private:
    static inline std::vector<Touch> touches_;
    static inline std::vector<int> pendingEnd_;
    static inline bool down_[static_cast<int>(Key::Count)] = {};
    static inline bool held_[static_cast<int>(Key::Count)] = {};
};

} // namespace Quarn::Engine
