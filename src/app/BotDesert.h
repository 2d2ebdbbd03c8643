#pragma once
// What the bot does in the Desert beyond what it does everywhere: it jumps
// out of a bulldozer's shove before the shove carries it back over an edge.
#include "platform/Math.h"

#include <optional>

namespace Quarn {
class PlayerCharacter;
}

namespace Quarn::App {

class BotDesert {
public:
    struct Tap {
        Engine::Vec2 at; ///< touch position (from the bottom-left)
        const char* why;
    };
    /// What the bot sees of the runner this frame.
    struct View {
        const PlayerCharacter* runner = nullptr;
        bool grounded = false;
        Engine::Vec2 jumpAt; ///< where it taps to jump
    };

    /// Whether the level on the screen is the Desert.
    static bool here();
    /// The tap this frame's look asks for, if any.
    std::optional<Tap> decide(long long frame, const View& v);

private:
    long long nextJump_ = 0;
};

} // namespace Quarn::App
