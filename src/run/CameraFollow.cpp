#include "run/CameraFollow.h"

#include "platform/Time.h"
#include "platform/gfx/View.h"
#include "platform/physics/Physics.h"
#include "player/PlayerCharacter.h"

#include <algorithm>

namespace Quarn {

using namespace Engine;

void CameraFollow::awake() {
    Time::setTargetFrameRate(60);
    script = this;
    position = &object();
}

void CameraFollow::start() { player = PlayerCharacter::trans; }

void CameraFollow::lateUpdate() {
    // A camera that started before the player existed takes it now.
    if (!player) player = PlayerCharacter::trans;
    SceneObject* p = player.get();
    if (p && p->destroyPending()) p = nullptr; // going at the end of this frame: gone already

    if (exited && p) {
        const float s = p->position().y - object().position().y < 0 ? -1.0f : 1.0f;
        float t = transitionalOffset.y + ydelta * s;
        if (t > ymax) t = ymax;
        else if (t < ymin) t = ymin;
        transitionalOffset = {0, t, 0};
    }

    if (PlayerCharacter::isAlive && PlayerCharacter::trans && p) {
        object().setPosition({p->position().x + cameraOffset.x + transitionalOffset.x,
                              cameraOffset.y + transitionalOffset.y, cameraOffset.z + transitionalOffset.z});
        // Drawn between physics steps, the player glides; the camera as drawn glides with it.
        DrawView::setCameraShift({DrawView::bodyOffset(*p).x, 0});
    } else {
        DrawView::setCameraShift({0, 0});
    }
}

bool CameraFollow::isPlayer(const Collider& other) const {
    SceneObject* p = player.get();
    if (!p) return false;
    if (other.objectPtr() == p) return true;
    // A collider on a child of the player's body is the character too, unless it is a
    // trigger volume that the player merely carries along.
    Rigidbody2D* body = other.attachedRigidbody();
    return body && !other.isTrigger && body->objectPtr() == p;
}

void CameraFollow::onTriggerExit(Collider& other) {
    if (isPlayer(other)) exited = true;
}

void CameraFollow::onTriggerEnter(Collider& other) {
    if (isPlayer(other)) exited = false;
}

void CameraFollow::makeTransition(Vec3 to, float time) { startRoutine(transition(to, time)); }

Routine CameraFollow::transition(Vec3 to, float time) {
    const int mine = ++transitions_;
    co_await WaitFrame{};
    if (mine != transitions_) co_return;

    float target = to.y - cameraOffset.y;
    if (ymin <= ymax) target = std::clamp(target, ymin, ymax);
    const float from = transitionalOffset.y;
    float elapsed = 0;
    while (elapsed < time) {
        const float u = std::clamp(elapsed / time, 0.0f, 1.0f);
        const float eased = u * u * (3 - 2 * u);
        transitionalOffset = {0, from + (target - from) * eased, 0};
        co_await WaitFrame{};
        if (mine != transitions_) co_return;
        elapsed += Time::deltaTime();
    }
    transitionalOffset = {0, target, 0};
}

} // namespace Quarn
