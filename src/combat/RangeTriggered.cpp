/*
 * Counts the range indicators that enter and runs the callback stored for each count, so a
 * subclass only has to fill its slots.
 */
#include "combat/RangeTriggered.h"

#include "platform/Log.h"
#include "platform/physics/Physics.h"

namespace Quarn {

void RangeTriggered::onTriggerEnter(Engine::Collider& other) {
    if (!other.object().compareTag("RangeIndicator")) return;
    if (index < kSlots) ++index; // stays at kSlots once every stage is spent
    // Calling an empty std::function throws, so a stage without a callback is skipped. The first
    // entry moves index from -1 to 0.
    if (index < kSlots && RangeIndicators[static_cast<std::size_t>(index)])
        RangeIndicators[static_cast<std::size_t>(index)]();
}

void RangeTriggered::fillStage(int slot, RangedTriggerDelegate call, const char* never) {
    if (slot >= 0 && slot < kSlots) {
        RangeIndicators[static_cast<std::size_t>(slot)] = std::move(call);
        return;
    }
    Engine::Log::write(className() + " on " + object().name + ": trigger " + std::to_string(slot) +
                       " is not a stage slot (0 to 5); it never " + never);
}

} // namespace Quarn
