/*
 * Places, draws and answers retained widgets, and runs the scene-file bindings they trigger.
 * Widgets join one app-wide list of handles in awake(); shownWidgets() drops the dead ones and
 * returns those on show in drawing order. Drawing walks that order forwards and the hit test walks
 * it backwards, both over screenRect(), so a press goes to the topmost widget that holds presses.
 * pollWidgets() turns recorded finger presses into press(), setIsOn() or setValue(), and these
 * call the bindings, which look up their component and operation by name at every call.
 */
#include "platform/gfx/Widgets.h"

#include "platform/Input.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>

namespace Quarn::Engine {
namespace {
/// Every retained widget awake in a scene, in the order they woke.
std::vector<Handle<UIWidget>>& widgetList() {
    static auto* list = new std::vector<Handle<UIWidget>>(); // app lifetime
    return *list;
}

// Takes the first component whose class name is exactly `cls`, passing over those about to be
// destroyed; null when there is none.
Component* findComponent(SceneObject& o, const std::string& cls) {
    for (auto& c : o.components())
        if (!c->destroyPending() && c->className() == cls) return c.get();
    return nullptr;
}

// The right and bottom edges are outside, so two widgets side by side never both claim a point: x
// = 10, w = 100 holds 10 up to but not including 110. An empty rectangle holds nothing.
bool contains(const RectInt& r, Vec2 p) {
    return p.x >= static_cast<float>(r.x) && p.x < static_cast<float>(r.x + r.w) && p.y >= static_cast<float>(r.y) &&
           p.y < static_cast<float>(r.y + r.h);
}

/// The widgets that are shown, in drawing order (lowest order first, then waking order).
std::vector<UIWidget*> shownWidgets() {
    auto& list = widgetList();
    // Dead handles must go before the loop below, which uses get() without a null test.
    std::erase_if(list, [](const Handle<UIWidget>& h) { return !h.alive(); });
    std::vector<UIWidget*> out;
    for (auto& h : list)
        if (UIWidget* w = h.get(); w->shown()) out.push_back(w);
    // The sort has to be stable: widgets of equal order keep their waking order, on which both
    // drawing and hit tests rely.
    std::stable_sort(out.begin(), out.end(), [](UIWidget* a, UIWidget* b) { return a->order < b->order; });
    return out;
}

/// Whether a press on the widget stays with it: buttons (a disabled one too), toggles,
/// sliders, and panels that can be seen. Texts and images let presses through.
bool holdsPresses(UIWidget* w) {
    // A panel with zero alpha lets presses through even if its border is drawn.
    if (auto* p = dynamic_cast<UIPanel*>(w)) return p->color.a > 0;
    return dynamic_cast<UIButton*>(w) || dynamic_cast<UIToggle*>(w) || dynamic_cast<UISlider*>(w);
}

void sliderFromTouch(UISlider& s, Vec2 gui) {
    RectInt r = s.screenRect();
    // A slider without width would divide by zero below.
    if (r.w <= 0) return;
    // With r.x = 100 and r.w = 200, a touch at 150 gives f = 0.25; a finger beyond either end
    // stays at that end. A reversed range works too: from 10 to 0, the same touch gives 7.5.
    float f = std::clamp((gui.x - static_cast<float>(r.x)) / static_cast<float>(r.w), 0.0f, 1.0f);
    s.setValue(s.minValue + (s.maxValue - s.minValue) * f);
}
} // namespace

// --- bindings -------------------------------------------------------------------

void OpBinding::describe(RecordInfo<OpBinding>& r) {
    r.field("target", &OpBinding::target).field("component", &OpBinding::component).field("op", &OpBinding::op);
}

void FieldCodec<OpBinding>::read(OpBinding& v, const Data& d, LoadContext& ctx, const DataPath& p) {
    readRecord(&v, RecordInfo<OpBinding>::get().list, d, ctx, p);
    // The raw data is tested, not the handle, so that a missing or null target fails at its own
    // place in the scene.
    if (!d.find("target") || d.find("target")->isNull()) p.member("target").fail("expected the target object (\"@id\")");
    if (v.component.empty()) p.member("component").fail("expected a component class name");
    if (v.op.empty()) p.member("op").fail("expected an operation name");
    const ClassInfoBase* info = Registry::find(v.component);
    // fail() must not return here, since `info` is used on the next line.
    if (!info) p.member("component").fail("unknown class " + v.component);
    if (!info->findOp(v.op)) p.member("op").fail("unknown operation " + v.op + " of " + v.component);
    SceneObject* o = v.target.raw();
    // The check for the component on the target is made only when the handle already leads to an
    // object.
    if (o && !findComponent(*o, v.component))
        p.member("component").fail("object " + d.find("target")->asString() + " has no component " + v.component);
}

// Everything is looked up afresh, so a target or component destroyed since loading yields false
// instead of a stale pointer.
bool OpBinding::call(const Data* arg) const {
    SceneObject* o = target.get();
    if (!o || o->destroyPending()) return false;
    Component* c = findComponent(*o, component);
    if (!c || !c->classInfo()) return false;
    const OpInfo* info = c->classInfo()->findOp(op);
    if (!info) return false;
    // An operation without a parameter gets null even if the caller has a value, so a toggle or
    // slider can be bound to a plain operation.
    info->call(c, info->arg == OpInfo::Arg::None ? nullptr : arg);
    return true;
}

// --- layout ---------------------------------------------------------------------

void UIWidget::awake() { widgetList().push_back(Handle<UIWidget>(this)); }

// The order matters: objectPtr() is tested before object() is used.
bool UIWidget::shown() const { return enabled && !destroyPending() && objectPtr() && object().activeInHierarchy(); }

// Scales by height alone (720 reference pixels) and places the pivot at the anchor point plus the
// offset. On a 1920 x 1080 screen s is 1.5, so LowerRight with {-10, -10, 100, 40} is 150 x 60 at
// left 1920 - 15 - 150 = 1755 and top 1080 - 15 - 60 = 1005.
RectInt UIWidget::screenRect() const {
    const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    const float s = H / 720.0f;
    // Relies on TextAnchor running row by row, three to a row: the remainder is the column and the
    // quotient the row, each turned into 0, 0.5 or 1. Reordering the enum would move every widget.
    auto fx = [](TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; };
    auto fy = [](TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) * 0.5f; };
    const TextAnchor pv = pivot.set ? pivot.value : anchor;
    const float w = rect.w == 0 ? W : static_cast<float>(rect.w) * s;
    const float h = rect.h == 0 ? H : static_cast<float>(rect.h) * s;
    // A stretched direction ignores anchor and pivot; only the offset still shifts it.
    const float left = rect.w == 0 ? static_cast<float>(rect.x) * s : W * fx(anchor) + static_cast<float>(rect.x) * s - fx(pv) * w;
    const float top = rect.h == 0 ? static_cast<float>(rect.y) * s : H * fy(anchor) + static_cast<float>(rect.y) * s - fy(pv) * h;
    return {static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)), static_cast<int>(std::lround(w)),
            static_cast<int>(std::lround(h))};
}

