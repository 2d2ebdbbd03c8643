#pragma once
// A trigger placed in the level that starts the Ocean boss's missile attack at
// its third range-indicator contact.
#include "bosses/OceanBoss.h"
#include "combat/RangeTriggered.h"

namespace Quarn {

class MissleAttack : public RangeTriggered {
public:
    /// The Ocean boss that started last; set by the boss on start.
    static inline Engine::Handle<OceanBoss> boss;

    void start() override;
    /// Tells the boss to attack; without a live boss nothing happens.
    void triggerAttack();

    static void describe(Engine::ClassInfo<MissleAttack>& c) {
        describeBase(c);
        c.op("triggerAttack", &MissleAttack::triggerAttack);
    }
};

} // namespace Quarn
