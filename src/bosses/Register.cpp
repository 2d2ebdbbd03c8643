#include "bosses/Boss.h"
#include "bosses/DesertBoss.h"
#include "bosses/JungleBoss.h"
#include "bosses/LogAttack.h"
#include "bosses/MissleAttack.h"
#include "bosses/OceanBoss.h"
#include "bosses/OceanBossMissles.h"
#include "bosses/PlasmaBall.h"
#include "bosses/SawAttack.h"
#include "bosses/ScorpionMissle.h"
#include "bosses/ScorpionPlasmaBall.h"
#include "platform/Reflect.h"

namespace Quarn {

// The component classes of this folder, by the names scene files use, and the reset
// of the folder's statics (back as at app start).
void registerBossesComponents() {
    Engine::Registry::add<JungleBoss>("JungleBoss");
    Engine::Registry::add<SawAttack>("SawAttack");
    Engine::Registry::add<LogAttack>("LogAttack");
    Engine::Registry::add<DesertBoss>("DesertBoss");
    Engine::Registry::add<ScorpionMissle>("ScorpionMissle");
    Engine::Registry::add<ScorpionPlasmaBall>("ScorpionPlasmaBall");
    Engine::Registry::add<PlasmaBall>("PlasmaBall");
    Engine::Registry::add<OceanBoss>("OceanBoss");
    Engine::Registry::add<MissleAttack>("MissleAttack");
    Engine::Registry::add<OceanBossMissles>("OceanBossMissles");

    Engine::Registry::addReset([] {
        Boss::bossLoad.clear();
        Boss::ins.reset();
        SawAttack::boss.reset();
        LogAttack::boss.reset();
        ScorpionMissle::boss.reset();
        ScorpionPlasmaBall::boss.reset();
        MissleAttack::boss.reset();
    });
}

} // namespace Quarn
