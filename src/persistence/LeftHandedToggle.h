#pragma once
// The left-handed control layout option, kept in the settings store under
// "LeftHanded" (1 = left-handed) and published in a static flag for the controls.
#include "platform/Runtime.h"
#include "platform/gfx/Widgets.h"

namespace Quarn {

class LeftHandedToggle : public Engine::Component {
public:
    Engine::Handle<Engine::UIToggle> lefthandtoggle;
    /// The layout in use; false until a LeftHandedToggle has started in this run of the app.
    static inline bool lefthanded = false;

    /// The toggle's change handler: stores the choice and flushes the settings store.
    void onsomethingelse(bool value);

    void start() override;

    static void describe(Engine::ClassInfo<LeftHandedToggle>& c) {
        c.field("lefthandtoggle", &LeftHandedToggle::lefthandtoggle)
            .op("onsomethingelse", &LeftHandedToggle::onsomethingelse);
    }
};

} // namespace Quarn
