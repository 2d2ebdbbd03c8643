#pragma once
// Where the window opens: the size, position and fullscreen state it had when it was last
// closed, kept in the settings store, as long as that place is still on one of the
// displays (a monitor may have gone since).
#include "platform/Math.h"

#include <optional>
#include <vector>

namespace Quarn::Engine {

struct WindowPlace {
    int x = 0, y = 0;          ///< the drawing area's top-left corner on the desktop
    int width = 1280, height = 720;
    bool positioned = false;   ///< x and y say where; else centred on the first display
    bool fullscreen = false;
    bool maximised = false;

    /// The smallest window the game is played in.
    static constexpr int kMinWidth = 320, kMinHeight = 180;
    bool operator==(const WindowPlace&) const = default;
};

/// The place kept in the settings ("WindowWidth", "WindowHeight", "WindowX", "WindowY",
/// "WindowFullscreen", "WindowMaximised"), or nothing when no size is kept.
std::optional<WindowPlace> rememberedPlace();
/// Keeps the place in the settings and flushes them.
void rememberPlace(const WindowPlace& place);

/// Where to open, from the remembered place if there is one, else `width` x `height`
/// centred: the size within the usable area of the display the window is on (the first
/// one, the primary display, when it is on none), the position kept only while the top
/// of the window, where it is dragged by, lies on a display.
WindowPlace choosePlace(const std::optional<WindowPlace>& remembered, const std::vector<RectInt>& displays, int width, int height);

} // namespace Quarn::Engine
