#pragma once
// The boss run: a lead-up piece matched to the section before it, then boss
// pieces for the rest of the level.
#include "weaving/WorldThread.h"

#include <vector>

namespace Quarn {

class BossThread : public WorldThread {
public:
    /// The boss pieces (with two or more, the last one is never drawn).
    std::vector<Engine::TemplateRef> prefabs;
    /// One lead-up piece per index of the main thread's sub-threads.
    std::vector<Engine::TemplateRef> leadups;
    bool intialized = false;

    iWeavable* getNext(int state) override;
    void reset() override { intialized = false; }

    static void describe(Engine::ClassInfo<BossThread>& c) {
        describeBase(c);
        c.field("prefabs", &BossThread::prefabs).field("leadups", &BossThread::leadups);
    }
};

} // namespace Quarn
