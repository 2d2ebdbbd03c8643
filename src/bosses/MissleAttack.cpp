#include "bosses/MissleAttack.h"

namespace Quarn {

void MissleAttack::start() {
    RangeIndicators[2] = [this] { triggerAttack(); };
}

void MissleAttack::triggerAttack() {
    // No Ocean boss has started yet, or it is gone: nothing happens.
    if (OceanBoss* b = boss.get()) b->triggermissleattack();
}

} // namespace Quarn
