/*
 * Turns SDL events into touches and keys of Input. Events enter through handle, which converts
 * positions with toInput and remembers in fingers_, mouseDown_ and triggers_ what is held, so
 * finger and mouse moves or releases pass only after a press seen here. releaseAll empties that
 * state. setSizes has to be called when the window changes, because the conversions depend on its
 * numbers.
 */
#include "platform/window/EventInput.h"

#include <algorithm>

namespace Quarn::Engine {

// The floor of 1 keeps the mouse divisions in handle away from zero.
void EventInput::setSizes(int windowW, int windowH, int pixelsW, int pixelsH) {
    windowW_ = std::max(1, windowW);
    windowH_ = std::max(1, windowH);
    pixelsW_ = std::max(1, pixelsW);
    pixelsH_ = std::max(1, pixelsH);
}

// SDL counts y downwards, so fy = 0, the top edge, becomes pixelsH_, and fy = 1 becomes 0.
Vec2 EventInput::toInput(float fx, float fy) const {
    return {fx * static_cast<float>(pixelsW_), (1.0f - fy) * static_cast<float>(pixelsH_)};
}

// Compares keycodes, so letters follow the keyboard layout, not the key's position. When it
// returns false, out is left unset.
bool EventInput::mapKey(SDL_Keycode k, Key& out) {
    switch (k) {
    case SDLK_SPACE: out = Key::Space; return true;
    case SDLK_s: out = Key::S; return true;
    case SDLK_e: out = Key::E; return true;
    case SDLK_q: out = Key::Q; return true;
    case SDLK_ESCAPE: out = Key::Escape; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: out = Key::Return; return true;
    case SDLK_F1: out = Key::F1; return true;
    case SDLK_F2: out = Key::F2; return true;
    case SDLK_F3: out = Key::F3; return true;
    case SDLK_F11: out = Key::F11; return true;
    case SDLK_p: out = Key::P; return true;
    case SDLK_d: out = Key::D; return true;
    case SDLK_LEFT: out = Key::Left; return true;
    case SDLK_RIGHT: out = Key::Right; return true;
    case SDLK_UP: out = Key::Up; return true;
    case SDLK_DOWN: out = Key::Down; return true;
    default: return false;
    }
}

bool EventInput::mapButton(Uint8 button, Key& out) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: out = Key::Space; return true;
    case SDL_CONTROLLER_BUTTON_B: out = Key::S; return true;
    case SDL_CONTROLLER_BUTTON_X: out = Key::E; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = Key::Q; return true;
    case SDL_CONTROLLER_BUTTON_START: out = Key::Escape; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = Key::Left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = Key::Right; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = Key::Up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = Key::Down; return true;
    default: return false;
    }
}

bool EventInput::mapTrigger(Uint8 axis, Key& out) {
    switch (axis) {
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = Key::E; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = Key::Q; return true;
    default: return false;
    }
}

// Gives each SDL finger id a small number that it keeps until lifted. An unknown id gets -1 unless
// create is set.
int EventInput::fingerFor(SDL_FingerID id, bool create) {
    auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    const int f = nextFinger_++;
    // Starts over at 1, not 0, because 0 is kMouseFinger.
    if (nextFinger_ > 1000000) nextFinger_ = 1;
    fingers_[id] = f;
    return f;
}

void EventInput::releaseAll() {
    // Lifted far off the screen, so that no button takes it as a press.
    const Vec2 away{-1e6f, -1e6f};
    for (auto& [id, f] : fingers_) Input::touchUp(f, away);
    fingers_.clear();
    if (mouseDown_) Input::touchUp(kMouseFinger, away);
    mouseDown_ = false;
    // A trigger still held in counts as a new press at its next event of kTriggerPress or more.
    triggers_.clear();
    // Which keys are down is not recorded here, so each one gets a keyUp.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) Input::keyUp(static_cast<Key>(k));
}

bool EventInput::handle(const SDL_Event& e) {
    Key key;
    switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Without this skip one click could arrive twice, as a finger and as a mouse button.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true; // a mouse pretending to be a finger
        const Vec2 p = toInput(e.tfinger.x, e.tfinger.y);
        if (e.type == SDL_FINGERDOWN) {
            // Only a press creates a number; moves and lifts of a finger that releaseAll has
            // already lifted find -1 and are dropped.
            Input::touchDown(fingerFor(e.tfinger.fingerId, true), p);
        } else if (int f = fingerFor(e.tfinger.fingerId, false); f >= 0) {
            if (e.type == SDL_FINGERMOTION) {
                Input::touchMove(f, p);
            } else {
                Input::touchUp(f, p);
                fingers_.erase(e.tfinger.fingerId);
            }
        }
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) return true; // a finger pretending to be a mouse
        // True means the event was input, even when nothing is passed on.
        if (e.button.button != SDL_BUTTON_LEFT) return true;
        // Mouse positions come in window units and are made fractions first: x = 320 in a window
        // 1280 wide is 0.25, which is pixel 640 when the drawing area is 2560 wide.
        mouseAt_ = toInput(static_cast<float>(e.button.x) / static_cast<float>(windowW_),
                           static_cast<float>(e.button.y) / static_cast<float>(windowH_));
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            mouseDown_ = true;
            Input::touchDown(kMouseFinger, mouseAt_);
        } else if (mouseDown_) {
            mouseDown_ = false;
            Input::touchUp(kMouseFinger, mouseAt_);
        }
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return true;
        mouseAt_ = toInput(static_cast<float>(e.motion.x) / static_cast<float>(windowW_),
                           static_cast<float>(e.motion.y) / static_cast<float>(windowH_));
        Input::touchMove(kMouseFinger, mouseAt_);
        return true;
    case SDL_KEYDOWN:
        // Key repeats are left out, so a held key sends one keyDown.
        if (!e.key.repeat && mapKey(e.key.keysym.sym, key)) Input::keyDown(key);
        return true;
    case SDL_KEYUP:
        if (mapKey(e.key.keysym.sym, key)) Input::keyUp(key);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
        if (mapButton(e.cbutton.button, key)) Input::keyDown(key);
        return true;
    case SDL_CONTROLLERBUTTONUP:
        if (mapButton(e.cbutton.button, key)) Input::keyUp(key);
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        if (!mapTrigger(e.caxis.axis, key)) return true;
        // The first event of a controller creates its entry with both triggers up.
        bool& pressed = triggers_[e.caxis.which][e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? 1 : 0];
        // Values 12000, 16000, 9000, 7999 in turn give nothing, a press, nothing, a release.
        if (!pressed && e.caxis.value >= kTriggerPress) {
            pressed = true;
            Input::keyDown(key);
        } else if (pressed && e.caxis.value < kTriggerRelease) {
            pressed = false;
            Input::keyUp(key);
        }
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        triggers_.erase(e.cdevice.which);
        return false;
    default: return false;
    }
}

} // namespace Quarn::Engine
