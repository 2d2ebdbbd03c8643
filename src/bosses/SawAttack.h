#pragma once
// A trigger placed in the level that starts a volley of the Jungle boss's saw
// blades at its third range-indicator contact, with MinBlades (inclusive) to
// MaxBlades (exclusive) blades. At its first contact the boss winds up, so
// the player sees the volley coming.
#include "bosses/JungleBoss.h"
#include "combat/RangeTriggered.h"

namespace Quarn {

class SawAttack : public RangeTriggered {
public:
    /// The Jungle boss that started last; set by the boss on start.
    static inline Engine::Handle<JungleBoss> boss;
    int MinBlades = 0;
    int MaxBlades = 0;

    void start() override;
    /// Draws the volley's size and hands it to the boss; without a live boss nothing happens.
    void triggerAttack();

    static void describe(Engine::ClassInfo<SawAttack>& c) {
        describeBase(c);
        c.field("MinBlades", &SawAttack::MinBlades).field("MaxBlades", &SawAttack::MaxBlades).op("triggerAttack", &SawAttack::triggerAttack);
    }
};

} // namespace Quarn
