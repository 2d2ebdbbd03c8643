#pragma once
// The bot's side of a boss fight, from what is on screen: the boss, and the
// things that hurt on contact coming at the runner (saw blades, logs). It
// plans each dodge from where those things are and how they move: over them
// with a jump timed so that the whole arc stays clear of what follows, or
// under them with a slide; and it shoots the boss while its health bar shows
// and is not empty, keeping the finger free when a dodge is due.
#include "app/BotSight.h"
#include "platform/Math.h"

#include <vector>

namespace Quarn::Engine {
class SceneObject;
}

namespace Quarn::App {

class BotBoss {
public:
    enum class Move { None, Jump, Slide };
    struct Plan {
        bool engaged = false;  ///< a boss is on screen: its fight's rules apply
        Move move = Move::None; ///< what to do this frame
        bool holdFire = false; ///< a dodge is due within a tap's time: no shot now
        bool shoot = false;    ///< the boss is there to be hit
    };

    /// Looks at what `sight` knows. `self` is the runner, `p` its position, `v` its velocity, `foot`
    /// the height of its feet, `slideLeft` the seconds its slide has still to run (0: not sliding).
    Plan plan(const BotSight& sight, const Engine::SceneObject& self, Engine::Vec3 p, Engine::Vec2 v, float foot, bool grounded,
              float slideLeft);

    /// The runner's shape and reach as the plans model them.
    static constexpr float kHeight = 1.5f;       ///< standing, feet to head
    static constexpr float kSlideHeight = 0.75f; ///< sliding
    static constexpr float kSlideTime = 0.7f;
    static constexpr float kHalfWidth = 0.35f;
    static constexpr float kJumpSpeed = 7.8f;    ///< leaving the ground
    static constexpr float kGravity = 9.81f;

private:
    /// Something that hurts, as the plans see it: when it reaches the runner and leaves it
    /// (seconds from now), and its bottom and top over that time.
    struct Threat {
        float enter = 0, exit = 0;
        float bottom = 0, top = 0;  ///< above the runner's feet, now
        float vy = 0;               ///< falling things: their vertical speed ...
        bool falls = false;         ///< ... and whether gravity pulls them down to the ground
    };
    static std::vector<Threat> threats(const BotSight& sight, Engine::Vec3 p, Engine::Vec2 v, float foot);
};

} // namespace Quarn::App
