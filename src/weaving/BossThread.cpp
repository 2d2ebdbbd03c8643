#include "weaving/BossThread.h"

#include "platform/Random.h"

namespace Quarn {

iWeavable* BossThread::getNext(int state) {
    if (!intialized) {
        intialized = true;
        if (state >= 0 && state < static_cast<int>(leadups.size()))
            return clonePiece(leadups[static_cast<std::size_t>(state)]);
        // No lead-up for the section before (a boss run chosen first): go straight to the boss pieces.
        reportOnce("no lead-up for sub-thread " + std::to_string(state));
    }
    if (prefabs.empty()) {
        reportOnce("prefabs is empty");
        return nullptr;
    }
    const int length = static_cast<int>(prefabs.size());
    return clonePiece(prefabs[static_cast<std::size_t>(Engine::Random::range(0, length - 1))]);
}

} // namespace Quarn
