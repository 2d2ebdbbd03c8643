#include "bosses/SawAttack.h"

#include "platform/Random.h"

namespace Quarn {

void SawAttack::start() {
    RangeIndicators[0] = [] {
        if (JungleBoss* b = boss.get()) b->windUp("saw");
    };
    RangeIndicators[2] = [this] { triggerAttack(); };
}

void SawAttack::triggerAttack() {
    const int n = Engine::Random::range(MinBlades, MaxBlades);
    // No Jungle boss has started yet, or it is gone: nothing happens.
    if (JungleBoss* b = boss.get()) b->sawbladeattack(n);
}

} // namespace Quarn
