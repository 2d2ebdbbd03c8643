#include "persistence/LeftHandedToggle.h"

#include "platform/Settings.h"

namespace Quarn {

using namespace Engine;

void LeftHandedToggle::start() {
    lefthanded = Settings::getInt("LeftHanded", 0) != 0;
    // Showing the stored state is not a change of it: the handler is not called.
    if (UIToggle* t = lefthandtoggle.get()) t->setIsOnWithoutNotify(lefthanded);
}

void LeftHandedToggle::onsomethingelse(bool value) {
    lefthanded = value;
    Settings::setInt("LeftHanded", value ? 1 : 0);
    Settings::flush();
}

} // namespace Quarn
