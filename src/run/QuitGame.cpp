#include "run/QuitGame.h"

#include "platform/Files.h"
#include "platform/Log.h"

#include <cstring>

namespace Quarn {

bool QuitGame::desktop() {
    const char* p = Engine::Files::platformName();
    // A page cannot close its tab, so it has no quit button either.
    return std::strcmp(p, "Android") != 0 && std::strcmp(p, "IPhonePlayer") != 0 && std::strcmp(p, "WebGLPlayer") != 0;
}

void QuitGame::start() {
    if (!desktop()) object().setActive(false);
}

void QuitGame::onClick() {
    Engine::Log::write("Quit from the menu");
    Engine::Runtime::instance().requestQuit();
}

} // namespace Quarn
