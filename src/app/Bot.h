#pragma once
// The autopilot of --bot: it plays as a person would, through the same touch
// input, from what is on screen (objects' positions and kinds): it taps to
// start, jumps gaps and obstacles, slides under what it can, shoots enemies in
// front of it, takes the respawn offer and resumes after it, and with no respawn
// left runs the level again from the death panel. In the tutorial it
// reads each prompt a moment and taps the button that dismisses it (on the last
// one, the button on to the menu); on the menu it taps the card of the first
// level (in build order) whose boss it has not beaten yet, or, with every boss
// beaten, the first card, and in a beaten level's mode panel the first run it offers. With powerups it picks and
// fires them (BotPowerups); a boss on screen is fought by the rules of BotBoss. In
// the Desert it also minds what only the Desert has (BotDesert).
//
// In its human mode (quarn --bot human) it plays with a person's limits: it knows
// only what its eyes (BotSight) saw in the view a reaction time ago, each tap comes
// a little early or late (normally distributed, kSlip), and one tap in twenty
// (kMissRate) misses. Those draws come from a random stream of its own, seeded from
// the run's seed, so runs stay the same for the same seed and the game's own random
// sequence is left alone.
#include "app/BotBoss.h"
#include "app/BotDesert.h"
#include "app/BotPowerups.h"
#include "app/BotSight.h"
#include "platform/Live.h"
#include "platform/Math.h"
#include "platform/Random.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quarn::Engine {
class Component;
class SceneObject;
class UIButton;
}

namespace Quarn::App {

class Bot {
public:
    /// The standard deviation of a person's timing of a tap, in seconds, and the share of taps that miss.
    static constexpr double kSlip = 0.040;
    static constexpr float kMissRate = 0.05f;

    /// The plain bot, or with `humanSeed` the human mode drawing from that seed.
    explicit Bot(std::optional<std::uint64_t> humanSeed = std::nullopt);

    /// Looks at the scene and feeds this frame's touches (call after Input::beginFrame()).
    void act(long long frame);
    /// What the bot did last (for the event log and tests).
    const std::string& lastAction() const { return last_; }

private:
    void tap(Engine::Vec2 pos, long long frame, const char* why);
    bool pressWidgetOf(const std::string& objectName, long long frame, const char* why);
    bool releaseDue(long long frame);
    /// On a menu: after a moment's look, taps the first level button shown.
    void actOnMenu(long long frame);
    /// The button of the prompt that stopped the game, or nullptr.
    Engine::UIButton* promptButton() const;
    /// The human mode's slip of timing for the next tap (seconds it comes early; negative: late).
    void drawSlip();
    /// The human mode's jump over a gap: whether one comes up that a jump from here clears with
    /// room to spare (the runner `kEarlyJump` or less before its edge).
    bool earlyGap(const Engine::SceneObject& self, Engine::Vec3 p, float foot) const;
    static constexpr float kEarlyJump = 2.0f;
    long long missedAt_ = -1; ///< the frame of a tap that did not take
    long long releaseFrame_ = -1;
    bool touching_ = false; ///< the finger is down (a missed tap never touched)
    int finger_ = 900;
    Engine::Vec2 touchAt_;
    long long nextShot_ = 0;
    long long nextJump_ = 0;
    long long nextSlide_ = 0;
    long long nextUi_ = 0;
    std::string last_;
    long long promptSince_ = -1;            ///< the frame the current prompt was first seen
    long long overSince_ = -1;              ///< the frame a run over (no respawn left) was first seen
    Engine::Handle<Engine::Component> menuSeen_; ///< a level button of the menu last looked at
    BotSight sight_;       ///< what it knows of the things around the runner
    Engine::RandomStream random_; ///< the human mode's draws
    float slip_ = 0;
    BotPowerups powerups_; ///< what it does with powerups (BotPowerups.cpp)
    BotBoss boss_;         ///< the fight with a boss on screen (BotBoss.cpp)
    BotDesert desert_;     ///< what it does in the Desert (BotDesert.cpp)
};

} // namespace Quarn::App
