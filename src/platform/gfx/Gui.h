#pragma once
// The immediate GUI: buttons, labels and pictures drawn over screen
// rectangles in pixels (origin top-left), called from components' onGUI().
// A button answers true in the GUI pass in which a press that began inside it
// is released inside it.
//
// Each pass records what it draws; the drawing happens after the world is
// drawn. Hit tests read the touches of Input (pixels from the bottom-left),
// so they work headless, with nothing drawn.
//
// Layers, from the bottom: the world; the immediate GUI of the game's
// components; the retained widgets (Widgets.h); notices and screens that cover
// the game (drawn by the platform's services). One press, one owner: when a
// finger goes down, the topmost thing under it of what the screen showed then
// (the last pass's buttons, the widgets shown) takes it, and nothing beneath
// sees it: not another button or widget, and not the game's controls, which
// find the touch marked in Input before any component runs. Over a covering
// screen every touch is the screen's. A press that begins before the scene's
// first GUI pass is given to what that pass draws.
//
// The world is drawn through an orthographic camera: the scene object tagged
// "MainCamera" gives the view's centre (x, y), the scene's settings give the
// view's height in world units ("cameraHeight", default 10) and the clear
// colour ("background"). SpriteRenderers are drawn farther first (larger z),
// then by their `order`, then in scene order; particles with their emitter's z.
// Headless, nothing is drawn unless asked (drawOffscreen, saveScreenshot).
#include "platform/Runtime.h"
#include "platform/Math.h"
#include "platform/Reflect.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Window;

namespace Quarn::Engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

/// Text colour, alignment and font size, with an optional background picture.
struct GuiStyle {
    Color textColor{0, 0, 0, 1};     ///< normal-state text colour
    TextAnchor alignment = TextAnchor::MiddleCenter;
    int fontSize = 0;                ///< pixels; 0 = a default that scales with the screen
    PictureRef background;           ///< drawn stretched behind the content, if set
    bool bold = false;
    Color backgroundColor{0, 0, 0, 0}; ///< a flat fill behind the content (transparent by default)
    float radius = 0;                ///< pixels: the background fill's rounded corners (half the side: a disc)
    Color textShadow{0, 0, 0, 0};    ///< a shadow a little below and right of the text (none by default)
    Color textBacking{0, 0, 0, 0};   ///< a rounded strip behind each line of text, as wide as the line (none by default)
    static void describe(RecordInfo<GuiStyle>& r);
};

class Gui {
public:
    static bool button(RectInt r, const std::string& text, const GuiStyle& style);
    static bool button(RectInt r, const PictureRef& picture, const GuiStyle& style);
    static void label(RectInt r, const std::string& text, const GuiStyle& style);
    /// Draws a picture stretched over the rectangle (nothing for width or height <= 0).
    static void drawTexture(RectInt r, const PictureRef& picture);
    /// Draws a flat rectangle (bars, panels).
    static void drawRect(RectInt r, Color c);
    /// Brackets the drawing of a screen that covers the game (see GuiModule::beginOverlay).
    static void beginOverlay();
    static void endOverlay();
    /// Brackets drawing that goes over everything, widgets included, and takes no touches (a notice).
    static void beginNotice();
    static void endNotice();
    /// Brackets buttons that lie over the retained widgets (a HUD button that stays usable
    /// over a panel's backdrop): drawn above the widgets, beneath notices and covering
    /// screens, and given a press before any widget.
    static void beginRaised();
    static void endRaised();
    /// Draws a rounded rectangle with an optional border (panels, bars, frames).
    static void drawRoundRect(RectInt r, float radius, Color fill, Color border = {0, 0, 0, 0}, float borderWidth = 0);
    /// The font size a style's 0 stands for on the current screen.
    static int defaultFontSize();
};

/// One thing the GUI pass asked to draw.
struct GuiCommand {
    enum class Kind { Rect, Picture, Text } kind = Kind::Rect;
    /// Where it lies: the game's immediate GUI, beneath the retained widgets; raised buttons
    /// over the widgets; notices and covering screens over everything.
    enum class Layer { Game, Raised, Over };
    RectInt rect;
    Color color{1, 1, 1, 1};         ///< fill, picture tint or text colour
    float radius = 0;                ///< Rect: rounded corners, pixels
    Color border{0, 0, 0, 0};        ///< Rect: a border inside its edge
    float borderWidth = 0;           ///< Rect: pixels
    Color shadow{0, 0, 0, 0};        ///< Text: a shadow beneath it
    Color backing{0, 0, 0, 0};       ///< Text: a rounded strip behind each line, as wide as the line
    std::string text;                ///< Text
    PictureRef picture;              ///< Picture
    TextAnchor alignment = TextAnchor::MiddleCenter;
    int fontSize = 0;                ///< resolved size in pixels
    bool bold = false;
    bool fit = false;                ///< Picture: scaled to fit, keeping its shape (else stretched)
    Layer layer = Layer::Game;

    static GuiCommand fill(RectInt r, Color c);
    static GuiCommand roundRect(RectInt r, float radius, Color fill, Color border = {0, 0, 0, 0}, float borderWidth = 0);
    static GuiCommand image(RectInt r, const PictureRef& p, Color tint = {1, 1, 1, 1}, bool fit = false);
    static GuiCommand words(RectInt r, const std::string& text, Color c, TextAnchor align, int fontSize, bool bold);
};

class Canvas;
class Offscreen;
class UIWidget;

