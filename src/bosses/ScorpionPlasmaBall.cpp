/*
 * Contact 0 winds the Desert boss up and contact 2 fires, each looking up the shared boss afresh.
 */
#include "bosses/ScorpionPlasmaBall.h"

namespace Quarn {

void ScorpionPlasmaBall::start() {
    RangeIndicators[0] = [] {
        if (DesertBoss* b = boss.get()) b->windUp("plasma");
    };
    RangeIndicators[2] = [this] { triggerAttack(); };
}

void ScorpionPlasmaBall::triggerAttack() {
    if (DesertBoss* b = boss.get()) b->plasmaattack();
}

} // namespace Quarn
