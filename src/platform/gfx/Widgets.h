#pragma once
// Retained widgets on scene objects, anchored to the screen's corners or
// centre; a panel is shown and hidden through its object's active flag.
//
// Layout: `anchor` picks a point of the screen (a corner, an edge's middle or
// the centre); `rect` is {x, y, w, h} in pixels of a 720-pixel-high reference
// screen (scaled with the real screen's height), x to the right and y down
// from the anchor point, and w, h the widget's size. `pivot` says which point
// of the widget sits at the anchor point plus (x, y); by default the same as
// the anchor, so {"anchor": "LowerRight", "rect": [-10, -10, 100, 40]} puts a
// 100 x 40 widget 10 pixels in from the lower right corner. A width or height
// of 0 stretches the widget over the whole screen in that direction.
//
// Widgets lie over the game's immediate GUI (Gui.h) and are drawn over it, in
// their `order`. A press that begins on a button (a disabled one too), a
// toggle, a slider or a panel that can be seen is theirs alone: nothing beneath
// answers it. Texts and images let presses through.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/gfx/Gui.h"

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

/// Reads a binding and checks at once that the target object carries the
/// component and that its class has the operation.
template <> struct FieldCodec<OpBinding> {
    static void read(OpBinding& v, const Data& d, LoadContext& ctx, const DataPath& p);
    static void remap(OpBinding& v, const Remap& r) { FieldCodec<Handle<SceneObject>>::remap(v.target, r); }
};

/// The point of a widget placed at its anchor; unset means the anchor's own point.
struct WidgetPivot {
    bool set = false;
    TextAnchor value = TextAnchor::MiddleCenter;
    bool operator==(const WidgetPivot&) const = default;
};
template <> struct FieldCodec<WidgetPivot> {
    static void read(WidgetPivot& v, const Data& d, LoadContext& ctx, const DataPath& p) {
        if (d.isNull()) { v.set = false; return; }
        FieldCodec<TextAnchor>::read(v.value, d, ctx, p);
        v.set = true;
    }
};

/// What every retained widget has: where it sits and how it looks.
class UIWidget : public Component {
public:
    TextAnchor anchor = TextAnchor::MiddleCenter;
    WidgetPivot pivot;                ///< unset: the same point as the anchor
    RectInt rect{0, 0, 160, 40};      ///< reference pixels from the anchor point
    Color color{1, 1, 1, 1};          ///< background / picture colour
    Color textColor{1, 1, 1, 1};
    int fontSize = 0;                 ///< reference pixels; 0 = 3 % of the screen height
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    int order = 0;                    ///< drawn after widgets of lower order
    float radius = 0;                 ///< reference pixels: rounded corners of a flat fill
    Color borderColor{0, 0, 0, 0};    ///< a border inside the edge of a flat fill
    float borderWidth = 0;            ///< reference pixels
    Color textShadow{0, 0, 0, 0};     ///< a shadow beneath the text (none by default)

    /// The widget's rectangle on the current screen, in pixels from the top-left corner.
    RectInt screenRect() const;
    /// Shown: enabled and its object active in the hierarchy.
    bool shown() const;
    void awake() override;
    template <class Info> static void describeBase(Info& c);
};

/// A filled rectangle behind a panel's widgets: a dark translucent backdrop over the
/// whole screen by default, or a frame with rounded corners and a border.
class UIPanel : public UIWidget {
public:
    UIPanel() { color = {0, 0, 0, 0.6f}; rect = {0, 0, 0, 0}; }
    static void describe(ClassInfo<UIPanel>& c);
};

class UIText : public UIWidget {
public:
    std::string text;
    void setText(const std::string& t) { text = t; }
    static void describe(ClassInfo<UIText>& c);
};

class UIImage : public UIWidget {
public:
    PictureRef picture;
    void setPicture(const PictureRef& p) { picture = p; }
    static void describe(ClassInfo<UIImage>& c);
};

/// A button: a flat fill with rounded corners (or a picture), an optional icon at the left
/// of its text (or alone, centred), and a pressed look while a finger holds it.
class UIButton : public UIWidget {
public:
    UIButton() {
        color = {0.15f, 0.15f, 0.2f, 0.85f};
        radius = 16;
        textShadow = {0, 0, 0, 0.35f};
    }
    std::string text;
    PictureRef picture;
    PictureRef icon;
    bool interactable = true;
    std::vector<OpBinding> onClick;
    /// Presses the button as a tap would (tests, the bot).
    void press();
    static void describe(ClassInfo<UIButton>& c);
};

class UIToggle : public UIWidget {
public:
    UIToggle() { color = {0.15f, 0.15f, 0.2f, 0.85f}; radius = 8; }
    bool isOn = false;
    std::string text;
    Color checkColor{0.3f, 0.85f, 0.4f, 1};
    std::vector<OpBinding> onValueChanged;
    /// Sets the state without calling the handlers.
    void setIsOnWithoutNotify(bool on) { isOn = on; }
    void setIsOn(bool on);
    static void describe(ClassInfo<UIToggle>& c);
};

class UISlider : public UIWidget {
public:
    UISlider() { color = {0.15f, 0.15f, 0.2f, 0.85f}; }
    float value = 0, minValue = 0, maxValue = 1;
    Color fillColor{0.3f, 0.6f, 1.0f, 1};
    std::vector<OpBinding> onValueChanged;
    void setValueWithoutNotify(float v) { value = v; }
    /// Sets the value (kept within minValue..maxValue) and calls the handlers if it changed.
    void setValue(float v);
    static void describe(ClassInfo<UISlider>& c);
};

/// Registers SpriteRenderer and the widgets (UIPanel, UIText, UIImage, UIButton, UIToggle, UISlider).
void registerDrawingComponents();

template <class Info> void UIWidget::describeBase(Info& c) {
    c.field("anchor", &UIWidget::anchor)
        .field("rect", &UIWidget::rect)
        .field("color", &UIWidget::color)
        .field("textColor", &UIWidget::textColor)
        .field("fontSize", &UIWidget::fontSize)
        .field("bold", &UIWidget::bold)
        .field("alignment", &UIWidget::alignment)
        .field("order", &UIWidget::order)
        .field("pivot", &UIWidget::pivot)
        .field("radius", &UIWidget::radius)
        .field("borderColor", &UIWidget::borderColor)
        .field("borderWidth", &UIWidget::borderWidth)
        .field("textShadow", &UIWidget::textShadow);
}

} // namespace Quarn::Engine
