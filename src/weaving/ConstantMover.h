#pragma once
// Carries its object at a constant velocity (units per second of game time):
// test levels move their clean-up volumes and "Spawnwall" with it. A body on
// the object is driven through its velocity, otherwise the transform moves.
#include "platform/Runtime.h"

namespace Quarn {

class ConstantMover : public Engine::Component {
public:
    Engine::Vec3 velocity{5, 0, 0};

    void fixedUpdate() override;
    static void describe(Engine::ClassInfo<ConstantMover>& c) { c.field("velocity", &ConstantMover::velocity); }
};

} // namespace Quarn
