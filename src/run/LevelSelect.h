#pragma once
// The level-select menu: signs in to the game services, brings in the saved
// progress (writing what this run of the app has earned first), sends a player
// who has not finished the tutorial there, and shows what beaten bosses
// unlock: the advertisement button, the powerup counter and the Jungle's high
// score.
#include "platform/Runtime.h"
#include "platform/gfx/Widgets.h"

namespace Quarn {

class LevelSelect : public Engine::Component {
public:
    /// The button for the menu's rewarded video; hidden until a boss is beaten.
    Engine::Handle<Engine::SceneObject> adbutton;
    /// The powerup counter; hidden until a boss is beaten.
    Engine::Handle<Engine::SceneObject> PowerupAmmoCounter;
    /// Shows the powerup count.
    Engine::Handle<Engine::UIText> poweruptext;
    /// The Jungle level's label; gets the Jungle high score appended.
    Engine::Handle<Engine::UIText> jungletext;

    void awake() override;
    void start() override;
    void lateUpdate() override;

    static void describe(Engine::ClassInfo<LevelSelect>& c) {
        c.field("adbutton", &LevelSelect::adbutton)
            .field("PowerupAmmoCounter", &LevelSelect::PowerupAmmoCounter)
            .field("poweruptext", &LevelSelect::poweruptext)
            .field("jungletext", &LevelSelect::jungletext);
    }
};

} // namespace Quarn
