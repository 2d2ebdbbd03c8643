#include "app/Summary.h"

#include "platform/EventLog.h"
#include "platform/Time.h"

#include <cstdio>

namespace Quarn::App {

void beforeFirstScene(const Options&, const std::string&) {}

std::string summaryJson(Engine::Engine& engine) {
    using Engine::EventLog;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", Engine::Time::timeAsDouble());
    std::string s = "{\"scene\":" + EventLog::quote(engine.activeScene().name()) + ",\"gameTime\":" + buf +
                    ",\"objects\":" + std::to_string(engine.activeScene().objectCount()) + "}";
    return s;
}

} // namespace Quarn::App
