#pragma once
// A watch over what the weaving puts in the runner's way, for level design: a
// person must be able to see what hurts before it can hurt. Every frame it looks
// at the things that hurt on contact (damage carriers other than the player's
// shots and the pickups) and notes, as "unfair" lines of the event log:
// - "outside view": something set moving towards the runner (launched, thrown,
//   shot, or put in a new place while moving) while it is outside the camera's view;
// - "short warning": something that comes into view, or changes its motion in
//   view, less than half a second before it can reach the runner.
// Things that a level sends on purpose from beyond the view (classes listed in
// fromBeyondView) are held only to being in view half a second before they reach
// the runner. A respawn puts the runner back among what is already there, waking
// what it passes once more: the first stretch after one (kAfterRespawn) is not
// judged. The weaver runs the watch when `enabled` is set: in debug builds
// always, otherwise when asked (quarn --check-fairness, tests).
#include "platform/Live.h"
#include "platform/Math.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Quarn::Engine {
class SceneObject;
}

namespace Quarn {

class FairnessCheck {
public:
#ifdef NDEBUG
    static inline bool enabled = false;
#else
    static inline bool enabled = true;
#endif
    /// The warning a person needs: seconds of running between seeing a thing and its reach.
    static constexpr float kWarning = 0.5f;
    /// The runner's running speed (units a second).
    static constexpr float kRunSpeed = 5.0f;
    /// Units of running after a respawn that are not judged.
    static constexpr float kAfterRespawn = 15.0f;
    /// Component classes of things sent from beyond the view on purpose.
    static std::vector<std::string>& fromBeyondView();

    struct Finding {
        std::string rule;  ///< "outside view" or "short warning"
        std::string kind;  ///< the thing's name (its object tree's root, as cloned from its template)
        float ahead = 0;   ///< how far ahead of the runner it was (units, from the runner's front to its back)
        float warning = 0; ///< the seconds in view before it could reach the runner
    };

    /// Looks at the active scene once (after the frame's updates).
    void frame();
    const std::vector<Finding>& findings() const { return findings_; }

private:
    struct Box {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
    };
    struct Track {
        Box box;
        Engine::Vec2 velocity;
        long long frame = 0;
        bool noted = false; ///< a finding has been made about it
    };
    /// Judges an appearance or a change of motion of `o`, now at `box` moving at `v`.
    void judge(const Engine::SceneObject& o, const Box& box, Engine::Vec2 v, Track& t);
    void note(const Engine::SceneObject& o, const char* rule, float ahead, float warning, Track& t);

    std::unordered_map<std::uint64_t, Track> tracks_;
    std::uint64_t stamp_ = 0;
    std::vector<Engine::Handle<Engine::SceneObject>> carriers_;
    std::vector<Finding> findings_;
    // This frame's view and runner.
    Box view_, runner_;
    bool runnerSeen_ = false;
    float runnerX_ = 0;        ///< where the runner was the frame before
    float judgedFrom_ = -1e30f; ///< judging starts once the runner is past this (after a respawn)
};

} // namespace Quarn
