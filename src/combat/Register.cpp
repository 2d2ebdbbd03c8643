#include "combat/Damage.h"
#include "platform/Reflect.h"

namespace Quarn {

// The component classes of this folder, by the names scene files use.
void registerCombatComponents() {
    Engine::Registry::add<Damage>("Damage");
}

} // namespace Quarn
