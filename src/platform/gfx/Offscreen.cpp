/*
 * Renders frames into a surface in memory and reads them back. The constructor builds surface,
 * renderer and canvas in turn, each resting on the one before, and stops at the first failure with
 * the reason in error_. draw needs the canvas and does nothing without it, while pixel and savePng
 * need only the surface, and show a frame only after draw has run.
 */
#include "platform/gfx/Offscreen.h"
#include "platform/gfx/Png.h"

#include "platform/Files.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Gui.h"

#include <SDL.h>

#include <vector>

namespace Quarn::Engine {

Offscreen::Offscreen(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        error_ = "bad offscreen size " + std::to_string(width) + "x" + std::to_string(height);
        return;
    }
    // 32 bits a pixel is what lets pixel() and savePng() read each one as a Uint32.
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface_) {
        error_ = std::string("cannot make an offscreen surface: ") + SDL_GetError();
        return;
    }
    renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    if (!renderer_) {
        error_ = std::string("cannot make a software renderer: ") + SDL_GetError();
        return;
    }
    canvas_ = std::make_unique<Canvas>(renderer_.get(), surface_.get());
}

// Defined here, where Canvas is a complete type: the header only declares it, and unique_ptr needs
// the full type to delete it.
Offscreen::~Offscreen() = default;

void Offscreen::draw(const GuiModule& gui) {
    if (!canvas_) return;
    canvas_->drawFrame(gui);
    // SDL may queue drawing commands; presenting flushes them, so the surface holds the finished
    // frame before anyone reads it.
    SDL_RenderPresent(renderer_.get());
}

Color Offscreen::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    // The pitch is in bytes and may exceed width * 4, so the row is found on a byte pointer before
    // the cast to whole pixels.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    const Uint32 v = reinterpret_cast<const Uint32*>(row)[x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, surface_->format, &r, &g, &b, &a);
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

bool Offscreen::savePng(const std::string& path, std::string& error) const {
    if (!surface_) {
        error = error_.empty() ? "nothing drawn" : error_;
        return false;
    }
    // Opaque RGB rows, from the top.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * surface_->pitch);
        for (int x = 0; x < width_; ++x) {
            Uint8 r, g, b;
            SDL_GetRGB(row[x], surface_->format, &r, &g, &b);
            std::uint8_t* o = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3];
            o[0] = r, o[1] = g, o[2] = b;
        }
    }
    std::vector<std::uint8_t> bytes;
    if (!encodePng(rgb.data(), width_, height_, 3, 6, bytes)) {
        error = "cannot encode the PNG";
        return false;
    }
    std::string why;
    // The PNG is complete in memory by now, so an encoding failure never touches the file.
    if (!Files::writeAtomic(path, bytes.data(), bytes.size(), why)) {
        error = path + ": " + why;
        return false;
    }
    return true;
}

} // namespace Quarn::Engine
