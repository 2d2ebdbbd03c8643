#include "platform/Demo.h"
#include "platform/Reflect.h"

namespace Quarn::Engine {

// The engine's own component classes (bodies, colliders, sprites, sounds, widgets...).
void registerPlatformComponents() {
    registerDemoComponents();
}

} // namespace Quarn::Engine
