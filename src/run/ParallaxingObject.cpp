/*
 * Fixes scale and factor at start, then derives each frame's position from the stored starting
 * place rather than from the last position, so rounding errors do not build up.
 */
#include "run/ParallaxingObject.h"

#include "platform/Log.h"
#include "run/CameraFollow.h"

#include <cmath>

namespace Quarn {

using namespace Engine;

void ParallaxingObject::start() {
    cameraPosition = CameraFollow::position;
    absPosition = object().position();
    SceneObject* cam = cameraPosition.get();
    if (!cam) return; // no camera follower: the scenery stays where it was placed
    const float depth = absPosition.z - cam->position().z;
    // The negated comparison also catches a NaN depth, and emptying the handle below makes
    // lateUpdate() return early.
    if (!(depth > 0) || !std::isfinite(depth)) {
        Log::write("ParallaxingObject on " + object().name + ": must lie behind the camera (depth " +
                   std::to_string(depth) + "); it stays where it is");
        cameraPosition.reset();
        return;
    }
    // A depth of 20 gives 0.5 and a depth of 10 gives 1.
    parallaxingFactor = 1 / (depth / 10);
    Vec3 s = object().localScale();
    object().setLocalScale({s.x * parallaxingFactor, s.y * parallaxingFactor, s.z});
}

void ParallaxingObject::lateUpdate() {
    SceneObject* cam = cameraPosition.get();
    if (!cam) return;
    const Vec3 c = cam->position();
    // With factor 0.5, scenery placed at x 40 stands at 20 while the camera is at x 0 and at 25
    // once it is at 10.
    object().setPosition(c + (absPosition - c) * parallaxingFactor);
}

} // namespace Quarn
