#include "platform/window/Window.h"

#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Sdl.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/gfx/Gui.h"
#include "platform/gfx/Icon.h"
#include "platform/window/EventInput.h"
#include "platform/window/Placement.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <vector>

namespace Quarn::Engine {
namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

/// The usable areas of the displays (without panels and docks), the primary display first.
std::vector<RectInt> usableDisplays() {
    std::vector<RectInt> out;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

/// Gives the window the game's icon (assets/icon.json), if the data has one.
void setIcon(SDL_Window* window) {
    if (!Files::exists(Files::assetDir() + "/icon.json")) return;
    try {
        PictureImage icon = drawIcon(IconDef::load(), 128);
        const SdlSurface surface(SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32, icon.width * 4,
                                                                    SDL_PIXELFORMAT_RGBA32));
        if (surface) SDL_SetWindowIcon(window, surface.get());
    } catch (const DataError& e) {
        Log::write(std::string("Window: no icon: ") + e.what());
    }
}

#ifndef __EMSCRIPTEN__
/// The name of the OpenGL renderer (GL_RENDERER) this display offers, asked in a child process
/// before this one opens its display: a context made for the question on a hidden window, in a
/// process of its own, so that the driver it loads (tens of megabytes for a software one) never
/// counts in this one. Empty without OpenGL, or without an answer within a few seconds.
std::string probeGlRenderer() {
    int fds[2];
    if (pipe(fds) != 0) return "";
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return "";
    }
    if (pid == 0) {
        // The child: its own display connection, one question, and out without running any
        // of the parent's exit hooks.
        close(fds[0]);
        std::string name;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            if (SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) {
                if (SDL_GL_CreateContext(w)) { // let go with the process
                    using GetString = const unsigned char* (*)(unsigned);
                    if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
                        if (const unsigned char* n = get(0x1F01 /* GL_RENDERER */)) name = reinterpret_cast<const char*>(n);
                }
            }
        }
        if (!name.empty() && write(fds[1], name.data(), name.size()) < 0) name.clear();
        _exit(0);
    }
    close(fds[1]);
    std::string out;
    char buf[256];
    const Uint64 until = SDL_GetTicks64() + 5000;
    for (;;) {
        const Uint64 now = SDL_GetTicks64();
        pollfd p{fds[0], POLLIN, 0};
        if (now >= until || poll(&p, 1, static_cast<int>(until - now)) <= 0) {
            kill(pid, SIGKILL); // no answer: taken as no OpenGL
            out.clear();
            break;
        }
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > 4096) break;
    }
    close(fds[0]);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return out;
}
#endif

} // namespace

