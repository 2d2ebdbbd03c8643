#include "platform/Reflect.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialBackground.h"
#include "tutorial/TutorialManager.h"

namespace Quarn {

// The component classes of this folder, by the names scene files use, and the reset
// of the folder's statics (back as at app start).
void registerTutorialComponents() {
    Engine::Registry::add<Tutorial>("Tutorial");
    Engine::Registry::add<TutorialManager>("TutorialManager");
    Engine::Registry::add<TutorialBackground>("TutorialBackground");
}

} // namespace Quarn
