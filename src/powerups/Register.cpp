#include "platform/Asset.h"
#include "platform/Reflect.h"
#include "powerups/DoubleJump.h"

#include <memory>

namespace Quarn {

// The component classes of this folder, by the names scene files use, and the reset
// of the folder's statics (back as at app start).
void registerPowerupsComponents() {
    // The double jump has no tuning values: one shared object, named as scenes refer to it.
    Engine::Assets::add("DoubleJump", std::make_unique<DoubleJump>());

    Engine::Registry::addReset([] {
        Powerup::AllPowerups.clear();
        Powerup::AvailablePowerups.clear();
    });
}

} // namespace Quarn
