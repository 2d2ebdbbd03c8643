/*
 * Drives the scene by delayed calls that name their methods as strings, so a rename must reach
 * those strings too. start schedules ExecutePowerup, and both of its branches schedule MainMenu,
 * so the scene ends with or without a powerup.
 */
#include "powerups/PowerUpUnlockDisplay.h"

#include "persistence/PersistantData.h"
#include "platform/EventLog.h"
#include "platform/Log.h"
#include "player/PlayerCharacter.h"
#include "powerups/DoubleJump.h"

namespace Quarn {

using namespace Engine;

void PowerUpUnlockDisplay::start() {
    // Without a PersistantData instance this stays null, which ExecutePowerup takes as nothing
    // unlocked.
    unlockedPowerup = PersistantData::instance ? PersistantData::instance->lastUnlockedPowerup : nullptr;
    if (UIText* t = powerupNameText.get()) t->setText(unlockedPowerup ? unlockedPowerup->Name() : std::string());
    invoke("ExecutePowerup", kShowAfter);
}

void PowerUpUnlockDisplay::ExecutePowerup() {
    if (!unlockedPowerup) {
        // Loaded without a boss having unlocked anything: nothing to name or show.
        Log::write("PowerUpUnlockDisplay: no unlocked powerup to show");
        invoke("MainMenu", kMenuAfterShow);
        return;
    }
    if (UIText* t = powerupNameText.get()) t->object().setActive(true);
    if (UIText* t = sceneDisplayText.get()) t->object().setActive(true);
    EventLog::record("unlock_show", {{"name", unlockedPowerup->Name()}});
    if (dynamic_cast<DoubleJump*>(unlockedPowerup)) {
        // These calls reach Jump directly, past Move's ground and count checks, so the second jump
        // needs no selected powerup and spends no unit.
        invoke("PlayerJump", 1.0f);
        invoke("PlayerJump", 1.3f);
    } else {
        const SceneObject* spawn = shotSpawn.get();
        unlockedPowerup->Activate(spawn ? spawn->position() : Vec3{});
    }
    invoke("MainMenu", kMenuAfterShow);
}

void PowerUpUnlockDisplay::PlayerJump() {
    if (PlayerCharacter* p = PlayerCharacter::player.get()) p->Jump();
}

void PowerUpUnlockDisplay::MainMenu() { SceneManager::loadScene(0); }

} // namespace Quarn
