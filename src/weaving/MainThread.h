#pragma once
// A chain of level pieces: keeps `weavecount` of its pieces alive, chooses
// which sub-thread supplies the next run of pieces (a piece's wish, else at
// random among the ordinary ones), and switches to the boss run (the last
// sub-thread) once the level difficulty reaches 1.
#include "weaving/WorldThread.h"

#include <vector>

namespace Quarn {

class MainThread : public WorldThread {
public:
    /// The sub-threads by index; the last one is the boss run.
    std::vector<Engine::Handle<WorldThread>> subthreads;
    /// Index of the active sub-thread; negative: chosen on start.
    int activeIndex = -1;
    /// How many pieces of this chain are alive at once.
    int weavecount = 0;
    /// The scene objects of the live pieces, in the order they were handed out.
    std::vector<Engine::Handle<Engine::SceneObject>> activeWeaves;
    /// The sub-thread at activeIndex.
    Engine::Handle<WorldThread> activeThread;
    /// The index of the previously active sub-thread (-1 after the choice made on start).
    int lastindex = 0;
    /// Set once this chain has entered its boss run for good (only "Platform Thread").
    bool bossActive = false;

    void start() override;

    /// The next piece of the chain (`state` is ignored).
    iWeavable* getNext(int state) override;
    /// Does nothing.
    void reset() override {}

    /// Takes a piece's scene object out of activeWeaves (nothing if it is not there).
    void remove(Engine::SceneObject* weavable);
    /// True once the chain holds its full number of live pieces.
    bool check() const;

    /// The piece handed out most recently while it is live, else nullptr.
    iWeavable* last() const;

    static void describe(Engine::ClassInfo<MainThread>& c) {
        describeBase(c);
        c.field("subthreads", &MainThread::subthreads)
            .field("activeIndex", &MainThread::activeIndex)
            // More live pieces than this is a broken scene, not a long level.
            .field("weavecount", &MainThread::weavecount, Engine::FieldRange{0, 256});
    }

private:
    void FindThread();
    /// The wish of the piece handed out most recently (-1 for none or no piece yet).
    int lastWish() const;
    WorldThread* threadAt(int index);

    Engine::Handle<Engine::Component> lastPiece_;
    iWeavable* last_ = nullptr;  // valid while lastPiece_ is live
    int lastWishAtHandout_ = -1; // the wish read when the piece was handed out
};

} // namespace Quarn
