#pragma once
// Background scenery behind the camera: from its depth it takes a parallax
// factor once (10 divided by the depth), shrinks by it, and every frame stands
// so that it drifts past more slowly the deeper it lies.
#include "platform/Runtime.h"

namespace Quarn {

class ParallaxingObject : public Engine::Component {
public:
    /// The scenery's own place in the level, taken on start.
    Engine::Vec3 absPosition;
    /// 1 / (depth behind the camera / 10), computed on start.
    float parallaxingFactor = 1;

    void start() override;
    void lateUpdate() override;

    static void describe(Engine::ClassInfo<ParallaxingObject>&) {}

private:
    Engine::Handle<Engine::SceneObject> cameraPosition;
};

} // namespace Quarn
