#include "platform/Asset.h"
#include "platform/Reflect.h"
#include "powerups/DoubleJump.h"
#include "powerups/PowerUpSelector.h"
#include "powerups/PowerUpUnlockDisplay.h"
#include "powerups/PowerupAssets.h"
#include "powerups/PowerupCheck.h"
#include "powerups/PowerupCount.h"
#include "powerups/ShieldObject.h"

#include <memory>

namespace Quarn {

// The component classes of this folder, by the names scene files use, and the reset
// of the folder's statics (back as at app start).
void registerPowerupsComponents() {
    // The double jump has no tuning values: one shared object, named as scenes refer to it.
    Engine::Assets::add("DoubleJump", std::make_unique<DoubleJump>());
    // The shield and Bullet Time are made from their files in assets/powerups/ when first named.
    PowerupAssets::install();

    Engine::Registry::add<PowerupCheck>("PowerupCheck");
    Engine::Registry::add<ShieldObject>("ShieldObject");
    Engine::Registry::add<PowerUpSelector>("PowerUpSelector");
    Engine::Registry::add<PowerUpUnlockDisplay>("PowerUpUnlockDisplay");
    Engine::Registry::add<PowerupCount>("PowerupCount");

    Engine::Registry::addReset([] {
        Powerup::AllPowerups.clear();
        Powerup::AvailablePowerups.clear();
        // The effects' state lives in the shared powerup objects: idle again, as at app start.
        Powerup::ResetAllRunStates();
    });
}

} // namespace Quarn
