#include "combat/RangeTriggered.h"

#include "platform/physics/Physics.h"

namespace Quarn {

void RangeTriggered::onTriggerEnter(Engine::Collider& other) {
    if (!other.object().compareTag("RangeIndicator")) return;
    if (index < kSlots) ++index; // stays at kSlots once every stage is spent
    if (index < kSlots && RangeIndicators[static_cast<std::size_t>(index)])
        RangeIndicators[static_cast<std::size_t>(index)]();
}

} // namespace Quarn
