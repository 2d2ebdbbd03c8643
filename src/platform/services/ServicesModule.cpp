/*
 * Drives both local services from the engine's frame hooks; they are shared instances, so making a
 * module restarts what an earlier one left.
 */
#include "platform/services/ServicesModule.h"

#include "platform/services/LocalAdService.h"
#include "platform/services/LocalGameServices.h"

namespace Quarn::Engine {

ServicesModule::ServicesModule() {
    LocalGameServices::instance().restart();
    LocalAdService::instance().restart();
}

// Reports made since the last frameEnd would otherwise stay unwritten.
ServicesModule::~ServicesModule() { LocalGameServices::instance().flush(); }

void ServicesModule::frameEnd() { LocalGameServices::instance().flush(); }

void ServicesModule::frameBegin() {
    LocalGameServices::instance().pump();
    LocalAdService::instance().pump();
}

void ServicesModule::guiEnd() {
    LocalGameServices::instance().drawScreen();
    LocalAdService::instance().drawVideo();
}

} // namespace Quarn::Engine
