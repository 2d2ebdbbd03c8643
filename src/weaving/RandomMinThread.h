#pragma once
// A random section of at least `min` pieces that ends with its closing piece
// (the last template): min − 1 pieces that are never the closing one, then
// pieces from all templates until the closing one comes.
#include "weaving/WorldThread.h"

#include <vector>

namespace Quarn {

class RandomMinThread : public WorldThread {
public:
    /// The pieces; the last entry closes the section.
    std::vector<Engine::TemplateRef> prefabs;
    int min = 0;
    int count = 0; ///< pieces asked for since the last reset
    bool finished = false;

    iWeavable* getNext(int state) override;
    void reset() override;

    static void describe(Engine::ClassInfo<RandomMinThread>& c) {
        describeBase(c);
        c.field("prefabs", &RandomMinThread::prefabs).field("min", &RandomMinThread::min);
    }
};

} // namespace Quarn
