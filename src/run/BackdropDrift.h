#pragma once
// Carries its object (the menu's camera) to the right at a steady pace, a little
// every frame, so that a level's scenery drifts past behind a menu.
#include "platform/Runtime.h"

namespace Quarn {

class BackdropDrift : public Engine::Component {
public:
    /// Units per second of game time.
    float speed = 1.5f;

    void update() override;

    static void describe(Engine::ClassInfo<BackdropDrift>& c) { c.field("speed", &BackdropDrift::speed); }
};

} // namespace Quarn
