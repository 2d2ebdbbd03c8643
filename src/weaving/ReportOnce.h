#pragma once
// A fault of a weaving component's data is told once per component, not on
// every frame it is met again.
#include "platform/Component.h"
#include "platform/Log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Quarn {

/// Writes "<class> on <object>: what" to the log unless `told` already holds `what`.
inline void reportOnce(const Engine::Component& c, std::vector<std::string>& told, const std::string& what) {
    if (std::find(told.begin(), told.end(), what) != told.end()) return;
    told.push_back(what);
    Engine::Log::write(c.className() + " on " + c.object().name + ": " + what);
}

} // namespace Quarn
