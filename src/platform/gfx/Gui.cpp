/*
 * Records the immediate GUI's drawing as commands and decides which button or widget each touch
 * belongs to. In a frame, frameBegin() matches new touches against the buttons of the last pass,
 * guiBegin() empties the lists, the Gui calls refill them and ask whether they were pressed,
 * guiEnd() settles what is left and polls the widgets, and draw() hands the result to the canvas.
 * Buttons have no identity but their rectangle, so a button must be drawn with the same one from
 * press to release. The Gui functions reach the module through gCurrent and do nothing without
 * one.
 */
#include "platform/gfx/Gui.h"

#include "platform/Input.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Effects.h"
#include "platform/gfx/Offscreen.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/View.h"
#include "platform/gfx/Animator.h"
#include "platform/gfx/Widgets.h"

#include <algorithm>
#include <cmath>

namespace Quarn::Engine {
namespace {
GuiModule* gCurrent = nullptr;

// In the order of TextAnchor's values: read() casts the index found here to the enum, so
// "MiddleCenter" and 4 mean the same.
const char* const kAnchorNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight", "MiddleLeft", "MiddleCenter",
                                    "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};

// Left and top edges are inside, right and bottom are not, so touching rectangles never share a
// point and an empty one contains none.
bool contains(const RectInt& r, Vec2 p) {
    return p.x >= static_cast<float>(r.x) && p.x < static_cast<float>(r.x + r.w) && p.y >= static_cast<float>(r.y) &&
           p.y < static_cast<float>(r.y + r.h);
}
} // namespace

void FieldCodec<TextAnchor>::read(TextAnchor& v, const Data& d, LoadContext&, const DataPath& p) {
    if (d.isInt() && d.asInt() >= 0 && d.asInt() <= 8) {
        v = static_cast<TextAnchor>(d.asInt());
        return;
    }
    if (d.isString())
        for (int i = 0; i < 9; ++i)
            if (d.asString() == kAnchorNames[i]) {
                v = static_cast<TextAnchor>(i);
                return;
            }
    p.fail("expected an anchor (UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, "
           "LowerLeft, LowerCenter or LowerRight)");
}

void GuiStyle::describe(RecordInfo<GuiStyle>& r) {
    r.field("textColor", &GuiStyle::textColor)
        .field("alignment", &GuiStyle::alignment)
        .field("fontSize", &GuiStyle::fontSize)
        .field("background", &GuiStyle::background)
        .field("bold", &GuiStyle::bold)
        .field("backgroundColor", &GuiStyle::backgroundColor)
        .field("radius", &GuiStyle::radius)
        .field("textShadow", &GuiStyle::textShadow)
        .field("textBacking", &GuiStyle::textBacking);
}

// Touches count y from the bottom, the GUI from the top: on a screen 720 high, a touch at y 700
// lies at 20.
Vec2 touchToGui(Vec2 touch) { return {touch.x, static_cast<float>(Screen::height()) - touch.y}; }

// --- the immediate GUI --------------------------------------------------------

GuiCommand GuiCommand::fill(RectInt r, Color c) {
    GuiCommand g;
    g.kind = Kind::Rect;
    g.rect = r;
    g.color = c;
    return g;
}
// Stays a Rect command; the radius and border are what set it apart from a plain fill.
GuiCommand GuiCommand::roundRect(RectInt r, float radius, Color fill, Color border, float borderWidth) {
    GuiCommand g = GuiCommand::fill(r, fill);
    g.radius = radius;
    g.border = border;
    g.borderWidth = borderWidth;
    return g;
}
GuiCommand GuiCommand::image(RectInt r, const PictureRef& p, Color tint, bool fit) {
    GuiCommand g;
    g.kind = Kind::Picture;
    g.rect = r;
    g.picture = p;
    g.color = tint;
    g.fit = fit;
    return g;
}
GuiCommand GuiCommand::words(RectInt r, const std::string& text, Color c, TextAnchor align, int fontSize, bool bold) {
    GuiCommand g;
    g.kind = Kind::Text;
    g.rect = r;
    g.text = text;
    g.color = c;
    g.alignment = align;
    g.fontSize = fontSize;
    g.bold = bold;
    return g;
}

// 3% of the screen's height but at least 8: 720 gives 21.6, rounded to 22.
int Gui::defaultFontSize() { return std::max(8, static_cast<int>(std::lround(Screen::height() * 0.03))); }

namespace {
/// A held button's look: its fill darker, its content a little lower.
constexpr float kHeldShade = 0.72f;
// A 24th of the shorter side, at least one pixel: a 200 by 64 button shifts by 2.
int heldShift(RectInt r) { return std::max(1, std::min(r.w, r.h) / 24); }
Color shaded(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The colour goes first, so that a background picture lies over it; a held button darkens both.
void recordBackground(GuiModule& m, RectInt r, const GuiStyle& style, bool held = false) {
    if (r.w <= 0 || r.h <= 0) return;
    const float k = held ? kHeldShade : 1.0f;
    if (style.backgroundColor.a > 0) {
        if (style.radius > 0) m.record(GuiCommand::roundRect(r, style.radius, shaded(style.backgroundColor, k)));
        else m.record(GuiCommand::fill(r, shaded(style.backgroundColor, k)));
    }
    if (!style.background.empty()) m.record(GuiCommand::image(r, style.background, {k, k, k, 1}));
}
void recordText(GuiModule& m, RectInt r, const std::string& text, const GuiStyle& style) {
    if (text.empty()) return;
    GuiCommand c = GuiCommand::words(r, text, style.textColor, style.alignment,
                                     style.fontSize > 0 ? style.fontSize : Gui::defaultFontSize(), style.bold);
    c.shadow = style.textShadow;
    c.backing = style.textBacking;
    m.record(std::move(c));
}
} // namespace

// The held look moves only the content. The press is asked for with r itself, since a shifted
// rectangle would not match the one the press was bound to.
bool Gui::button(RectInt r, const std::string& text, const GuiStyle& style) {
    GuiModule* m = GuiModule::current();
    if (!m) return false;
    const bool held = m->buttonHeld(r);
    recordBackground(*m, r, style, held);
    RectInt content = r;
    if (held) content.y += heldShift(r);
    recordText(*m, content, text, style);
    return m->buttonPressed(r);
}

bool Gui::button(RectInt r, const PictureRef& picture, const GuiStyle& style) {
    GuiModule* m = GuiModule::current();
    if (!m) return false;
    const bool held = m->buttonHeld(r);
    recordBackground(*m, r, style, held);
    if (!picture.empty() && r.w > 0 && r.h > 0) {
        RectInt content = r;
        if (held) content.y += heldShift(r);
        const float k = held ? kHeldShade : 1.0f;
        m->record(GuiCommand::image(content, picture, {k, k, k, 1}, true));
    }
    return m->buttonPressed(r);
}

void Gui::label(RectInt r, const std::string& text, const GuiStyle& style) {
    GuiModule* m = GuiModule::current();
    if (!m) return;
    recordBackground(*m, r, style);
    recordText(*m, r, text, style);
}

void Gui::drawTexture(RectInt r, const PictureRef& picture) {
    GuiModule* m = GuiModule::current();
    if (!m || r.w <= 0 || r.h <= 0 || picture.empty()) return;
    m->record(GuiCommand::image(r, picture));
}

void Gui::drawRect(RectInt r, Color c) {
    GuiModule* m = GuiModule::current();
    if (!m || r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    m->record(GuiCommand::fill(r, c));
}

void Gui::drawRoundRect(RectInt r, float radius, Color fill, Color border, float borderWidth) {
    GuiModule* m = GuiModule::current();
    // Skipped when nothing would show: a clear fill still counts if the border has both alpha and
    // width.
    if (!m || r.w <= 0 || r.h <= 0 || (fill.a <= 0 && (border.a <= 0 || borderWidth <= 0))) return;
    m->record(GuiCommand::roundRect(r, radius, fill, border, borderWidth));
}

void Gui::beginRaised() {
    if (GuiModule* m = GuiModule::current()) m->beginRaised();
}

void Gui::endRaised() {
    if (GuiModule* m = GuiModule::current()) m->endRaised();
}

void Gui::beginOverlay() {
    if (GuiModule* m = GuiModule::current()) m->beginOverlay();
}

void Gui::endOverlay() {
    if (GuiModule* m = GuiModule::current()) m->endOverlay();
}

void Gui::beginNotice() {
    if (GuiModule* m = GuiModule::current()) m->beginNotice();
}

void Gui::endNotice() {
    if (GuiModule* m = GuiModule::current()) m->endNotice();
}

// --- the module ---------------------------------------------------------------

GuiModule::GuiModule(bool headless) : headless_(headless) { gCurrent = this; }

GuiModule::~GuiModule() {
    // Only the module in use clears the pointer, so destroying an older one leaves a newer one
    // current.
    if (gCurrent == this) gCurrent = nullptr;
}

GuiModule* GuiModule::current() { return gCurrent; }

void GuiModule::attachRenderer(SDL_Renderer* r, SDL_Window* softwareWindow, bool farLayersAtHalf) {
    // Dropped before a new one is built, so two canvases never exist side by side here; a null
    // renderer leaves none, and draw() then does nothing.
    canvas_.reset();
    if (r && softwareWindow) canvas_ = std::make_unique<Canvas>(r, softwareWindow);
    else if (r) canvas_ = std::make_unique<Canvas>(r);
    if (canvas_) {
        canvas_->keepFrames(true);
        canvas_->farLayersAtHalf(farLayersAtHalf);
    }
}

bool GuiModule::drewFrame() const { return canvas_ && canvas_->drew(); }

void GuiModule::redrawNext() {
    if (canvas_) canvas_->redrawNext();
}

std::size_t GuiModule::pictureBytes() const { return canvas_ ? canvas_->pictureBytes() : 0; }

void GuiModule::sceneLoaded(Scene& s) {
    // The pictures the scene names were read with its data (an unknown or broken one fails the load).
    DrawView::setCameraShift({0, 0});
    Effects::clearLive();
    if (canvas_) canvas_->preload(s);
    if (offscreen_ && offscreen_->canvas()) offscreen_->canvas()->preload(s);
    // What the old scene showed is gone: fingers still down press nothing of the new one.
    buttons_.clear();
    // With buttons_ empty, frameBegin() has nothing to decide by; new touches wait until guiEnd()
    // of the first pass.
    passSinceLoad_ = false;
    for (auto& p : presses_) {
        // The presses are kept but emptied: marked decided, they are not matched to the new scene,
        // and with no button or widget they answer nothing until the finger lifts.
        p.decided = true;
        p.onButton = false;
        p.widget.reset();
    }
}

Offscreen& GuiModule::drawOffscreen() {
    // Rebuilt only when the screen's size has changed, and otherwise reused from one call to the
    // next.
    if (!offscreen_ || offscreen_->width() != Screen::width() || offscreen_->height() != Screen::height())
        offscreen_ = std::make_unique<Offscreen>(Screen::width(), Screen::height());
    offscreen_->draw(*this);
    return *offscreen_;
}

// Draws the module's content anew offscreen rather than reading the window, so it needs no
// attached renderer. On failure it returns false with the reason in error.
bool saveScreenshot(const std::string& pngPath, std::string& error) {
    GuiModule* gui = GuiModule::current();
    if (!gui || !Runtime::exists()) {
        error = "nothing to draw (no engine with a GUI module)";
        return false;
    }
    Offscreen& off = gui->drawOffscreen();
    if (!off.ok()) {
        error = off.error();
        return false;
    }
    return off.savePng(pngPath, error);
}

void GuiModule::frameBegin() {
    // Follow the presses: a new one for each touch that began, none for a finger that is gone.
    const auto& touches = Input::touches();
    // A lifted finger is still listed with the Ended phase in the frame of its release, which
    // buttonPressed() needs; its press goes once the finger is no longer listed.
    std::erase_if(presses_, [&](const Press& p) {
        return std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == p.finger; });
    });
    for (const Touch& t : touches) {
        if (t.phase != TouchPhase::Began) continue;
        // A finger id can come round again; removing its old press keeps one press per finger, as
        // buttonPressed() takes the first it finds.
        std::erase_if(presses_, [&](const Press& p) { return p.finger == t.fingerId; });
        Press p;
        p.finger = t.fingerId;
        p.began = touchToGui(t.position);
        presses_.push_back(p);
    }
    // Before the scene's first pass nothing of it is on screen yet: its first pass decides.
    if (!passSinceLoad_) return;
    for (auto& p : presses_)
        if (!p.decided) decide(p);
}

// Binds a press, once, to what lay under the point where it began: a covering screen first, then
// raised buttons, widgets and the other buttons. Later movement does not rebind it. If nothing
// lies there, the touch is not taken from Input.
void GuiModule::decide(Press& p) {
    p.decided = true;
    bool taken = false;
    if (overlayThisPass_) {
        // A covering screen is up: the touch is its own, on one of its buttons or not.
        p.onCovering = true;
        taken = true;
        // Searched backwards, since the button drawn last is on top.
        for (auto b = buttons_.rbegin(); b != buttons_.rend(); ++b)
            if (b->covering && contains(b->rect, p.began)) {
                p.onButton = true;
                p.button = b->rect;
                break;
            }
    } else if (auto raised = std::find_if(buttons_.rbegin(), buttons_.rend(),
                                          [&](const DrawnButton& b) { return b.raised && !b.covering && contains(b.rect, p.began); });
               raised != buttons_.rend()) {
        // A raised button lies over the widgets.
        p.onButton = true;
        p.button = raised->rect;
        taken = true;
    } else if (UIWidget* w = widgetAt(p.began)) {
        taken = true;
        p.widget.reset(w);
    } else {
        // The topmost (last drawn) button under the press.
        for (auto b = buttons_.rbegin(); b != buttons_.rend(); ++b)
            if (!b->covering && contains(b->rect, p.began)) {
                p.onButton = true;
                p.button = b->rect;
                taken = true;
                break;
            }
    }
    if (taken) Input::takeByGui(p.finger);
}

// Asks much as decide() does, but takes no touch and binds no press. It goes by the buttons
// recorded so far, so between passes it answers for the last one.
bool GuiModule::takesPressAt(Vec2 p) const {
    if (overlayThisPass_ || widgetAt(p)) return true;
    return std::any_of(buttons_.begin(), buttons_.end(), [&](const DrawnButton& b) { return contains(b.rect, p); });
}

void GuiModule::guiBegin() {
    commands_.clear();
    buttons_.clear();
    // A pass learns of its covering screen only at beginOverlay(), after earlier buttons have been
    // drawn, so the last pass's answer is kept beside this one's.
    overlayLastPass_ = overlayThisPass_;
    overlayThisPass_ = false;
    // Cleared here so that a begin without its end does not reach into the next pass.
    overlayDrawing_ = false;
    noticeDrawing_ = false;
    raisedDrawing_ = false;
}

// overlayDrawing_ holds only until endOverlay(), marking the buttons in between as covering;
// overlayThisPass_ stays set to tell that the pass had such a screen at all.
void GuiModule::beginOverlay() {
    overlayDrawing_ = true;
    overlayThisPass_ = true;
}

void GuiModule::endOverlay() { overlayDrawing_ = false; }

// True while a finger whose press began on this button is down and inside it. Sliding off ends the
// held look and sliding back restores it, as the press stays bound.
bool GuiModule::buttonHeld(RectInt r) const {
    if (!overlayDrawing_ && overlayShown()) return false;
    for (const Press& p : presses_) {
        if (!p.onButton || p.answered || !(p.button == r) || p.onCovering != overlayDrawing_) continue;
        for (const Touch& t : Input::touches())
            if (t.fingerId == p.finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled &&
                contains(r, touchToGui(t.position)))
                return true;
    }
    return false;
}

bool GuiModule::widgetHeld(const UIWidget* w) const {
    // The null test also matters for matching: a press without a widget would otherwise equal a
    // null w.
    if (!w || overlayShown()) return false;
    for (const Press& p : presses_) {
        if (p.widget.get() != w) continue;
        for (const Touch& t : Input::touches())
            if (t.fingerId == p.finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled &&
                contains(w->screenRect(), touchToGui(t.position)))
                return true;
    }
    return false;
}

// Records the button and tells whether a press on it was completed now: begun on it, ended inside
// it and not yet answered. Call it once for each button drawn.
bool GuiModule::buttonPressed(RectInt r) {
    // Recorded before any return, even for a button that may not answer now, because decide() and
    // takesPressAt() go by this list. Covering wins over raised, so a button is never both.
    buttons_.push_back({r, overlayDrawing_, raisedDrawing_ && !overlayDrawing_});
    // Beneath a covering screen, the game's buttons take no press.
    if (!overlayDrawing_ && overlayShown()) return false;
    bool fired = false;
    for (const Touch& t : Input::touches()) {
        if (t.phase != TouchPhase::Ended) continue;
        auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.finger == t.fingerId; });
        if (it == presses_.end() || !it->onButton || it->answered) continue;
        // A press counts only on the layer where it began: one begun on the game's button does not
        // fire a covering button that has since appeared with the same rectangle, nor the other
        // way round.
        if (it->onCovering != overlayDrawing_ || !(it->button == r)) continue;
        if (!contains(r, touchToGui(t.position))) continue; // slid off: no press
        it->answered = true; // one press, one answer
        fired = true;
    }
    // Two fingers lifted from one button in the same frame are both marked answered, yet give a
    // single true.
    return fired;
}

void GuiModule::guiEnd() {
    // Presses that began before the scene's first pass go to what that pass drew.
    for (auto& p : presses_)
        if (!p.decided) decide(p);
    passSinceLoad_ = true;
    // Polled after the loop above, so that presses just bound to a widget are already known.
    pollWidgets();
}

void GuiModule::draw() {
    if (canvas_) canvas_->drawFrame(*this);
}

} // namespace Quarn::Engine
