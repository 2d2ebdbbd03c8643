/*
 * Draws pieces until the closing template comes up, then returns nullptr until reset().
 */
#include "weaving/RandomMinThread.h"

#include "platform/Random.h"

namespace Quarn {

iWeavable* RandomMinThread::getNext(int) {
    if (prefabs.empty()) {
        reportOnce("prefabs is empty");
        return nullptr;
    }
    const int length = static_cast<int>(prefabs.size());
    ++count;
    // With min 3, calls one and two leave out the last template; call three is the first that can
    // draw it.
    if (count < min) return clonePiece(prefabs[static_cast<std::size_t>(Engine::Random::range(0, length - 1))]);
    if (finished) return nullptr;
    const int r = Engine::Random::range(0, length);
    if (r == length - 1) finished = true;
    return clonePiece(prefabs[static_cast<std::size_t>(r)]);
}

void RandomMinThread::reset() {
    count = 0;
    finished = false;
}

} // namespace Quarn
