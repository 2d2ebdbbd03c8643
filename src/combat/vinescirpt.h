#pragma once
// A hanging vine held by its body's constraints; at one stage drawn on start
// (0, 1 or 2) the constraints are lifted and it falls.
#include "combat/RangeTriggered.h"

namespace Quarn {
namespace Engine {
class Rigidbody2D;
} // namespace Engine

class vinescirpt : public RangeTriggered {
public:
    /// Its own body, taken on start.
    Engine::Handle<Engine::Rigidbody2D> body;

    void start() override;
    void release();

    /// The stage slot drawn on start, -1 before (tests).
    int releaseSlot() const { return slot_; }

    static void describe(Engine::ClassInfo<vinescirpt>& c) {
        describeBase(c);
        c.op("release", &vinescirpt::release);
    }

private:
    int slot_ = -1;
};

} // namespace Quarn
