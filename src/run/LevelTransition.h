#pragma once
// A trigger on a level piece: the player's first entry moves the camera's
// height to the marker's over `Time` seconds (CameraFollow::transition).
#include "platform/Runtime.h"

namespace Quarn {

class CameraFollow;

class LevelTransition : public Engine::Component {
public:
    /// The camera follower of the object named "Main Camera" (looked up while this holds none).
    static inline Engine::Handle<CameraFollow> Camera;

    /// The marker whose height the camera takes.
    Engine::Handle<Engine::SceneObject> yOffset;
    /// Duration of the transition in seconds.
    float Time = 1;

    void start() override;
    void onTriggerEnter(Engine::Collider& other) override;

    /// Whether the transition has been made (tests).
    bool made() const { return madeTransition; }

    static void describe(Engine::ClassInfo<LevelTransition>& c) {
        c.field("yOffset", &LevelTransition::yOffset).field("Time", &LevelTransition::Time);
    }

private:
    static void findCamera();
    bool madeTransition = false;
};

} // namespace Quarn
