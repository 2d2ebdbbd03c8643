#pragma once
// A log held by its body's constraints until the run reaches it (stage 0):
// then it is launched against the trap's right direction with a hop and a spin.
#include "combat/RangeTriggered.h"

namespace Quarn {
namespace Engine {
class Rigidbody2D;
} // namespace Engine

class LogProjectileTrap : public RangeTriggered {
public:
    /// Drawn on start: speed in [6, 8], upward force in [500, 600], torque in [25, 50].
    float logspeed = 0;
    float logforce = 0;
    float logtorque = 0;
    /// Its own body, taken on start.
    Engine::Handle<Engine::Rigidbody2D> body;

    void start() override;
    void release();

    static void describe(Engine::ClassInfo<LogProjectileTrap>& c) {
        describeBase(c);
        c.op("release", &LogProjectileTrap::release);
    }
};

} // namespace Quarn
