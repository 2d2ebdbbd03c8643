#pragma once
// Headless drawing: an SDL surface in memory drawn by SDL's software renderer
// (no window, no video driver, no vsync), read back pixel by pixel or saved as PNG.
#include "platform/Math.h"
#include "platform/Sdl.h"

#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Renderer;

namespace Quarn::Engine {

class Canvas;
class GuiModule;

class Offscreen {
public:
    Offscreen(int width, int height);
    ~Offscreen();
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;

    /// False if the surface or its renderer could not be made (see error()).
    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }

    /// Draws the active scene and the GUI module's overlay into the surface.
    void draw(const GuiModule& gui);
    /// A pixel (x from the left, y from the top), channels in [0, 1].
    Color pixel(int x, int y) const;
    /// Writes the surface as a PNG (atomically); false with a reason.
    bool savePng(const std::string& path, std::string& error) const;
    Canvas* canvas() const { return canvas_.get(); }

private:
    int width_, height_;
    // In this order: the canvas's textures go before the renderer, the renderer before its surface.
    SdlSurface surface_;
    SdlRenderer renderer_;
    std::unique_ptr<Canvas> canvas_;
    std::string error_;
};

} // namespace Quarn::Engine
