#include "persistence/HandedLayout.h"
#include "persistence/LeftHandedToggle.h"
#include "persistence/PersistantData.h"
#include "persistence/PersistantDataControl.h"
#include "persistence/VolumeSliders.h"
#include "platform/Reflect.h"

namespace Quarn {

// The component classes of this folder, by the names scene files use, and the reset
// of the folder's statics (back as at app start).
void registerPersistenceComponents() {
    Engine::Registry::add<PersistantDataControl>("PersistantDataControl");
    Engine::Registry::add<LeftHandedToggle>("LeftHandedToggle");
    Engine::Registry::add<VolumeSliders>("VolumeSliders");
    Engine::Registry::add<HandedLayout>("HandedLayout");

    Engine::Registry::addReset([] {
        PersistantData::reset();
        LeftHandedToggle::lefthanded = false;
    });
}

} // namespace Quarn