// --- widgets ----------------------------------------------------------------------

void UIPanel::describe(ClassInfo<UIPanel>& c) { describeBase(c); }

void UIText::describe(ClassInfo<UIText>& c) {
    describeBase(c);
    c.field("text", &UIText::text).op("setText", &UIText::setText);
}

void UIImage::describe(ClassInfo<UIImage>& c) {
    describeBase(c);
    c.field("picture", &UIImage::picture);
}

void UIButton::describe(ClassInfo<UIButton>& c) {
    describeBase(c);
    c.field("text", &UIButton::text)
        .field("picture", &UIButton::picture)
        .field("icon", &UIButton::icon)
        .field("interactable", &UIButton::interactable)
        .field("onClick", &UIButton::onClick)
        .op("press", &UIButton::press);
}

void UIToggle::describe(ClassInfo<UIToggle>& c) {
    describeBase(c);
    // The field is the bare member, so filling it does not pass through setIsOn() and calls no
    // handlers.
    c.field("isOn", &UIToggle::isOn)
        .field("text", &UIToggle::text)
        .field("checkColor", &UIToggle::checkColor)
        .field("onValueChanged", &UIToggle::onValueChanged)
        .op("setIsOn", &UIToggle::setIsOn);
}

void UISlider::describe(ClassInfo<UISlider>& c) {
    describeBase(c);
    // Filled directly, `value` may lie outside the range until setValue() is called; drawing
    // clamps it for itself.
    c.field("value", &UISlider::value)
        .field("minValue", &UISlider::minValue)
        .field("maxValue", &UISlider::maxValue)
        .field("fillColor", &UISlider::fillColor)
        .field("onValueChanged", &UISlider::onValueChanged)
        .op("setValue", &UISlider::setValue);
}

void UIButton::press() {
    if (!interactable) return;
    // A handler may destroy this button or load a scene: copy the list first.
    const auto bindings = onClick;
    // Later bindings still run after an earlier one has destroyed things; those whose target is
    // gone just return false.
    for (auto& b : bindings) b.call();
}

void UIToggle::setIsOn(bool on) {
    // Stops handlers that set toggles to match each other from calling back and forth without end.
    if (on == isOn) return;
    // Set before the handlers run, so they read the new state.
    isOn = on;
    const Data arg = Data::boolean(on);
    const auto bindings = onValueChanged;
    for (auto& b : bindings) b.call(&arg);
}

