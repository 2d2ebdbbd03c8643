/*
 * Sets contact callbacks that look up the boss when they fire, so it may start later.
 */
#include "bosses/LogAttack.h"

namespace Quarn {

void LogAttack::start() {
    RangeIndicators[0] = [] {
        if (JungleBoss* b = boss.get()) b->windUp("log");
    };
    RangeIndicators[2] = [this] { triggerAttack(); };
}

void LogAttack::triggerAttack() {
    if (JungleBoss* b = boss.get()) b->logattack();
}

} // namespace Quarn
