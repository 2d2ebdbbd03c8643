#pragma once
// The game's statics as at app start, for tests that begin or end with them: each
// game folder registers the reset of its statics beside its classes.
#include "app/GameRegistry.h"
#include "platform/Reflect.h"

namespace Quarn::Test {

inline void resetGameStatics() {
    registerAllComponents();
    Engine::Registry::resetGameState();
}

} // namespace Quarn::Test
