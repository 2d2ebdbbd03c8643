#pragma once
// Shows the pictures (or any objects) that fit the control layout in use and
// hides the others: `rightHanded` with the normal layout, `leftHanded` once the
// left-handed option is on. It follows the option every frame, also while the
// game is paused, so prompts and panels change with the setting. It sits best
// on an object that stays active, next to the objects it switches.
#include "platform/Runtime.h"

#include <vector>

namespace Quarn {

class HandedLayout : public Engine::Component {
public:
    std::vector<Engine::Handle<Engine::SceneObject>> rightHanded;
    std::vector<Engine::Handle<Engine::SceneObject>> leftHanded;

    void start() override;
    void update() override;

    static void describe(Engine::ClassInfo<HandedLayout>& c) {
        c.field("rightHanded", &HandedLayout::rightHanded).field("leftHanded", &HandedLayout::leftHanded);
    }
};

} // namespace Quarn
