/*
 * Sets a body moving when its stage comes: start() puts Attack() into the slot given by the data,
 * and the inherited stage rule calls it.
 */
#include "combat/MovingEnemy.h"

#include "platform/physics/Physics.h"

namespace Quarn {

using namespace Engine;

void MovingEnemy::describe(ClassInfo<MovingEnemy>& c) {
    describeBase(c);
    c.field("speed", &MovingEnemy::speed).field("trigger", &MovingEnemy::trigger).op("Attack", &MovingEnemy::Attack);
}

void MovingEnemy::start() {
    rbody = object().getComponent<Rigidbody2D>();
    fillStage(trigger, [this] { Attack(); }, "moves");
}

void MovingEnemy::Attack() {
    if (Rigidbody2D* b = rbody.get()) b->setVelocity(object().right().xy() * -static_cast<float>(speed));
}

} // namespace Quarn
