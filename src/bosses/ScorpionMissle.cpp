#include "bosses/ScorpionMissle.h"

#include "platform/Random.h"

namespace Quarn {

void ScorpionMissle::start() {
    RangeIndicators[0] = [] {
        if (DesertBoss* b = boss.get()) b->windUp("missile");
    };
    RangeIndicators[2] = [this] { triggerAttack(); };
}

void ScorpionMissle::triggerAttack() {
    const int n = Engine::Random::range(MinMissles, MaxMissles);
    // No Desert boss has started yet, or it is gone: nothing happens.
    if (DesertBoss* b = boss.get()) b->missleattack(n);
}

} // namespace Quarn