/// The GUI and drawing as a part of the frame loop. Headless, it keeps the
/// GUI's hit tests working and draws into an offscreen surface on request.
class GuiModule : public EngineModule {
public:
    explicit GuiModule(bool headless = true);
    ~GuiModule() override;
    /// Gives each touch that began to what lies topmost under it (see the top of this file).
    void frameBegin() override;
    void guiBegin() override;
    void guiEnd() override;
    void draw() override;
    void sceneLoaded(Scene& s) override;
    static GuiModule* current();

    bool headless() const { return headless_; }
    /// Draws every frame into this renderer (the window's); nullptr stops it.
    /// Draws into the renderer from now on (none: draws nothing). With `softwareWindow` (SDL's
    /// software renderer on that window) the world is written straight into the window's pixels.
    /// With `farLayersAtHalf` the far layers are drawn at half size (an OpenGL on the CPU).
    void attachRenderer(SDL_Renderer* r, SDL_Window* softwareWindow = nullptr, bool farLayersAtHalf = false);
    /// Whether the last frame drew into the window's renderer (a frozen, unchanged scene is
    /// not drawn again: nothing new to present).
    bool drewFrame() const;
    /// The window lost what it showed: the next frame is drawn whatever it shows.
    void redrawNext();
    /// What the window's pictures take now (bytes of pixels; 0 without a window).
    std::size_t pictureBytes() const;
    /// The immediate GUI's draw list of the last pass (retained widgets not included).
    const std::vector<GuiCommand>& commands() const { return commands_; }
    /// Draws the current frame into the offscreen surface (made at the screen's
    /// size, again when the size changes) and returns it.
    Offscreen& drawOffscreen();
    /// Everything drawn over the world, bottom first: the game's immediate GUI of the last
    /// pass, the retained widgets shown now, then the notices and covering screens of the pass.
    std::vector<GuiCommand> overlayCommands() const;

    // --- the immediate GUI's state (used by Gui) ---
    void record(GuiCommand c) {
        c.layer = overlayDrawing_ || noticeDrawing_ ? GuiCommand::Layer::Over
                  : raisedDrawing_                  ? GuiCommand::Layer::Raised
                                                    : GuiCommand::Layer::Game;
        commands_.push_back(std::move(c));
    }
    /// Hit test of a button in this pass (rect in top-left pixels).
    bool buttonPressed(RectInt r);
    /// Whether a finger that went down on the button drawn at `r` (in the last pass) is on it
    /// now: the button shows pressed.
    bool buttonHeld(RectInt r) const;
    /// Whether a finger that went down on the widget is on it now.
    bool widgetHeld(const UIWidget* w) const;
    void beginRaised() { raisedDrawing_ = true; }
    void endRaised() { raisedDrawing_ = false; }
    /// Whether a press beginning now at this point (top-left pixels) would be the GUI's (a
    /// covering screen, a widget shown, a button of the last pass) rather than the game's controls'.
    bool takesPressAt(Vec2 p) const;
    /// A screen that covers the game (a video, a services screen) is drawn between these:
    /// while one is shown, touches reach only its own buttons, never the game's buttons and
    /// widgets beneath it, nor the game's controls.
    void beginOverlay();
    void endOverlay();
    void beginNotice() { noticeDrawing_ = true; }
    void endNotice() { noticeDrawing_ = false; }
    /// Whether such a screen was drawn in this GUI pass or the one before.
    bool overlayShown() const { return overlayThisPass_ || overlayLastPass_; }
    /// Whether a panel that can be seen (a UIPanel with some colour) or a covering screen is
    /// on the screen now: the game waits for the player to read or choose something.
    bool panelShown() const;

private:
    /// A finger on the screen and what took it when it went down.
    struct Press {
        int finger = 0;
        Vec2 began;              ///< top-left pixels
        bool decided = false;    ///< what took it is known
        bool onButton = false;   ///< an immediate-GUI button took it: the one drawn at `button`
        RectInt button;
        bool onCovering = false; ///< began while a covering screen was shown: only its buttons answer
        bool answered = false;   ///< its button has answered (one press, one answer)
        Handle<UIWidget> widget; ///< the retained widget that took it
    };
    /// An immediate-GUI button as a pass drew it.
    struct DrawnButton {
        RectInt rect;
        bool covering = false;   ///< one of a covering screen's
        bool raised = false;     ///< over the retained widgets
    };
    /// Gives a new press to the topmost thing under it, of the last pass's buttons and the
    /// widgets shown now, and marks its touch as the GUI's if anything took it.
    void decide(Press& p);
    /// The topmost widget shown under a point (top-left pixels) that keeps presses from what
    /// lies beneath it: a button, toggle or slider, or a panel that can be seen.
    UIWidget* widgetAt(Vec2 p) const;
    void pollWidgets();
    bool headless_;
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<Offscreen> offscreen_;
    std::vector<GuiCommand> commands_;
    std::vector<DrawnButton> buttons_;  ///< this pass's buttons, in drawing order (the last pass's until a pass begins)
    bool passSinceLoad_ = false;        ///< a pass has drawn the scene loaded last
    std::vector<Press> presses_;
    bool overlayDrawing_ = false, overlayThisPass_ = false, overlayLastPass_ = false;
    bool noticeDrawing_ = false;
    bool raisedDrawing_ = false;
};

/// Converts a touch position (pixels from the bottom-left) to GUI pixels (from the top-left).
Vec2 touchToGui(Vec2 touch);

/// Draws the current scene and GUI into an offscreen surface of the screen's
/// size with SDL's software renderer and writes it as a PNG file.
bool saveScreenshot(const std::string& pngPath, std::string& error);

template <> struct FieldCodec<TextAnchor> {
    static void read(TextAnchor& v, const Data& d, LoadContext&, const DataPath& p);
};

} // namespace Quarn::Engine
