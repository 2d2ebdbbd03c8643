#pragma once
// On a child of the Desert boss's plasma shot: when its trigger area touches
// the ground it fires the trigger "Transform" of the shot's animation
// controller (the controller of its parent), at every touch. Without a parent
// it does nothing.
#include "platform/Runtime.h"

namespace Quarn {
namespace Engine {
class Animator;
} // namespace Engine

class PlasmaBall : public Engine::Component {
public:
    void start() override;
    void onTriggerEnter(Engine::Collider& other) override;

    static void describe(Engine::ClassInfo<PlasmaBall>&) {}

private:
    /// The animation controller of the parent, or none.
    Engine::Handle<Engine::Animator> Anim;
};

} // namespace Quarn
