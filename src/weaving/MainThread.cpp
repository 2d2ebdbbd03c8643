#include "weaving/MainThread.h"

#include "platform/Random.h"
#include "run/LevelManager.h"
#include "run/RunData.h"

namespace Quarn {

void MainThread::start() {
    activeWeaves.clear();
    if (activeIndex < 0) {
        FindThread();
    } else {
        activeThread = threadAt(activeIndex);
    }
}

WorldThread* MainThread::threadAt(int index) {
    if (index < 0 || index >= static_cast<int>(subthreads.size())) {
        reportOnce("sub-thread index " + std::to_string(index) + " is out of range (" +
                   std::to_string(subthreads.size()) + " sub-threads)");
        return nullptr;
    }
    WorldThread* t = subthreads[static_cast<std::size_t>(index)].get();
    if (!t) reportOnce("sub-thread " + std::to_string(index) + " is missing");
    return t;
}

iWeavable* MainThread::last() const {
    return lastPiece_.alive() ? last_ : nullptr;
}

int MainThread::lastWish() const {
    if (!lastPiece_.raw()) return -1;
    // A piece removed since keeps the wish it had when it was handed out.
    return lastPiece_.alive() ? last_->NextState() : lastWishAtHandout_;
}

void MainThread::FindThread() {
    const int n = static_cast<int>(subthreads.size());
    const int wish = lastWish();
    if (wish >= 0 && wish < n) {
        lastindex = activeIndex;
        activeIndex = wish;
    } else {
        if (wish != -1) reportOnce("a piece asks for sub-thread " + std::to_string(wish) + ", which does not exist");
        const float difficulty = LevelManager::LevelDifficulty();
        lastindex = activeIndex;
        if (difficulty >= 1.0f) {
            activeIndex = n - 1;
            if (object().name == "Platform Thread") bossActive = true;
        } else {
            activeIndex = Engine::Random::range(0, n - 2);
        }
    }
    activeThread = threadAt(activeIndex);
}

iWeavable* MainThread::getNext(int) {
    if (!RunData::GetEndless() && LevelManager::LevelDifficulty() >= 1.0f && !bossActive) FindThread();

    WorldThread* thread = activeThread.get();
    iWeavable* piece = thread ? thread->Next(lastindex) : nullptr;
    // A sub-thread of sound data gives a piece right after its reset, so this ends after
    // one more choice; the bound keeps a chain with broken data from hanging the frame.
    for (std::size_t tries = 0; !piece && tries <= subthreads.size(); ++tries) {
        if (thread) thread->reset();
        FindThread();
        thread = activeThread.get();
        piece = thread ? thread->Next(lastindex) : nullptr;
    }
    if (!piece) {
        reportOnce("no sub-thread gives a piece");
        return nullptr;
    }

    piece->setManager(this);
    activeWeaves.emplace_back(piece->go());
    last_ = piece;
    lastPiece_.reset(dynamic_cast<Engine::Component*>(piece));
    lastWishAtHandout_ = piece->NextState();
    return piece;
}

void MainThread::remove(Engine::SceneObject* weavable) {
    if (!weavable) return;
    for (auto it = activeWeaves.begin(); it != activeWeaves.end(); ++it)
        if (it->get() == weavable) {
            activeWeaves.erase(it);
            return;
        }
}

bool MainThread::check() const {
    // At or above the count: a negative count places nothing rather than without end.
    return static_cast<int>(activeWeaves.size()) >= weavecount;
}

} // namespace Quarn
