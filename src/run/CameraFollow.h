#pragma once
// The level's camera: it stays at a fixed offset to the right of the running
// player, follows the player's height only while the player is outside the
// camera's own trigger area (one step a frame, within limits), and stands
// still while the player is dead. Level transitions move its height smoothly.
#include "platform/Runtime.h"
#include "platform/Routine.h"

namespace Quarn {

class CameraFollow : public Engine::Component {
public:
    /// The live camera follower and the camera's object (set on creation).
    static inline Engine::Handle<CameraFollow> script;
    static inline Engine::Handle<Engine::SceneObject> position;

    /// Lower and upper limit of the vertical adjustment.
    float ymin = 0;
    float ymax = 0;
    /// Step of the vertical adjustment, per frame.
    float ydelta = 0.5f;
    /// The player has left the camera's trigger area.
    bool exited = false;

    void awake() override;
    void start() override;
    void lateUpdate() override;
    void onTriggerEnter(Engine::Collider& other) override;
    void onTriggerExit(Engine::Collider& other) override;

    /// Starts transition(to, time).
    void makeTransition(Engine::Vec3 to, float time);
    /// Moves the vertical adjustment smoothly, over `time` seconds of game time, to
    /// where the camera stands at the height of `to` (kept within ymin and ymax).
    /// It starts one frame later; a newer transition takes over from a running one.
    Engine::Routine transition(Engine::Vec3 to, float time);

    // Read-only views (tests).
    Engine::Vec3 offset() const { return cameraOffset; }
    Engine::Vec3 adjustment() const { return transitionalOffset; }

    static void describe(Engine::ClassInfo<CameraFollow>& c) {
        c.field("cameraOffset", &CameraFollow::cameraOffset)
            .field("ymin", &CameraFollow::ymin)
            .field("ymax", &CameraFollow::ymax)
            .field("ydelta", &CameraFollow::ydelta)
            .field("exited", &CameraFollow::exited);
    }

private:
    /// Whether the collider is the player's character (its own collider, or a
    /// solid collider of its body) rather than something it carries.
    bool isPlayer(const Engine::Collider& other) const;

    Engine::Handle<Engine::SceneObject> player;
    Engine::Vec3 transitionalOffset{0, 0, 0};
    Engine::Vec3 cameraOffset{4, 2, -10};
    int transitions_ = 0; ///< the latest transition's number
};

} // namespace Quarn
