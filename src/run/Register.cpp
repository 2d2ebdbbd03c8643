#include "platform/Reflect.h"
#include "run/LevelManager.h"

namespace Quarn {

// The component classes of this folder, by the names scene files use.
void registerRunComponents() {
    Engine::Registry::add<LevelManager>("LevelManager");
}

} // namespace Quarn
