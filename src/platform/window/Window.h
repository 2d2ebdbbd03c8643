#pragma once
// The game in a window: SDL window and renderer, events into Input, the
// frame loop paced to the target frame rate (vsync where available), F11 or
// Alt+Enter for fullscreen, F3 for the collider overlay; closing runs the
// app-quit hooks, losing focus or minimising the app-pause hooks (and mutes
// the sound until the window is back).
//
// The habits of a desktop game: the window opens where it was closed, at its
// size, fullscreen if it was (Placement.h); it shows the game's icon; the
// mouse cursor hides during play in scenes whose settings say
// "hideCursorInPlay": true (while the game runs with no panel shown, until the
// mouse moves); controllers plugged in at any time work.
#include "platform/Runtime.h"

#include <functional>
#include <string>

namespace Quarn::Engine {

class GuiModule;

struct WindowOptions {
    std::string title = "Quarn";
    int width = 1280, height = 720;   ///< the window's size when none is remembered
    bool sizeGiven = false;           ///< the size above wins over the remembered place
    bool fullscreen = false;          ///< open fullscreen whatever was remembered
    /// How the window draws: "gl" (SDL's accelerated renderer), "software" (SDL's software
    /// renderer, the world written straight into the window's pixels), or "" to choose: the
    /// accelerated renderer unless its OpenGL is itself a software rasteriser (llvmpipe and
    /// the like), where the software renderer costs less. SDL_RENDER_DRIVER, when set, chooses.
    std::string renderer;
    /// Filled in by the window loop when it chooses: the OpenGL renderer's name (GL_RENDERER).
    std::string glRenderer;
    /// After the window opened: the renderer drawing (SDL's name for it) and why it was chosen.
    std::function<void(const std::string& name, const std::string& why)> rendererChosen;
    /// Called in every frame once the window's events are in Input, before the frame runs
    /// (an autopilot adds its touches here).
    std::function<void()> beforeFrame;
    /// Called after every frame; false ends the loop (say, a scene failed to load).
    std::function<bool()> afterFrame;
    /// When set, receives what each frame cost, in seconds: the main thread's CPU time for its
    /// update, drawing and present, and the wall time of its update and drawing (up to the
    /// present, which may wait for the display).
    std::function<void(double cpu, double wall)> frameCpu;
    /// In a page, where runWindowLoop returns at once and the browser calls the frames:
    /// called once the loop has ended.
    std::function<void()> ended;
    /// Closes the window after this many seconds of real time (0: when the player closes it).
    double seconds = 0;
};

/// In a page (Emscripten) it opens the canvas's window, has the browser call the frames and
/// returns 0 at once; `options` is copied, and what its functions use must outlive the page.
/// Natively it opens the window and runs frames until it is closed: each frame reads the
/// events into Input (after Input::beginFrame), advances the sound device by
/// the frame's real time (Audio::advance) and runs Engine::frame, which draws. Returns 0, or 1 (with
/// one line on standard error) if no window can be opened.
int runWindowLoop(Runtime& engine, GuiModule& gui, const WindowOptions& options);

/// Whether an OpenGL renderer's name (GL_RENDERER) is a software rasteriser such as llvmpipe.
bool softwareRasteriser(const std::string& glRenderer);

} // namespace Quarn::Engine
