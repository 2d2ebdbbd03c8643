#pragma once
// A small component for the drawing test scene: an immediate-GUI button and
// label, and the Space key, that each step a sprite through a few tints.
#include "platform/Runtime.h"
#include "platform/gfx/Animator.h"
#include "platform/gfx/Gui.h"

namespace Quarn::Engine {

class GfxDemo : public Component {
public:
    Handle<SpriteRenderer> target;   ///< the sprite whose tint changes
    RectInt buttonRect{1060, 20, 200, 64};
    GuiStyle buttonStyle;
    GuiStyle labelStyle;
    int presses = 0;

    /// The next tint (a press of the button, the Space key or a widget bound to it).
    void nextColour();
    void update() override;
    void onGUI() override;
    static void describe(ClassInfo<GfxDemo>& c);
};

} // namespace Quarn::Engine