void UISlider::setValue(float v) {
    // std::clamp needs its bounds in order, and a slider may run from a larger minValue to a
    // smaller maxValue.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    // Compared after clamping, so dragging on past an end does not call the handlers again.
    if (v == value) return;
    value = v;
    const Data arg = Data::number(v);
    const auto bindings = onValueChanged;
    for (auto& b : bindings) b.call(&arg);
}

// --- hit tests and drawing lists (part of the GUI module) ---------------------------

UIWidget* GuiModule::widgetAt(Vec2 p) const {
    const std::vector<UIWidget*> shown = shownWidgets();
    // From the back, since the widget drawn last lies on top.
    for (auto w = shown.rbegin(); w != shown.rend(); ++w)
        if (holdsPresses(*w) && contains((*w)->screenRect(), p)) return *w;
    return nullptr;
}

bool GuiModule::panelShown() const {
    if (overlayShown()) return true;
    const std::vector<UIWidget*> shown = shownWidgets();
    return std::any_of(shown.begin(), shown.end(), [](UIWidget* w) {
        auto* p = dynamic_cast<UIPanel*>(w);
        return p && p->color.a > 0;
    });
}

void GuiModule::pollWidgets() {
    if (overlayShown()) {
        // A covering screen is up: no widget beneath it is pressed, now or when the finger lifts.
        for (auto& p : presses_) p.widget.reset();
        return;
    }
    for (const Touch& t : Input::touches()) {
        auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.finger == t.fingerId; });
        if (it == presses_.end()) continue;
        UIWidget* w = it->widget.get();
        // Destroyed or hidden while the finger was down: the touch does nothing to it.
        if (!w || !w->shown()) continue;
        const Vec2 at = touchToGui(t.position);
        if (auto* s = dynamic_cast<UISlider*>(w)) {
            // A cancelled touch leaves the value where the last drag put it, while the lifting
            // position still counts.
            if (t.phase != TouchPhase::Canceled) sliderFromTouch(*s, at);
            if (t.phase == TouchPhase::Ended) it->widget.reset();
            continue;
        }
        if (t.phase == TouchPhase::Ended) {
            // Cleared before the handlers run, as they may destroy the widget or load a scene;
            // neither `it` nor `w` is used after the press.
            it->widget.reset();
            if (!contains(w->screenRect(), at)) continue; // slid off: no press
            if (auto* b = dynamic_cast<UIButton*>(w)) b->press();
            else if (auto* g = dynamic_cast<UIToggle*>(w)) g->setIsOn(!g->isOn);
        }
    }
}

