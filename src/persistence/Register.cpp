#include "persistence/HandedLayout.h"
#include "persistence/LeftHandedToggle.h"
#include "persistence/PersistantDataControl.h"
#include "persistence/VolumeSliders.h"
#include "platform/Reflect.h"

namespace Quarn {

// The component classes of this folder, by the names scene files use.
void registerPersistenceComponents() {
    Engine::Registry::add<PersistantDataControl>("PersistantDataControl");
    Engine::Registry::add<LeftHandedToggle>("LeftHandedToggle");
    Engine::Registry::add<VolumeSliders>("VolumeSliders");
    Engine::Registry::add<HandedLayout>("HandedLayout");
}

} // namespace Quarn
