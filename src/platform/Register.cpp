#include "platform/Demo.h"
#include "platform/KeyBinding.h"
#include "platform/Reflect.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/gfx/Animator.h"
#include "platform/gfx/Widgets.h"

namespace Quarn::Engine {

// The engine's own component classes (bodies, colliders, sprites, sounds, widgets...).
void registerPlatformComponents() {
    registerDemoComponents();
    Registry::add<KeyBinding>("KeyBinding");
    Audio::registerComponents();
    registerPhysicsComponents();
    registerAnimationComponents();
    registerDrawingComponents();
}

} // namespace Quarn::Engine