// Builds the list from back to front. screenRect() is already in screen pixels, but radius, border
// and font size are in reference pixels and need `scale`.
std::vector<GuiCommand> GuiModule::overlayCommands() const {
    std::vector<GuiCommand> out;
    const float scale = static_cast<float>(Screen::height()) / 720.0f;
    auto text = [&](const UIWidget& w, RectInt r, const std::string& s, TextAnchor align) {
        if (s.empty()) return;
        // Font size 24 on a 1080-pixel-high screen becomes 36; it never falls below 1.
        const int size = w.fontSize > 0 ? std::max(1, static_cast<int>(std::lround(static_cast<float>(w.fontSize) * scale)))
                                        : Gui::defaultFontSize();
        GuiCommand c = GuiCommand::words(r, s, w.textColor, align, size, w.bold);
        c.shadow = w.textShadow;
        out.push_back(std::move(c));
    };
    auto rect = [&](RectInt r, Color col) {
        if (col.a > 0 && r.w > 0 && r.h > 0) out.push_back(GuiCommand::fill(r, col));
    };
    // A flat fill in the widget's shape: rounded corners and a border as it asks.
    auto shape = [&](const UIWidget& w, RectInt r, Color col, float radius) {
        if (r.w <= 0 || r.h <= 0) return;
        const float bw = w.borderWidth * scale;
        // A clear fill is still drawn when it has a visible border, which makes a hollow frame.
        if (col.a <= 0 && (w.borderColor.a <= 0 || bw <= 0)) return;
        if (radius <= 0 && (w.borderColor.a <= 0 || bw <= 0)) rect(r, col);
        else out.push_back(GuiCommand::roundRect(r, radius, col, w.borderColor, bw));
    };
    auto picture = [&](RectInt r, const PictureRef& p, Color tint, bool fit = false) {
        if (!p.empty() && r.w > 0 && r.h > 0) out.push_back(GuiCommand::image(r, p, tint, fit));
    };
    // The game's immediate GUI lies beneath the widgets; raised buttons over them, and
    // notices and covering screens over everything.
    for (const GuiCommand& c : commands_)
        if (c.layer == GuiCommand::Layer::Game) out.push_back(c);
    for (UIWidget* w : shownWidgets()) {
        const RectInt r = w->screenRect();
        const float radius = w->radius * scale;
        if (auto* t = dynamic_cast<UIText*>(w)) {
            text(*w, r, t->text, w->alignment);
        } else if (auto* im = dynamic_cast<UIImage*>(w)) {
            // With a picture, the widget's colour serves as its tint; without one, as a flat fill.
            if (im->picture.empty()) shape(*w, r, w->color, radius);
            else picture(r, im->picture, w->color);
        } else if (auto* b = dynamic_cast<UIButton*>(w)) {
            // Pressed: darker, its content a little lower. Disabled: faded.
            const bool held = b->interactable && widgetHeld(b);
            const float fade = b->interactable ? 1.0f : 0.5f, k = held ? 0.72f : 1.0f;
            if (b->picture.empty()) shape(*w, r, {w->color.r * k, w->color.g * k, w->color.b * k, w->color.a * fade}, radius);
            else picture(r, b->picture, {k, k, k, fade});
            RectInt c = r;
            // Only the content's rectangle moves, by a 24th of the shorter side: 4 pixels for a
            // 240 x 96 button.
            if (held) c.y += std::max(1, std::min(r.w, r.h) / 24);
            if (!b->icon.empty()) {
                if (b->text.empty()) {
                    const int side = std::min(c.w, c.h) * 7 / 10;
                    picture({c.x + (c.w - side) / 2, c.y + (c.h - side) / 2, side, side}, b->icon, {k, k, k, fade}, true);
                } else {
                    // The icon at the left, the text centred in what is left.
                    const int side = c.h * 56 / 100, pad = c.h * 20 / 100;
                    // For c.h = 50 the icon is 28 with a pad of 10, so the text starts 38 in and
                    // loses 43 of the width, which leaves 5 free at the right.
                    picture({c.x + pad, c.y + (c.h - side) / 2, side, side}, b->icon, {k, k, k, fade}, true);
                    c.x += pad + side;
                    c.w = std::max(0, c.w - pad - side - pad / 2);
                }
            }
            text(*w, c, b->text, w->alignment);
        } else if (auto* g = dynamic_cast<UIToggle*>(w)) {
            // A box at the left, the label to its right.
            const int box = std::min(r.h, r.w);
            shape(*w, {r.x, r.y, box, box}, w->color, radius);
            if (g->isOn) {
                // A box of 40 has an inset of 8 and a mark of 24.
                const int in = std::max(2, box / 5);
                out.push_back(GuiCommand::roundRect({r.x + in, r.y + in, box - 2 * in, box - 2 * in}, radius * 0.6f, g->checkColor));
            }
            text(*w, {r.x + box + box / 4, r.y, std::max(0, r.w - box - box / 4), r.h}, g->text, TextAnchor::MiddleLeft);
        } else if (auto* s = dynamic_cast<UISlider*>(w)) {
            const int barH = std::max(4, r.h / 3);
            const RectInt bar{r.x, r.y + (r.h - barH) / 2, r.w, barH};
            out.push_back(GuiCommand::roundRect(bar, static_cast<float>(barH) / 2, w->color));
            const float span = s->maxValue - s->minValue;
            // Dividing by the signed span handles reversed ranges: 7.5 between 10 and 0 is -2.5 /
            // -10 = 0.25. An empty range shows as 0.
            const float f = span != 0 ? std::clamp((s->value - s->minValue) / span, 0.0f, 1.0f) : 0.0f;
            const int fillW = static_cast<int>(std::lround(f * static_cast<float>(r.w)));
            // Never narrower than the bar is high, so that the rounded ends keep their shape at
            // small values.
            if (fillW > 0) out.push_back(GuiCommand::roundRect({bar.x, bar.y, std::max(fillW, barH), bar.h}, static_cast<float>(barH) / 2, s->fillColor));
            // The knob: a disc with a dark rim.
            const int knob = r.h;
            // Centred on the end of the fill, so at either end half the knob lies outside the
            // widget's rectangle, where a new press does not reach the slider.
            out.push_back(GuiCommand::roundRect({r.x + fillW - knob / 2, r.y, knob, knob}, static_cast<float>(knob) / 2, w->textColor,
                                                {0, 0, 0, 0.35f}, std::max(1.0f, static_cast<float>(knob) / 14)));
        } else {
            shape(*w, r, w->color, radius); // UIPanel
        }
    }
    for (const GuiCommand& c : commands_)
        if (c.layer == GuiCommand::Layer::Raised) out.push_back(c);
    for (const GuiCommand& c : commands_)
        if (c.layer == GuiCommand::Layer::Over) out.push_back(c);
    return out;
}

} // namespace Quarn::Engine
