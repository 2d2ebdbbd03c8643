/*
 * Calls the registration function of the engine's platform layer, then those of the game's parts
 * in a fixed order. They are declared here by hand, so a new group needs both a declaration and a
 * call.
 */
#include "app/GameRegistry.h"

namespace Quarn {
namespace Engine {
void registerPlatformComponents();
}
void registerRunComponents();
void registerPlayerComponents();
void registerWeavingComponents();
void registerCombatComponents();
void registerBossesComponents();
void registerPowerupsComponents();
void registerPersistenceComponents();
void registerServicesComponents();
void registerMusicComponents();
void registerTutorialComponents();

void registerAllComponents() {
    static bool done = false;
    if (done) return;
    // Set before the calls, so a nested call returns at once.
    done = true;
    Engine::registerPlatformComponents();
    registerRunComponents();
    registerPlayerComponents();
    registerWeavingComponents();
    registerCombatComponents();
    registerBossesComponents();
    registerPowerupsComponents();
    registerPersistenceComponents();
    registerServicesComponents();
    registerMusicComponents();
    registerTutorialComponents();
}

} // namespace Quarn
