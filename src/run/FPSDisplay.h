#pragma once
// A frame-time overlay: the smoothed frame time and the frames per second.
#include "platform/Runtime.h"

#include <string>

namespace Quarn {

class FPSDisplay : public Engine::Component {
public:
    float deltaTime = 0;
    void update() override;
    void onGUI() override;
    /// The overlay's text for a smoothed frame time in seconds.
    static std::string format(float deltaTime);
    static void describe(Engine::ClassInfo<FPSDisplay>& c) { c.field("deltaTime", &FPSDisplay::deltaTime); }
};

/// Logs when its scene object is destroyed.
class DebugScript : public Engine::Component {
public:
    void onDestroy() override;
    static void describe(Engine::ClassInfo<DebugScript>&) {}
};

} // namespace Quarn
