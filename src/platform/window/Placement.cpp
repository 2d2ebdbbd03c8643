/*
 * Stores the window's place in Settings and works out where to open it next time. rememberPlace
 * writes the values, rememberedPlace reads them back, and choosePlace fits them to the displays
 * present now. choosePlace works on its arguments alone and does not touch Settings.
 */
#include "platform/window/Placement.h"

#include "platform/Settings.h"

#include <algorithm>

namespace Quarn::Engine {
namespace {
/// The overlap of two rectangles' widths and heights (0 when they do not meet).
RectInt overlap(const RectInt& a, const RectInt& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    // Spans 100 to 400 and 350 to 850 share 350 to 400, a width of 50; a negative difference means
    // they are apart and becomes 0.
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
} // namespace

std::optional<WindowPlace> rememberedPlace() {
    // A size missing either half counts as nothing remembered.
    if (!Settings::hasKey("WindowWidth") || !Settings::hasKey("WindowHeight")) return std::nullopt;
    WindowPlace p;
    p.width = Settings::getInt("WindowWidth");
    p.height = Settings::getInt("WindowHeight");
    p.positioned = Settings::hasKey("WindowX") && Settings::hasKey("WindowY");
    p.x = Settings::getInt("WindowX");
    p.y = Settings::getInt("WindowY");
    p.fullscreen = Settings::getInt("WindowFullscreen") != 0;
    p.maximised = Settings::getInt("WindowMaximised") != 0;
    return p;
}

void rememberPlace(const WindowPlace& place) {
    Settings::setInt("WindowWidth", place.width);
    Settings::setInt("WindowHeight", place.height);
    if (place.positioned) {
        Settings::setInt("WindowX", place.x);
        Settings::setInt("WindowY", place.y);
    }
    Settings::setInt("WindowFullscreen", place.fullscreen ? 1 : 0);
    Settings::setInt("WindowMaximised", place.maximised ? 1 : 0);
    Settings::flush();
}

WindowPlace choosePlace(const std::optional<WindowPlace>& remembered, const std::vector<RectInt>& displays, int width, int height) {
    WindowPlace p;
    p.width = width;
    p.height = height;
    if (remembered) {
        p = *remembered;
        // A settings file edited by hand may hold anything.
        p.width = std::clamp(p.width, WindowPlace::kMinWidth, 16384);
        p.height = std::clamp(p.height, WindowPlace::kMinHeight, 16384);
    }
    // Needed for the width and height passed in, which skip the clamp above.
    p.width = std::max(p.width, WindowPlace::kMinWidth);
    p.height = std::max(p.height, WindowPlace::kMinHeight);
    if (displays.empty()) return p;

    // The display under the top of the window, where it is dragged by.
    const RectInt* on = nullptr;
    if (p.positioned) {
        const RectInt top{p.x, p.y, p.width, std::min(p.height, 40)};
        int best = 0;
        for (const RectInt& d : displays) {
            const RectInt o = overlap(top, d);
            // At least 100 by 20 of the strip must show, or all of it if smaller. With 70 showing,
            // the display is passed over; on equal areas the earlier one wins.
            if (o.w >= std::min(100, p.width) && o.h >= std::min(20, top.h) && o.w * o.h > best) {
                best = o.w * o.h;
                on = &d;
            }
        }
    }
    if (!on) {
        // Clearing positioned drops the stored x and y from use; the first display then only
        // limits the size.
        p.positioned = false;
        on = &displays.front();
    }
    p.width = std::min(p.width, std::max(WindowPlace::kMinWidth, on->w));
    p.height = std::min(p.height, std::max(WindowPlace::kMinHeight, on->h));
    if (p.positioned) {
        // Kept whole on its display where it fits.
        p.x = std::clamp(p.x, on->x, std::max(on->x, on->x + on->w - p.width));
        p.y = std::clamp(p.y, on->y, std::max(on->y, on->y + on->h - p.height));
    }
    return p;
}

} // namespace Quarn::Engine
