#pragma once
// A headless test world with the local services in the frame loop, the event
// log kept in memory; the test world leaves no run or progress over from another test.
#include "persistence/PersistantData.h"
#include "platform/EventLog.h"
#include "platform/Log.h"
#include "platform/services/LocalAdService.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/ServicesModule.h"
#include "run/RunData.h"
#include "tests/support/TestWorld.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Quarn::Test {

class ServicesWorld {
public:
    ServicesWorld() {
        Engine::Log::setEcho(false);
        Engine::EventLog::keepInMemory(true);
        Engine::EventLog::clearMemory();
        Engine::LocalAdService::instance().setMode(std::nullopt);
    }
    ~ServicesWorld() {
        Engine::EventLog::keepInMemory(false);
        Engine::EventLog::clearMemory();
        Engine::Log::setEcho(true);
    }

    /// Event-log lines of one type.
    static std::vector<std::string> events(const std::string& type) {
        std::vector<std::string> out;
        const std::string key = "\"type\":\"" + type + "\"";
        for (const auto& l : Engine::EventLog::lines())
            if (l.find(key) != std::string::npos) out.push_back(l);
        return out;
    }

    TestWorld world; // its engine runs the local services
};

} // namespace Quarn::Test
