#pragma once
// Drives the main threads of a level scene: every frame each main thread that
// holds fewer than its number of live pieces gets one more, placed at the
// chain's running position.
#include "weaving/MainThread.h"

#include <vector>

namespace Quarn {

class WorldWeaver : public Engine::Component {
public:
    std::vector<Engine::Handle<MainThread>> threads;

    void update() override;
    /// Puts the piece's object at `location` (world); rotation and scale stay as cloned.
    void Spawn(iWeavable* weaveable, Engine::Vec3 location);

    static void describe(Engine::ClassInfo<WorldWeaver>& c) { c.field("threads", &WorldWeaver::threads); }
};

} // namespace Quarn
