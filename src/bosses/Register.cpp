#include "bosses/JungleBoss.h"
#include "bosses/LogAttack.h"
#include "bosses/SawAttack.h"
#include "platform/Reflect.h"

namespace Quarn {

// The component classes of this folder, by the names scene files use.
void registerBossesComponents() {
    Engine::Registry::add<JungleBoss>("JungleBoss");
    Engine::Registry::add<SawAttack>("SawAttack");
    Engine::Registry::add<LogAttack>("LogAttack");
}

} // namespace Quarn
