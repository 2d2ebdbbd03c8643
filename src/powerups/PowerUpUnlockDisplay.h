#pragma once
// The powerup-unlock scene's timeline: the name of the powerup the last boss
// unlocked is set at once; 4 s in, the caption and the name appear and the
// powerup is shown in action (the shield raised, time slowed, or two jumps
// 0.3 s apart); 12 s in (game time), the scene at build index 0 loads.
// Without an unlocked powerup (the scene loaded by hand) nothing is shown and
// the scene still returns to build index 0.
#include "platform/Runtime.h"
#include "platform/gfx/Widgets.h"

namespace Quarn {

class Powerup;

class PowerUpUnlockDisplay : public Engine::Component {
public:
    /// The caption; its object is shown after 4 s.
    Engine::Handle<Engine::UIText> sceneDisplayText;
    /// Receives the powerup's name on start; its object is shown after 4 s.
    Engine::Handle<Engine::UIText> powerupNameText;
    /// Where the powerup is fired from.
    Engine::Handle<Engine::SceneObject> shotSpawn;

    void start() override;
    /// Shows the texts and the powerup in action (a delayed call, 4 s after start).
    void ExecutePowerup();
    /// The player character's jump (delayed calls, for the double jump).
    void PlayerJump();
    /// Loads the scene at build index 0 (a delayed call).
    void MainMenu();

    /// The powerup shown (tests).
    Powerup* shown() const { return unlockedPowerup; }

    static constexpr float kShowAfter = 4.0f;
    static constexpr float kMenuAfterShow = 8.0f;

    static void describe(Engine::ClassInfo<PowerUpUnlockDisplay>& c) {
        c.field("sceneDisplayText", &PowerUpUnlockDisplay::sceneDisplayText)
            .field("powerupNameText", &PowerUpUnlockDisplay::powerupNameText)
            .field("shotSpawn", &PowerUpUnlockDisplay::shotSpawn)
            .op("ExecutePowerup", &PowerUpUnlockDisplay::ExecutePowerup)
            .op("PlayerJump", &PowerUpUnlockDisplay::PlayerJump)
            .op("MainMenu", &PowerUpUnlockDisplay::MainMenu);
    }

private:
    Powerup* unlockedPowerup = nullptr;
};

} // namespace Quarn
