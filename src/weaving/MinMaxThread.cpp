/*
 * Hands out a section one piece per call: entry, middle pieces, exit, then nullptr until reset()
 * draws a new count and clears the flags that mark how far the section has come.
 */
#include "weaving/MinMaxThread.h"

#include "platform/Random.h"

namespace Quarn {

void MinMaxThread::start() { count = Engine::Random::range(min, max); }

const Engine::TemplateRef* MinMaxThread::middle(int n, int& r) {
    if (middleprefabs.empty()) return nullptr;
    r = Engine::Random::range(0, n);
    return &middleprefabs[static_cast<std::size_t>(r)];
}

iWeavable* MinMaxThread::getNext(int) {
    if (!started) {
        started = true;
        return clonePiece(startingprefab);
    }
    const int length = static_cast<int>(middleprefabs.size());
    --count;
    int r = 0;
    // With count drawn as 3, the first two middle calls leave 2 and 1 and cannot pick the last
    // template; the third leaves 0 and may draw it, which sets finished.
    if (count >= 1) {
        if (const auto* t = middle(length - 1, r)) return clonePiece(*t);
        reportOnce("middleprefabs is empty");
    } else if (!finished) {
        if (const auto* t = middle(length, r)) {
            if (r == length - 1) finished = true;
            return clonePiece(*t);
        }
        // No middle pieces: the section goes straight to its exit.
        reportOnce("middleprefabs is empty");
        finished = true;
    }
    if (!ended) {
        ended = true;
        return clonePiece(endingprefab);
    }
    return nullptr;
}

void MinMaxThread::reset() {
    count = Engine::Random::range(min, max);
    finished = false;
    started = false;
    ended = false;
}

} // namespace Quarn
