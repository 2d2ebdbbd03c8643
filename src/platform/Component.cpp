/*
 * Gives the hooks empty bodies, so that a component overrides only what it needs, and passes
 * routines and delayed calls on to the runtime with the component itself as their owner.
 */
#include "platform/Component.h"

#include "platform/Runtime.h"
#include "platform/Log.h"

namespace Quarn::Engine {

Component::~Component() = default;

const std::string& Component::className() const {
    // One shared empty string, because the function returns a reference that must outlive the
    // call.
    static const std::string none;
    return info_ ? info_->name : none;
}

void Component::awake() {}
void Component::start() {}
void Component::update() {}
void Component::fixedUpdate() {}
void Component::lateUpdate() {}
void Component::onGUI() {}
void Component::onTriggerEnter(Collider&) {}
void Component::onTriggerExit(Collider&) {}
void Component::onDestroy() {}
void Component::onAppPause() {}
void Component::onAppQuit() {}

void Component::startRoutine(Routine r) { Runtime::instance().startRoutine(this, std::move(r)); }

void Component::invoke(const std::string& op, float delay) { Runtime::instance().invoke(this, op, delay); }

bool Component::callOperation(const std::string& op) {
    // An unregistered component has no class info, so every name is unknown to it.
    const OpInfo* o = info_ ? info_->findOp(op) : nullptr;
    if (!o) return false;
    o->call(this, nullptr);
    return true;
}

} // namespace Quarn::Engine
