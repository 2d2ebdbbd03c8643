#pragma once
// A section with a fixed entry and exit piece and middle pieces between them:
// count − 1 middle pieces that are never the closing one, then middle pieces
// from all of them until the closing (last) one comes.
#include "weaving/WorldThread.h"

#include <vector>

namespace Quarn {

class MinMaxThread : public WorldThread {
public:
    Engine::TemplateRef startingprefab;
    Engine::TemplateRef endingprefab;
    bool started = false;
    bool ended = false;
    /// The middle pieces; the last entry closes the middle part.
    std::vector<Engine::TemplateRef> middleprefabs;
    int min = 0; ///< lower bound of the drawn count (inclusive)
    int max = 0; ///< upper bound of the drawn count (exclusive)
    int count = 0;
    bool finished = false;

    void start() override;
    iWeavable* getNext(int state) override;
    void reset() override;

    static void describe(Engine::ClassInfo<MinMaxThread>& c) {
        describeBase(c);
        c.field("startingprefab", &MinMaxThread::startingprefab)
            .field("endingprefab", &MinMaxThread::endingprefab)
            .field("middleprefabs", &MinMaxThread::middleprefabs)
            .field("min", &MinMaxThread::min)
            .field("max", &MinMaxThread::max);
    }

private:
    /// A middle template drawn from [0, n); nullptr when there are no middle pieces.
    const Engine::TemplateRef* middle(int n, int& r);
};

} // namespace Quarn
