/*
 * Frees a constrained body at a stage drawn on start from slots 0 to 2; the inherited stage rule
 * calls release(), which does nothing without a body.
 */
#include "combat/vinescirpt.h"

#include "platform/Random.h"
#include "platform/physics/Physics.h"

namespace Quarn {

using namespace Engine;

void vinescirpt::start() {
    body = object().getComponent<Rigidbody2D>();
    slot_ = Random::range(0, 3);
    RangeIndicators[static_cast<std::size_t>(slot_)] = [this] { release(); };
}

void vinescirpt::release() {
    if (Rigidbody2D* b = body.get()) {
        b->setConstraints(Constraints::none());
        b->wakeUp();
    }
}

} // namespace Quarn