/// Whether an OpenGL renderer's name is one of Mesa's software rasterisers.
bool softwareRasteriser(const std::string& glRenderer) {
    for (const char* s : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SWR "})
        if (glRenderer.find(s) != std::string::npos) return true;
    return false;
}

namespace {

/// The window and its renderer, with the SDL subsystems they need. On failure ok() is false
/// and one line on standard error says why.
class Display {
public:
    explicit Display(const WindowOptions& o) {
        if (!video_.ok()) {
            std::fprintf(stderr, "quarn: cannot open a window: %s\n", SDL_GetError());
            return;
        }
        controllers_.emplace(SDL_INIT_GAMECONTROLLER);
        // Mappings of controllers SDL does not know, in SDL's own format, may be kept in the data folder.
        if (const std::string db = Files::dataDir() + "/gamecontrollerdb.txt"; controllers() && Files::exists(db)) {
            const int n = SDL_GameControllerAddMappingsFromFile(db.c_str());
            Log::write(n >= 0 ? "Window: " + std::to_string(n) + " controller mappings from " + db
                              : "Window: cannot read " + db + ": " + SDL_GetError());
        }
        place_ = choosePlace(o.sizeGiven ? std::nullopt : rememberedPlace(), usableDisplays(), o.width, o.height);
        if (o.fullscreen) place_.fullscreen = true;
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (place_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        if (place_.maximised) flags |= SDL_WINDOW_MAXIMIZED;
        // The 2D renderer tests no depth: a window without a depth buffer saves its memory
        // (megabytes at a large size, on the CPU with a software OpenGL).
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        const int x = place_.positioned ? place_.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
        const int y = place_.positioned ? place_.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
        window_.reset(SDL_CreateWindow(o.title.c_str(), x, y, place_.width, place_.height, flags));
        if (!window_) {
            std::fprintf(stderr, "quarn: cannot open a window: %s\n", SDL_GetError());
            return;
        }
        SDL_SetWindowMinimumSize(window_.get(), WindowPlace::kMinWidth, WindowPlace::kMinHeight);
        setIcon(window_.get());
        chooseRenderer(o);
        if (!renderer_) {
            std::fprintf(stderr, "quarn: cannot draw into the window: %s\n", SDL_GetError());
            return;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_.get(), &info);
        // Software renderers (the dummy video driver's, say) claim vsync but do not wait.
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        SDL_DisplayMode mode{};
        if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_.get())), &mode) == 0 && mode.refresh_rate > 0)
            refresh_ = mode.refresh_rate;
        software_ = std::string(info.name) == "software";
        if (std::string(info.name) == "opengl") {
            // The renderer's context is current: which OpenGL fills the pixels.
            using GetString = const unsigned char* (*)(unsigned);
            const unsigned char* gl = nullptr;
            if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) gl = get(0x1F01 /* GL_RENDERER */);
            if (gl && softwareRasteriser(reinterpret_cast<const char*>(gl))) {
                farAtHalf_ = true;
                why_ += "; far layers at half size: " + std::string(reinterpret_cast<const char*>(gl)) + " fills on the CPU";
            }
        }
        Log::write(std::string("Window: renderer ") + info.name + (vsync_ ? ", vsync at " + std::to_string(refresh_) + " Hz" : ", no vsync") +
                   " (" + why_ + ")");
        if (o.rendererChosen) o.rendererChosen(info.name, why_);
    }

    bool ok() const { return renderer_ != nullptr; }
    /// SDL's software renderer: the world is written into the window's surface directly.
    bool software() const { return software_; }
    /// An OpenGL that fills on the CPU: the far layers are drawn at half size.
    bool farAtHalf() const { return farAtHalf_; }
    SDL_Window* window() const { return window_.get(); }
    SDL_Renderer* renderer() const { return renderer_.get(); }
    bool controllers() const { return controllers_ && controllers_->ok(); }
    /// Whether the renderer's presents wait for the display, and the display's refresh rate.
    bool vsync() const { return vsync_; }
    int refresh() const { return refresh_; }
    bool minimised() const { return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_MINIMIZED) != 0; }
    /// Where the window was opened.
    const WindowPlace& place() const { return place_; }

private:
    void createSoftware() { renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE)); }
    void createAccelerated() {
        for (Uint32 f : {Uint32{SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC}, Uint32{SDL_RENDERER_ACCELERATED}}) {
            renderer_.reset(SDL_CreateRenderer(window_.get(), -1, f));
            if (renderer_) return;
        }
    }

    void chooseRenderer(const WindowOptions& o) {
        const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        if (o.renderer == "software") {
            why_ = "asked for";
            createSoftware();
        } else if (o.renderer == "gl") {
            why_ = "asked for";
            createAccelerated();
        } else if (driver && *driver) {
            why_ = std::string("SDL_RENDER_DRIVER=") + driver;
            createAccelerated();
        } else {
            const std::string& gl = o.glRenderer;
            if (softwareRasteriser(gl)) {
                // Filling the screen on the CPU through OpenGL costs more than SDL's own software path.
                createSoftware();
                why_ = "OpenGL is " + gl + ", a software rasteriser";
            } else {
                createAccelerated();
                why_ = gl.empty() ? "accelerated" : "OpenGL on " + gl;
            }
        }
        if (!renderer_) {
            // Whatever draws at all.
            createAccelerated();
            if (!renderer_) createSoftware();
            why_ = "the only one that opened";
        }
    }

    SdlSubsystems video_{SDL_INIT_VIDEO | SDL_INIT_EVENTS};
    std::optional<SdlSubsystems> controllers_;
    SdlWindow window_;
    SdlRenderer renderer_;
    bool vsync_ = false, software_ = false, farAtHalf_ = false;
    int refresh_ = 60;
    std::string why_;
    WindowPlace place_;
};

/// The GUI draws into the window's renderer while this lives; its textures go before the renderer.
class RendererAttached {
public:
    RendererAttached(GuiModule& gui, const Display& d) : gui_(gui) {
        gui_.attachRenderer(d.renderer(), d.software() ? d.window() : nullptr, d.farAtHalf());
    }
    ~RendererAttached() { gui_.attachRenderer(nullptr); }
    RendererAttached(const RendererAttached&) = delete;
    RendererAttached& operator=(const RendererAttached&) = delete;

private:
    GuiModule& gui_;
};

