#pragma once
// A moving hazard: at one stage its body starts moving against its right
// direction. It cannot be damaged.
#include "combat/RangeTriggered.h"

namespace Quarn {
namespace Engine {
class Rigidbody2D;
} // namespace Engine

class MovingEnemy : public RangeTriggered {
public:
    /// Its own body, found on start.
    Engine::Handle<Engine::Rigidbody2D> rbody;
    int speed = 0;
    /// The stage slot (0 to 5) at which it starts moving.
    int trigger = 0;

    void start() override;
    void Attack();

    static void describe(Engine::ClassInfo<MovingEnemy>& c);
};

} // namespace Quarn
