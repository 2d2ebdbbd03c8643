#pragma once
// The autopilot of --bot: it plays as a person would, through the same touch
// input, from what is on screen (objects' positions and kinds): it taps to
// start, jumps gaps and obstacles, slides under what it can, shoots enemies in
// front of it, takes the respawn offer and resumes after it. In the tutorial it
// reads each prompt a moment and taps the button that dismisses it (on the last
// one, the button on to the menu); on the menu it taps a level's button, and in
// a beaten level's mode panel the first run it offers. With powerups it picks and
// fires them (BotPowerups); a boss on screen is fought by the rules of BotBoss. In
// the Desert it also minds what only the Desert has (BotDesert).
#include "app/BotBoss.h"
#include "app/BotDesert.h"
#include "app/BotPowerups.h"
#include "platform/Live.h"
#include "platform/Math.h"

#include <cstdint>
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
    /// Brings the lists of things worth a look up to date with the scene.
    void refreshWatchLists();
    long long releaseFrame_ = -1;
    int finger_ = 900;
    Engine::Vec2 touchAt_;
    long long nextShot_ = 0;
    long long nextJump_ = 0;
    long long nextSlide_ = 0;
    long long nextUi_ = 0;
    std::string last_;
    long long promptSince_ = -1;            ///< the frame the current prompt was first seen
    Engine::Handle<Engine::Component> menuSeen_; ///< a level button of the menu last looked at
    // The objects that can hurt on contact (they carry Damage) and those that can be hurt
    // (IDamageable), in scene order; picked again whenever the scene's contents change.
    std::uint64_t watchStamp_ = 0;
    std::vector<Engine::Handle<Engine::SceneObject>> hazards_, targets_;
    BotPowerups powerups_; ///< what it does with powerups (BotPowerups.cpp)
    BotBoss boss_;         ///< the fight with a boss on screen (BotBoss.cpp)
    BotDesert desert_;     ///< what it does in the Desert (BotDesert.cpp)
};

} // namespace Quarn::App