/// The game controllers plugged in.
class GamePads {
public:
    explicit GamePads(bool available) : available_(available) {
        if (available_)
            for (int i = 0; i < SDL_NumJoysticks(); ++i) open(i);
    }
    void open(int index) {
        if (!available_ || !SDL_IsGameController(index)) return;
        if (SDL_GameController* c = SDL_GameControllerOpen(index))
            pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = SdlGameController(c);
    }
    void close(SDL_JoystickID id) { pads_.erase(id); }

private:
    bool available_;
    std::map<SDL_JoystickID, SdlGameController> pads_;
};

/// The frame clock: each frame's real time, snapped to the display's interval when vsync
/// paces the frames, and the wait for the target frame rate when vsync does not.
class FrameClock {
public:
    FrameClock(bool vsync, int refresh) : vsync_(vsync), refresh_(refresh) {
        last_ = now();
        last2_ = last_;
        started_ = last_;
    }
    double now() const { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(freq_); }
    double sinceStart() const { return now() - started_; }

    /// The real time of the frame that starts now, in seconds (0 to 0.25).
    double frameTime() {
        // Snapped to the display's interval when vsync paces us, so that small timer noise
        // does not make motion uneven.
        frameStart_ = now();
        double dt = frameStart_ - last_;
        last_ = frameStart_;
        if (vsync_) {
            const double interval = 1.0 / refresh_;
            const double k = std::round(dt / interval);
            if (k >= 1 && std::fabs(dt - k * interval) < 0.15 * interval) dt = k * interval;
        }
        return std::clamp(dt, 0.0, 0.25);
    }

    /// After the frame's present: frames coming faster than the display shows them mean
    /// the driver ignores vsync; the clock paces the frames from then on.
    void presented() {
        if (vsync_) {
            quickPresents_ = frameStart_ - last2_ < 0.75 / refresh_ ? quickPresents_ + 1 : 0;
            if (quickPresents_ > 30) {
                vsync_ = false;
                Log::write("Window: vsync does not hold; pacing frames by the clock");
            }
        }
        last2_ = frameStart_;
    }

    /// Waits as the target frame rate asks when vsync does not pace the frames (no vsync, a
    /// faster display, a hidden window, or a frame that presented nothing).
    void pace(bool minimised) {
        const int target = Time::targetFrameRate();
        if (target > 0 && (!vsync_ || minimised || refresh_ > target * 1.05)) {
            const double frame = 1.0 / target;
            const double margin = vsync_ && !minimised ? 0.5 / refresh_ : 0.0;
            // Frames start on a steady beat, one frame apart (what happens between the wait
            // and the next frame's start does not slow it); a frame late by more than a
            // frame starts the beat afresh.
            next_ = std::max(next_ + frame, last_ + frame * 0.5);
            if (next_ < now() - frame) next_ = now();
            waitUntil(next_ - margin);
        } else if (target <= 0 && (!vsync_ || minimised)) {
            SDL_Delay(minimised ? 10 : 0);
        }
    }

private:
    /// Sleeps most of the way to `until` (seconds on this clock), then spins the last fraction
    /// of a millisecond (the kernel's sleeps end within about a tenth of one here; spinning
    /// longer costs a good share of a core at 60 frames a second).
    void waitUntil(double until) const {
        for (;;) {
            const double left = until - now();
            if (left <= 0) return;
            if (left > 0.0004) {
                const double sleep = left - 0.0003;
                timespec t{static_cast<time_t>(sleep), static_cast<long>((sleep - std::floor(sleep)) * 1e9)};
                nanosleep(&t, nullptr);
            }
        }
    }

    const Uint64 freq_ = SDL_GetPerformanceFrequency();
    bool vsync_;
    int refresh_;
    double last_ = 0, last2_ = 0, started_ = 0, frameStart_ = 0, next_ = 0;
    int quickPresents_ = 0;
};

/// The frames of one window, from its opening to its closing.
class WindowLoop {
public:
    WindowLoop(Runtime& engine, GuiModule& gui, const Display& display, const WindowOptions& o)
        : engine_(engine), gui_(gui), display_(display), o_(o), pads_(display.controllers()), clock_(display.vsync(), display.refresh()),
          place_(display.place()), fullscreen_(display.place().fullscreen) {
        syncSizes();
    }

