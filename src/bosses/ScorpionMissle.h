#pragma once
// A trigger placed in the level that starts a volley of the Desert boss's
// missiles at its third range-indicator contact, with MinMissles (inclusive)
// to MaxMissles (exclusive) missiles. At its first contact the boss winds up,
// so the player sees the volley coming.
#include "bosses/DesertBoss.h"
#include "combat/RangeTriggered.h"

namespace Quarn {

class ScorpionMissle : public RangeTriggered {
public:
    /// The Desert boss that started last; set by the boss on start.
    static inline Engine::Handle<DesertBoss> boss;
    int MinMissles = 0;
    int MaxMissles = 0;

    void start() override;
    /// Draws the volley's size and hands it to the boss; without a live boss nothing happens.
    void triggerAttack();

    static void describe(Engine::ClassInfo<ScorpionMissle>& c) {
        describeBase(c);
        c.field("MinMissles", &ScorpionMissle::MinMissles)
            .field("MaxMissles", &ScorpionMissle::MaxMissles)
            .op("triggerAttack", &ScorpionMissle::triggerAttack);
    }
};

} // namespace Quarn
