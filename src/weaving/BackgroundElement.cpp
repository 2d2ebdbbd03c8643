/*
 * Gives the chain the marker's position for its next piece; without a marker it answers the origin
 * and logs that once per component, however often it is asked.
 */
#include "weaving/BackgroundElement.h"

#include "platform/Log.h"
#include "weaving/MainThread.h"

namespace Quarn {

Engine::Vec3 BackgroundElement::NextLocation() {
    if (Engine::SceneObject* m = nextlocation.get()) return m->position();
    if (!reported_) {
        reported_ = true;
        Engine::Log::write("BackgroundElement on " + object().name + ": nextlocation is not set");
    }
    return {};
}

void BackgroundElement::setManager(MainThread* thread) { manager.reset(thread); }
MainThread* BackgroundElement::Manager() { return manager.get(); }

} // namespace Quarn
