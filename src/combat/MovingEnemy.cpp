#include "combat/MovingEnemy.h"

#include "platform/Log.h"
#include "platform/physics/Physics.h"

namespace Quarn {

using namespace Engine;

void MovingEnemy::describe(ClassInfo<MovingEnemy>& c) {
    describeBase(c);
    c.field("speed", &MovingEnemy::speed).field("trigger", &MovingEnemy::trigger).op("Attack", &MovingEnemy::Attack);
}

void MovingEnemy::start() {
    rbody = object().getComponent<Rigidbody2D>();
    if (trigger >= 0 && trigger < kSlots)
        RangeIndicators[static_cast<std::size_t>(trigger)] = [this] { Attack(); };
    else
        Log::write("MovingEnemy on " + object().name + ": trigger " + std::to_string(trigger) +
                   " is not a stage slot (0 to 5); it never moves");
}

void MovingEnemy::Attack() {
    if (Rigidbody2D* b = rbody.get()) b->setVelocity(object().right().xy() * -static_cast<float>(speed));
}

} // namespace Quarn
