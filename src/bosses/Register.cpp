#include "bosses/Boss.h"
#include "bosses/JungleBoss.h"
#include "bosses/LogAttack.h"
#include "bosses/SawAttack.h"
#include "platform/Reflect.h"

namespace Quarn {

// The component classes of this folder, by the names scene files use, and the reset
// of the folder's statics (back as at app start).
void registerBossesComponents() {
    Engine::Registry::add<JungleBoss>("JungleBoss");
    Engine::Registry::add<SawAttack>("SawAttack");
    Engine::Registry::add<LogAttack>("LogAttack");

    Engine::Registry::addReset([] {
        Boss::bossLoad.clear();
        Boss::ins.reset();
        SawAttack::boss.reset();
        LogAttack::boss.reset();
    });
}

} // namespace Quarn
