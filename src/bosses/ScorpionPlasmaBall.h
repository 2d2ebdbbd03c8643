#pragma once
// A trigger placed in the level that makes the Desert boss shoot a plasma ball
// from its tail at its third range-indicator contact. At its first contact the
// boss winds up, so the player sees the shot coming.
#include "bosses/DesertBoss.h"
#include "combat/RangeTriggered.h"

namespace Quarn {

class ScorpionPlasmaBall : public RangeTriggered {
public:
    /// The Desert boss that started last; set by the boss on start.
    static inline Engine::Handle<DesertBoss> boss;

    void start() override;
    /// Has the boss shoot a plasma ball; without a live boss nothing happens.
    void triggerAttack();

    static void describe(Engine::ClassInfo<ScorpionPlasmaBall>& c) {
        describeBase(c);
        c.op("triggerAttack", &ScorpionPlasmaBall::triggerAttack);
    }
};

} // namespace Quarn
