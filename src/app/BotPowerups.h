#pragma once
// The bot's use of powerups, as a person uses them: it looks at the powerup
// button and the count beside it, presses the button until a powerup is
// chosen, raises the shield when shots or enemies come at it, slows time when
// many come at once, and with the double jump chosen jumps again in the air
// over a drop it would not clear.
#include "app/BotSight.h"
#include "platform/Live.h"
#include "platform/Math.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Quarn {
class PowerUpSelector;
}

namespace Quarn::Engine {
class SceneObject;
}

namespace Quarn::App {

class BotPowerups {
public:
    struct Tap {
        Engine::Vec2 at; ///< touch position (from the bottom-left)
        const char* why;
    };
    /// What the bot sees of the runner this frame.
    struct View {
        const Engine::SceneObject* self = nullptr;
        Engine::Vec3 position;
        Engine::Vec2 velocity;
        float foot = 0;          ///< just below the runner's lowest collider
        bool grounded = false;
        Engine::Vec2 jumpAt, powerupAt; ///< where it taps to jump and to fire
        const std::vector<Seen>* targets = nullptr; ///< things that can be hurt
        const std::vector<Seen>* hazards = nullptr; ///< things that hurt on contact
        std::function<bool(Engine::Vec2 centre, float radius)> solidAt; ///< terrain there
    };

    /// What the runner stands on this frame (a landing gives the air jump back).
    void sawGround(bool grounded) {
        if (grounded) airJumped_ = false;
    }
    /// Whether a powerup button is on the screen (without one the bot has nothing to do here).
    bool watching();
    /// The tap this frame's look asks for, if any (nothing while no powerup is shown).
    std::optional<Tap> decide(long long frame, const View& v);

private:
    /// The selector on the screen, found again when the scene's contents change.
    PowerUpSelector* selector();
    std::uint64_t stamp_ = 0;
    Engine::Handle<PowerUpSelector> selector_;
    long long nextPress_ = 0;
    long long nextFire_ = 0;
    bool airJumped_ = false;
};

} // namespace Quarn::App