    /// Runs frames until the window is closed (the app-quit hooks run), its time is up or a
    /// quit button asked the app to close (the same), or afterFrame says stop (they do not).
    void run() {
        // A frame not drawn (nothing changed) is not paced by a present's vsync either.
        while (step()) clock_.pace(display_.minimised() || !gui_.drewFrame());
        finish();
    }

    /// One turn of the loop: the window's events, then the frame, drawn and shown. False when
    /// the loop is over; finish() then ends it.
    bool step() {
        Input::beginFrame();
        if (!pollEvents() || (o_.seconds > 0 && clock_.sinceStart() >= o_.seconds)) {
            closed_ = true; // the player closed the window, or as if they had
            return false;
        }
        if (o_.beforeFrame) o_.beforeFrame();
        runFrame();
        updateCursor();
        if (o_.afterFrame && !o_.afterFrame()) return false;
        ++framesRun_;
        if (engine_.quitRequested()) {
            closed_ = true;
            return false;
        }
        return true;
    }

    /// After the last frame: the window's place kept, and the app-quit hooks if it was closed.
    void finish() {
        remember();
        if (closed_ && !quitHooksRun_) engine_.appQuit();
        SDL_ShowCursor(SDL_ENABLE);
        const double ran = clock_.sinceStart();
        if (ran > 0) Log::write("Window: " + std::to_string(framesRun_) + " frames in " + std::to_string(ran).substr(0, 5) + " s");
    }

private:
    /// Reads the window's events into Input; false when the window was closed.
    bool pollEvents() {
        bool open = true;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT: open = false; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED: pauseApp(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    // Heard again; a level stays paused until the player resumes it.
                    paused_ = false;
                    Audio::setMuted(false);
                    break;
                case SDL_WINDOWEVENT_EXPOSED: gui_.redrawNext(); break;
#ifndef __EMSCRIPTEN__
                case SDL_WINDOWEVENT_SHOWN: gui_.redrawNext(); break;
#endif
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    gui_.redrawNext();
                    syncSizes();
                    notePlace();
                    break;
                case SDL_WINDOWEVENT_MOVED: notePlace(); break;
#ifdef __EMSCRIPTEN__
                case SDL_WINDOWEVENT_HIDDEN: pauseApp(); break; // the page's tab is in the background
                case SDL_WINDOWEVENT_SHOWN:
                    paused_ = false;
                    Audio::setMuted(false);
                    gui_.redrawNext();
                    break;
#endif
                default: break;
                }
                break;
#ifdef __EMSCRIPTEN__
            case SDL_APP_TERMINATING:
                // The page is closing, and no frame comes after this one: the app-quit hooks
                // (which keep the progress) run now.
                if (!quitHooksRun_) engine_.appQuit();
                quitHooksRun_ = true;
                break;
#endif
            case SDL_CONTROLLERDEVICEADDED: pads_.open(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED:
                pads_.close(e.cdevice.which);
                input_.handle(e);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) lastMouseMove_ = clock_.now();
                input_.handle(e);
                break;
            case SDL_KEYDOWN: {
                const SDL_Keycode k = e.key.keysym.sym;
                const bool altEnter = (k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT) != 0;
                if (!e.key.repeat && (k == SDLK_F11 || altEnter)) toggleFullscreen();
                if (!altEnter) input_.handle(e);
                break;
            }
            default: input_.handle(e); break;
            }
        }
        return open;
    }

    /// One frame of the game, drawn and shown.
    void runFrame() {
        const double dt = clock_.frameTime();
        const double cpu0 = o_.frameCpu ? threadCpuSeconds() : 0.0;
        const double wall0 = o_.frameCpu ? clock_.now() : 0.0;
        Audio::advance(dt);
        engine_.frame(dt);
        // The update and the drawing; the present may wait for the display (natively) or
        // return at once (in a page, where the browser shows the frame afterwards). A frame
        // not drawn (a frozen scene that did not change) presents nothing.
        const double wall = o_.frameCpu ? clock_.now() - wall0 : 0.0;
        const bool drawn = gui_.drewFrame();
        if (drawn) SDL_RenderPresent(display_.renderer());
        if (o_.frameCpu) o_.frameCpu(threadCpuSeconds() - cpu0, wall);
        if (drawn) clock_.presented();
    }

    void pauseApp() {
        Audio::setMuted(true);
        if (paused_) return;
        paused_ = true;
        input_.releaseAll();
        engine_.appPause();
    }

    void toggleFullscreen() {
        notePlace(); // the place it had, before it changes
        fullscreen_ = !fullscreen_;
        SDL_Window* w = display_.window();
        SDL_SetWindowFullscreen(w, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!fullscreen_ && place_.positioned && !(SDL_GetWindowFlags(w) & SDL_WINDOW_MAXIMIZED)) {
            // Back to the place it had as a window (not every driver restores it).
            SDL_SetWindowSize(w, place_.width, place_.height);
            SDL_SetWindowPosition(w, place_.x, place_.y);
        }
        syncSizes();
        remember(false); // its size as a window comes later, in an event
    }

    /// Notes the window's place while it is an ordinary window (not fullscreen, maximised
    /// or minimised): the place it comes back to.
    void notePlace() {
        if (SDL_GetWindowFlags(display_.window()) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
        SDL_GetWindowPosition(display_.window(), &place_.x, &place_.y);
        SDL_GetWindowSize(display_.window(), &place_.width, &place_.height);
        place_.positioned = true;
    }

    /// Keeps the window's place and fullscreen state in the settings.
    void remember(bool notePlaceNow = true) {
        if (notePlaceNow) notePlace();
        place_.fullscreen = fullscreen_;
        place_.maximised = (SDL_GetWindowFlags(display_.window()) & SDL_WINDOW_MAXIMIZED) != 0;
        rememberPlace(place_);
    }

    /// The cursor hides during play (the scene asks for it, the game runs, no panel is up)
    /// and comes back for a second whenever the mouse moves.
    void updateCursor() {
        const Data* hide = engine_.activeScene().settings().find("hideCursorInPlay");
        const bool inPlay = hide && hide->isBool() && hide->asBool() && Time::timeScale() > 0 && !gui_.panelShown();
        const bool hidden = inPlay && clock_.now() - lastMouseMove_ > 1.0;
        if (hidden == cursorHidden_) return;
        cursorHidden_ = hidden;
        SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
    }

    void syncSizes() {
        int ww = 0, wh = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(display_.window(), &ww, &wh);
        SDL_GetRendererOutputSize(display_.renderer(), &pw, &ph);
        input_.setSizes(ww, wh, pw, ph);
        Screen::setSize(std::max(1, pw), std::max(1, ph));
    }

    Runtime& engine_;
    GuiModule& gui_;
    const Display& display_;
    const WindowOptions& o_;
    EventInput input_;
    GamePads pads_;
    FrameClock clock_;
    WindowPlace place_;
    bool paused_ = false, fullscreen_;
    bool cursorHidden_ = false;
    bool closed_ = false;
    bool quitHooksRun_ = false;
    long long framesRun_ = 0;
    double lastMouseMove_ = -1e9;
};

} // namespace

