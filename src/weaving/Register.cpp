/*
 * Enters the weaving components in the registry, so that scene data can ask for them by string.
 */
#include "platform/Reflect.h"
#include "weaving/BackgroundElement.h"
#include "weaving/BossThread.h"
#include "weaving/BottomDestroyer.h"
#include "weaving/CloudDestroyer.h"
#include "weaving/ConstantMover.h"
#include "weaving/DestroyerScript.h"
#include "weaving/MainThread.h"
#include "weaving/MinMaxThread.h"
#include "weaving/Multiplatform.h"
#include "weaving/Platform.h"
#include "weaving/RandomMinThread.h"
#include "weaving/WorldWeaver.h"

namespace Quarn {

// The component classes of this folder, by the names scene files use.
void registerWeavingComponents() {
    using Engine::Registry;
    // The strings are tied to scene data: changing one breaks the scenes that use it. WorldThread
    // has no entry because it is abstract; its concrete subclasses are entered instead.
    Registry::add<WorldWeaver>("WorldWeaver");
    Registry::add<MainThread>("MainThread");
    Registry::add<MinMaxThread>("MinMaxThread");
    Registry::add<RandomMinThread>("RandomMinThread");
    Registry::add<BossThread>("BossThread");
    Registry::add<Platform>("Platform");
    // Needs its own entry although it derives from Platform, since a scene picks the exact class
    // by name.
    Registry::add<Multiplatform>("Multiplatform");
    Registry::add<BackgroundElement>("BackgroundElement");
    Registry::add<DestroyerScript>("DestroyerScript");
    Registry::add<CloudDestroyer>("CloudDestroyer");
    Registry::add<BottomDestroyer>("BottomDestroyer");
    Registry::add<ConstantMover>("ConstantMover");
}

} // namespace Quarn
