#pragma once
// The HUD's distance: how far the runner has come (the score a level end records),
// in a pill beside the pause button, always on screen in a level.
#include "platform/Runtime.h"
#include "platform/gfx/Gui.h"

#include <string>

namespace Quarn {

class DistanceDisplay : public Engine::Component {
public:
    Engine::PictureRef icon;               ///< drawn at the pill's left
    Engine::Color textColor{1, 1, 1, 1};
    Engine::Color backColor{0.03f, 0.1f, 0.06f, 0.72f};
    Engine::Color borderColor{0.81f, 0.91f, 0.75f, 0.6f};

    void onGUI() override;
    /// The text shown for a distance in world units: whole metres, never below 0 ("0 m", "128 m").
    static std::string format(float distance);
    /// The pill's rectangle on the current screen (pixels, top-left origin).
    static Engine::RectInt pill();

    static void describe(Engine::ClassInfo<DistanceDisplay>& c) {
        c.field("icon", &DistanceDisplay::icon)
            .field("textColor", &DistanceDisplay::textColor)
            .field("backColor", &DistanceDisplay::backColor)
            .field("borderColor", &DistanceDisplay::borderColor);
    }
};

} // namespace Quarn
