#pragma once
// A trigger placed in the level that makes the Jungle boss throw a log at its
// third range-indicator contact. At its first contact the boss winds up, so
// the player sees the throw coming.
#include "bosses/JungleBoss.h"
#include "combat/RangeTriggered.h"

namespace Quarn {

class LogAttack : public RangeTriggered {
public:
    /// The Jungle boss that started last; set by the boss on start.
    static inline Engine::Handle<JungleBoss> boss;

    void start() override;
    /// Has the boss throw a log; without a live boss nothing happens.
    void triggerAttack();

    static void describe(Engine::ClassInfo<LogAttack>& c) {
        describeBase(c);
        c.op("triggerAttack", &LogAttack::triggerAttack);
    }
};

} // namespace Quarn
