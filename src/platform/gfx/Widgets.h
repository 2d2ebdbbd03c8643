#pragma once
// Retained widgets on scene objects, anchored to the screen's corners or
// centre; a panel is shown and hidden through its object's active flag.
#include "platform/Component.h"
#include "platform/Reflect.h"

#include <string>

namespace Quarn::Engine {

/// A call of a component's operation named in a scene file:
/// {"target": "@id", "component": "LevelManager", "op": "pause"}.
/// Checked when the scene is read: an unknown operation fails with file and place.
struct OpBinding {
    Handle<SceneObject> target;
    std::string component;
    std::string op;
    /// Calls it (with an argument for toggles and sliders); false if the target is gone.
    bool call(const Data* arg = nullptr) const;
    static void describe(RecordInfo<OpBinding>& r);
};

class UIText : public Component {
public:
    std::string text;
    void setText(const std::string& t) { text = t; }
};

class UIImage : public Component {
public:
    PictureRef picture;
    void setPicture(const PictureRef& p) { picture = p; }
};

class UIButton : public Component {
public:
    std::vector<OpBinding> onClick;
    /// Presses the button as a tap would (tests, the bot).
    void press();
};

class UIToggle : public Component {
public:
    bool isOn = false;
    std::vector<OpBinding> onValueChanged;
    /// Sets the state without calling the handlers.
    void setIsOnWithoutNotify(bool on) { isOn = on; }
    void setIsOn(bool on);
};

class UISlider : public Component {
public:
    float value = 0, minValue = 0, maxValue = 1;
    std::vector<OpBinding> onValueChanged;
    void setValueWithoutNotify(float v) { value = v; }
    void setValue(float v);
};

} // namespace Quarn::Engine
