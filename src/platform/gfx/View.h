#pragma once
// What drawing adds to the world as the physics steps and the display's frames fall apart.
#include "platform/Math.h"

namespace Quarn::Engine {

class SceneObject;

struct DrawView {
    /// Moves the camera as drawn (not the camera object) by this much: a camera that follows a
    /// body step by step sets the body's draw offset here, so that it glides with the body.
    /// Cleared when a scene loads.
    static void setCameraShift(Vec2 shift);
    static Vec2 cameraShift();
    /// Where an object is drawn beyond its position: the draw offset of the body on it or on its
    /// nearest ancestor (see Rigidbody2D::drawOffset), for the current frame's step fraction.
    static Vec2 bodyOffset(const SceneObject& o);
};

} // namespace Quarn::Engine
