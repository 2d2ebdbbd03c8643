#pragma once
// Owners of SDL resources: each frees its window, renderer, texture, surface or
// game controller once, when it goes, and started subsystems stop with their owner.
// Declare them in the order the resources depend on one another (subsystems, then
// the window, then its renderer, then textures): they go in reverse.
#include <cstdint>
#include <memory>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct _SDL_GameController;

namespace Quarn::Engine {

struct SdlFree {
    void operator()(SDL_Window* w) const;
    void operator()(SDL_Renderer* r) const;
    void operator()(SDL_Texture* t) const;
    void operator()(SDL_Surface* s) const;
    void operator()(_SDL_GameController* c) const;
};

using SdlWindow = std::unique_ptr<SDL_Window, SdlFree>;
using SdlRenderer = std::unique_ptr<SDL_Renderer, SdlFree>;
using SdlTexture = std::unique_ptr<SDL_Texture, SdlFree>;
using SdlSurface = std::unique_ptr<SDL_Surface, SdlFree>;
using SdlGameController = std::unique_ptr<_SDL_GameController, SdlFree>;

/// SDL subsystems (SDL_INIT_... flags) started for as long as this lives.
class SdlSubsystems {
public:
    /// Starts them; see ok() (SDL_GetError() tells why not).
    explicit SdlSubsystems(std::uint32_t flags);
    ~SdlSubsystems();
    SdlSubsystems(const SdlSubsystems&) = delete;
    SdlSubsystems& operator=(const SdlSubsystems&) = delete;
    bool ok() const { return ok_; }

private:
    std::uint32_t flags_;
    bool ok_;
};

} // namespace Quarn::Engine
