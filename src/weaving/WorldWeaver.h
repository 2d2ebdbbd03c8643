#pragma once
// Drives the main threads of a level scene: every frame each main thread that
// holds fewer than its number of live pieces gets one more, placed at the
// chain's running position. With FairnessCheck::enabled it also watches that
// what the pieces put in the runner's way can be seen in time.
#include "weaving/FairnessCheck.h"
#include "weaving/MainThread.h"

#include <vector>

namespace Quarn {

class WorldWeaver : public Engine::Component {
public:
    std::vector<Engine::Handle<MainThread>> threads;

    void update() override;
    void lateUpdate() override;
    /// Puts the piece's object at `location` (world); rotation and scale stay as cloned.
    void Spawn(iWeavable* weaveable, Engine::Vec3 location);

    /// The fairness watch of this level (findings only while FairnessCheck::enabled).
    const FairnessCheck& fairness() const { return fairness_; }

    static void describe(Engine::ClassInfo<WorldWeaver>& c) { c.field("threads", &WorldWeaver::threads); }

private:
    FairnessCheck fairness_;
};

} // namespace Quarn
