#include "combat/Damage.h"
#include "combat/BaseEnemy.h"
#include "combat/DestructableEnvironment.h"
#include "combat/Fallaway.h"
#include "combat/LogProjectileTrap.h"
#include "combat/MeleNME.h"
#include "combat/MovingEnemy.h"
#include "combat/PushPlayer.h"
#include "combat/bearTrap.h"
#include "combat/ignorecollision.h"
#include "combat/nme.h"
#include "combat/treeHouse.h"
#include "combat/treeWithSaw.h"
#include "combat/vinescirpt.h"
#include "platform/Reflect.h"

namespace Quarn {

// The component classes of this folder, by the names scene files use, and the reset
// of the folder's statics (back as at app start).
void registerCombatComponents() {
    Engine::Registry::add<Damage>("Damage");
    Engine::Registry::add<nme>("nme");
    Engine::Registry::add<MeleNME>("MeleNME");
    Engine::Registry::add<MovingEnemy>("MovingEnemy");
    Engine::Registry::add<PushPlayer>("PushPlayer");
    Engine::Registry::add<DestructableEnvironment>("DestructableEnvironment");
    Engine::Registry::add<LogProjectileTrap>("LogProjectileTrap");
    Engine::Registry::add<bearTrap>("bearTrap");
    Engine::Registry::add<treeHouse>("treeHouse");
    Engine::Registry::add<treeWithSaw>("treeWithSaw");
    Engine::Registry::add<vinescirpt>("vinescirpt");
    Engine::Registry::add<Fallaway>("Fallaway");
    Engine::Registry::add<ignorecollision>("ignorecollision");

    Engine::Registry::addReset([] { BaseEnemy::deathEvent.clear(); });
}

} // namespace Quarn