#ifdef __EMSCRIPTEN__
namespace {
/// The page's loop: what a native run keeps on its stack lives here, since the browser calls
/// each frame after main has returned.
struct PageLoop {
    PageLoop(Runtime& engine, GuiModule& gui, const WindowOptions& o) : options(o), display(options) {
        if (!display.ok()) return;
        attached.emplace(gui, display);
        loop.emplace(engine, gui, display, options);
    }
    WindowOptions options;
    Display display;
    std::optional<RendererAttached> attached;
    std::optional<WindowLoop> loop;
};

void pageFrame(void* arg) {
    auto* page = static_cast<PageLoop*>(arg);
    if (page->loop->step()) return;
    emscripten_cancel_main_loop();
    page->loop->finish();
    if (page->options.ended) page->options.ended();
}
} // namespace
#endif

int runWindowLoop(Runtime& engine, GuiModule& gui, const WindowOptions& o) {
    // One tap must act once: no mouse events made from touches, nor touches from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The software renderer's window surface reaches the screen through shared memory rather than
    // through an OpenGL texture, which on a software OpenGL costs as much again as the drawing.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#ifdef __EMSCRIPTEN__
    // The page lives as long as its tab: the loop is never freed. The browser paces the frames.
    auto* page = new PageLoop(engine, gui, o);
    if (!page->display.ok()) return 1;
    emscripten_set_main_loop_arg(pageFrame, page, 0, 0);
    return 0;
#else
    WindowOptions options = o;
    if (options.renderer.empty() && !(SDL_GetHint(SDL_HINT_RENDER_DRIVER) && *SDL_GetHint(SDL_HINT_RENDER_DRIVER)))
        options.glRenderer = probeGlRenderer();
    const Display display(options);
    if (!display.ok()) return 1;
    const RendererAttached attached(gui, display);
    WindowLoop(engine, gui, display, options).run();
    return 0;
#endif
}

} // namespace Quarn::Engine
