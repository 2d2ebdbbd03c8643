/*
 * Steps a sprite through four tints, from the Space key in update() or a button in onGUI(), both
 * by way of nextColour(), which counts and logs each press.
 */
#include "platform/gfx/GfxDemo.h"

#include "platform/Input.h"
#include "platform/Log.h"

namespace Quarn::Engine {

void GfxDemo::nextColour() {
    static const Color tints[] = {{1, 1, 1, 1}, {1, 0.5f, 0.5f, 1}, {0.5f, 1, 0.5f, 1}, {0.5f, 0.6f, 1, 1}};
    ++presses;
    // The count has already gone up, so the first press shows tints[1] and the fourth returns to
    // white.
    if (SpriteRenderer* s = target.get()) s->tint = tints[presses % 4];
    Log::write("GfxDemo: press " + std::to_string(presses));
}

void GfxDemo::update() {
    if (Input::getKeyDown(Key::Space)) nextColour();
}

void GfxDemo::onGUI() {
    if (Gui::button(buttonRect, "Tap me", buttonStyle)) nextColour();
    Gui::label({buttonRect.x, buttonRect.y + buttonRect.h + 4, buttonRect.w, 40}, "Presses: " + std::to_string(presses), labelStyle);
}

void GfxDemo::describe(ClassInfo<GfxDemo>& c) {
    c.field("target", &GfxDemo::target)
        .field("buttonRect", &GfxDemo::buttonRect)
        .field("buttonStyle", &GfxDemo::buttonStyle)
        .field("labelStyle", &GfxDemo::labelStyle)
        .op("nextColour", &GfxDemo::nextColour);
}

} // namespace Quarn::Engine
