#pragma once
// The boss of a level (its behaviour is completed with the bosses).
#include "platform/Component.h"
#include "platform/Event.h"

#include <string>

namespace Quarn {

class Boss : public Engine::Component {
public:
    /// Raised with the boss when a boss is created; outlives every scene.
    static inline Engine::Event<Boss*> bossLoad;
    /// Raised when the boss dies while the player is already dead.
    Engine::Event<std::string> deathevent;
};

} // namespace Quarn
