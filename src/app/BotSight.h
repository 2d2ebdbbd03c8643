#pragma once
// What the bot knows of the things around the runner: those that hurt on contact
// (damage carriers), those that can be hurt (enemies, scenery that breaks) and the
// boss. The plain bot knows each as it is this frame, wherever it stands. With a
// person's eyes (the human mode) it knows only what stood in the camera's view a
// reaction time ago (kReaction), as it was then, carried on to the present by the
// motion it had then: a thing that comes into view, or starts or changes its motion,
// is known for what it does from a reaction time later on.
#include "platform/Live.h"
#include "platform/Math.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace Quarn::Engine {
class SceneObject;
}

namespace Quarn::App {

/// One thing as the bot knows it.
struct Seen {
    Engine::Vec3 position;
    Engine::Vec2 velocity;    ///< of its body (its own or an ancestor's); 0 without one
    bool falls = false;       ///< that body is dynamic and gravity pulls it
    bool extent = false;      ///< it has enabled colliders ...
    float bottom = 0, top = 0; ///< ... reaching from this height to this (world) ...
    float halfX = 0;          ///< ... and this far to either side (the widest of them)
    // A damage carrier: its amount, whether it has dealt its one hit, whether it spares the runner.
    bool carrier = false;
    float damage = 0;
    bool spent = false, sparesRunner = false;
    // Its object's tag.
    bool shot = false, healthDrop = false, powerup = false, enemyShot = false;
};

/// The boss as the bot knows it.
struct SeenBoss {
    bool there = false;
    Engine::Vec3 position;
    bool activated = false;
    float health = 0;
    bool box = false;          ///< it has enabled box colliders, reaching ...
    float bottom = 0, top = 0; ///< ... from this height to this
};

class BotSight {
public:
    /// The reaction time of a person, in frames of 1/60 s (250 ms).
    static constexpr int kReaction = 15;

    /// With `human`, a person's eyes; otherwise the plain bot's.
    explicit BotSight(bool human) : human_(human) {}
    bool human() const { return human_; }

    /// Called every frame, first thing (a person keeps looking while the finger is busy).
    void observe(long long frame, const Engine::SceneObject* self);
    /// Makes the lists below those of this frame, as a bot acting `ahead` seconds from now
    /// would reckon them (the human mode's slip of timing; 0 for the plain bot).
    void look(const Engine::SceneObject& self, float ahead);

    /// The damage carriers and the things that can be hurt, in scene order.
    const std::vector<Seen>& carriers() const { return carriers_; }
    const std::vector<Seen>& targets() const { return targets_; }
    const SeenBoss& boss() const { return boss_; }

private:
    struct Snapshot {
        long long frame = 0;
        double time = 0; ///< game time
        std::vector<Seen> carriers, targets;
        std::vector<bool> carrierInView, targetInView;
        SeenBoss boss;
        bool bossInView = false;
    };
    void refreshLists();
    /// The things as they are now.
    void now(const Engine::SceneObject& self, std::vector<Seen>& carriers, std::vector<Seen>& targets, SeenBoss& boss,
             std::vector<bool>* carrierInView, std::vector<bool>* targetInView, bool* bossInView);

    bool human_;
    Engine::Handle<const Engine::SceneObject> runner_; ///< the runner the memory is of
    std::uint64_t stamp_ = 0;
    std::vector<Engine::Handle<Engine::SceneObject>> carrierObjects_, targetObjects_;
    std::deque<Snapshot> memory_; ///< human mode: the last frames, oldest first
    std::vector<Seen> carriers_, targets_;
    SeenBoss boss_;
};

} // namespace Quarn::App
