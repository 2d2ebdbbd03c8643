#pragma once
// Input as the game reads it: touches (the left mouse button counts as one
// finger) with positions in pixels from the bottom-left corner, and keys
// pressed in this frame. The window (or the headless script) fills it in
// before each frame.
#include "platform/Math.h"

#include <string>
#include <vector>

namespace Quarn::Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;     ///< pixels from the bottom-left corner
    TouchPhase phase = TouchPhase::Began;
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
