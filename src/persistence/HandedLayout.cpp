/*
 * Switches two lists of objects by the static left-handed flag, once on start and then every
 * frame.
 */
#include "persistence/HandedLayout.h"

#include "persistence/LeftHandedToggle.h"

namespace Quarn {

void HandedLayout::start() { update(); }

void HandedLayout::update() {
    const bool left = LeftHandedToggle::lefthanded;
    // Objects already in the wanted state are left alone, and dead handles are skipped.
    auto show = [](std::vector<Engine::Handle<Engine::SceneObject>>& list, bool on) {
        for (auto& h : list)
            if (Engine::SceneObject* o = h.get(); o && o->activeSelf() != on) o->setActive(on);
    };
    show(rightHanded, !left);
    show(leftHanded, left);
}

} // namespace Quarn
