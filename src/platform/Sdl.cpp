/*
 * Gives each SDL handle type its matching release call and ties subsystem start and stop to an
 * owner's lifetime.
 */
#include "platform/Sdl.h"

#include <SDL.h>

namespace Quarn::Engine {

void SdlFree::operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
void SdlFree::operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
void SdlFree::operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
void SdlFree::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
void SdlFree::operator()(SDL_GameController* c) const { SDL_GameControllerClose(c); }

SdlSubsystems::SdlSubsystems(std::uint32_t flags) : flags_(flags), ok_(SDL_InitSubSystem(flags) == 0) {}

SdlSubsystems::~SdlSubsystems() {
    // SDL counts starts per subsystem, so quitting after a failed start could stop one another
    // owner still uses.
    if (ok_) SDL_QuitSubSystem(flags_);
}

} // namespace Quarn::Engine
