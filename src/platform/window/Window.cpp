#include "platform/window/Window.h"

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/gfx/Gui.h"
#include "platform/window/EventInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>

namespace Quarn::Engine {
namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double now(Uint64 freq) { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(freq); }

/// Waits until the clock reads `until` (seconds): sleeps most of the way, then spins.
void waitUntil(double until, Uint64 freq) {
    for (;;) {
        const double left = until - now(freq);
        if (left <= 0) return;
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.0015) * 1000));
    }
}

} // namespace

int runWindowLoop(Runtime& engine, GuiModule& gui, const WindowOptions& o) {
    // One tap must act once: no mouse events made from touches, nor touches from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "quarn: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    const bool controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(64, o.width),
                                          std::max(64, o.height), flags);
    if (!window) {
        std::fprintf(stderr, "quarn: cannot open a window: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "quarn: cannot draw into the window: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    // Software renderers (the dummy video driver's, say) claim vsync but do not wait.
    bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    SDL_DisplayMode mode{};
    const int refresh = SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &mode) == 0 && mode.refresh_rate > 0
                            ? mode.refresh_rate
                            : 60;
    Log::write(std::string("Window: renderer ") + info.name + (vsync ? ", vsync at " + std::to_string(refresh) + " Hz" : ", no vsync"));
    gui.attachRenderer(renderer);

    EventInput input;
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    auto openPad = [&](int index) {
        if (!controllers || !SDL_IsGameController(index)) return;
        if (SDL_GameController* c = SDL_GameControllerOpen(index))
            pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
    };
    if (controllers)
        for (int i = 0; i < SDL_NumJoysticks(); ++i) openPad(i);

    auto syncSizes = [&] {
        int ww = 0, wh = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &pw, &ph);
        input.setSizes(ww, wh, pw, ph);
        Screen::setSize(std::max(1, pw), std::max(1, ph));
    };
    syncSizes();

    const Uint64 freq = SDL_GetPerformanceFrequency();
    double last = now(freq);
    double last2 = last;
    const double started = last;
    long long framesRun = 0;
    int quickPresents = 0;
    bool running = true, paused = false, fullscreen = o.fullscreen;
    auto pauseApp = [&] {
        if (paused) return;
        paused = true;
        input.releaseAll();
        engine.appPause();
    };
    while (running) {
        Input::beginFrame();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT: running = false; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED: pauseApp(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED: paused = false; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: syncSizes(); break;
                default: break;
                }
                break;
            case SDL_CONTROLLERDEVICEADDED: openPad(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (auto it = pads.find(e.cdevice.which); it != pads.end()) {
                    SDL_GameControllerClose(it->second);
                    pads.erase(it);
                }
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat && e.key.keysym.sym == SDLK_F11) {
                    fullscreen = !fullscreen;
                    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                    syncSizes();
                }
                input.handle(e);
                break;
            default: input.handle(e); break;
            }
        }
        if (!running) break;
        if (o.seconds > 0 && now(freq) - started >= o.seconds) {
            running = false; // as if the player closed the window: the quit hooks run
            break;
        }
        if (o.beforeFrame) o.beforeFrame();

        // The frame's real time: snapped to the display's interval when vsync paces us,
        // so that small timer noise does not make motion uneven.
        const double t = now(freq);
        double dt = t - last;
        last = t;
        if (vsync) {
            const double interval = 1.0 / refresh;
            const double k = std::round(dt / interval);
            if (k >= 1 && std::fabs(dt - k * interval) < 0.15 * interval) dt = k * interval;
        }
        dt = std::clamp(dt, 0.0, 0.25);
        const double cpu0 = o.frameCpu ? threadCpuSeconds() : 0.0;
        Audio::advance(dt);
        engine.frame(dt);
        SDL_RenderPresent(renderer);
        if (o.frameCpu) o.frameCpu(threadCpuSeconds() - cpu0);
        if (vsync) {
            // Frames coming faster than the display shows them: the driver ignores vsync; pace ourselves then.
            quickPresents = t - last2 < 0.75 / refresh ? quickPresents + 1 : 0;
            if (quickPresents > 30) {
                vsync = false;
                Log::write("Window: vsync does not hold; pacing frames by the clock");
            }
        }
        last2 = t;
        if (o.afterFrame && !o.afterFrame()) break;
        ++framesRun;
        if (engine.quitRequested()) {
            running = false; // a quit button: the quit hooks run as when the window is closed
            break;
        }

        // Pace to the target frame rate when vsync does not (no vsync, a faster display, or a hidden window).
        const int target = Time::targetFrameRate();
        const bool minimised = (SDL_GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) != 0;
        if (target > 0 && (!vsync || minimised || refresh > target * 1.05)) {
            const double frameTime = 1.0 / target;
            const double margin = vsync && !minimised ? 0.5 / refresh : 0.0;
            waitUntil(last + frameTime - margin, freq);
        } else if (target <= 0 && (!vsync || minimised)) {
            SDL_Delay(minimised ? 10 : 0);
        }
    }
    if (!running) engine.appQuit();
    const double ran = now(freq) - started;
    if (ran > 0) Log::write("Window: " + std::to_string(framesRun) + " frames in " + std::to_string(ran).substr(0, 5) + " s");

    gui.attachRenderer(nullptr); // its textures go before the renderer
    for (auto& [id, c] : pads) SDL_GameControllerClose(c);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    if (controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 0;
}

} // namespace Quarn::Engine
