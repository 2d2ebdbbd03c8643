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
    /// The font size a style's 0 stands for on the current screen.
    static int defaultFontSize();
};

/// One thing the GUI pass asked to draw.
struct GuiCommand {
    enum class Kind { Rect, Picture, Text } kind = Kind::Rect;
    RectInt rect;
    Color color{1, 1, 1, 1};         ///< fill, picture tint or text colour
    std::string text;                ///< Text
    PictureRef picture;              ///< Picture
    TextAnchor alignment = TextAnchor::MiddleCenter;
    int fontSize = 0;                ///< resolved size in pixels
    bool bold = false;
    bool fit = false;                ///< Picture: scaled to fit, keeping its shape (else stretched)

    static GuiCommand fill(RectInt r, Color c);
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
    void guiBegin() override;
    void guiEnd() override;
    void draw() override;
    void sceneLoaded(Scene& s) override;
    static GuiModule* current();

    bool headless() const { return headless_; }
    /// Draws every frame into this renderer (the window's); nullptr stops it.
    void attachRenderer(SDL_Renderer* r);
    /// The immediate GUI's draw list of the last pass (retained widgets not included).
    const std::vector<GuiCommand>& commands() const { return commands_; }
    /// Draws the current frame into the offscreen surface (made at the screen's
    /// size, again when the size changes) and returns it.
    Offscreen& drawOffscreen();
    /// Everything drawn over the world: the retained widgets shown now, then the
    /// immediate GUI's list of the last pass (drawn on top).
    std::vector<GuiCommand> overlayCommands() const;

    // --- the immediate GUI's state (used by Gui) ---
    void record(GuiCommand c) { commands_.push_back(std::move(c)); }
    /// Hit test of a button in this pass (rect in top-left pixels).
    bool buttonPressed(RectInt r);
    /// The immediate GUI's buttons of the last pass (top-left pixels), in drawing order.
    const std::vector<RectInt>& buttons() const { return buttons_; }
    /// A screen that covers the game (a video, a services screen) is drawn between these:
    /// while one is shown, touches reach only its own buttons, never the game's buttons and
    /// widgets beneath it.
    void beginOverlay();
    void endOverlay();
    /// Whether such a screen was drawn in this GUI pass or the one before.
    bool overlayShown() const { return overlayThisPass_ || overlayLastPass_; }

private:
    struct Press {
        int finger = 0;
        Vec2 began;          ///< top-left pixels
        bool resolved = false;
        bool claimed = false;
        RectInt owner;       ///< the topmost button under the press
        bool overlayOnly = false; ///< began while a covering screen was shown
        Handle<UIWidget> widget; ///< the topmost retained widget under the press
    };
    void pollWidgets();
    bool headless_;
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<Offscreen> offscreen_;
    std::vector<GuiCommand> commands_;
    std::vector<RectInt> buttons_;
    std::vector<Press> presses_;
    bool overlayDrawing_ = false, overlayThisPass_ = false, overlayLastPass_ = false;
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
