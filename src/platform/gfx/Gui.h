#pragma once
// The immediate GUI: buttons, labels and pictures drawn over screen
// rectangles in pixels (origin top-left), called from components' onGUI().
// A button answers true in the GUI pass in which a press that began inside it
// is released inside it.
#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/Reflect.h"

#include <string>

namespace Quarn::Engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

/// Text colour, alignment and font size, with an optional background picture.
struct GuiStyle {
    Color textColor{0, 0, 0, 1};     ///< normal-state text colour
    TextAnchor alignment = TextAnchor::MiddleCenter;
    int fontSize = 0;                ///< pixels; 0 = a default that scales with the screen
    PictureRef background;           ///< drawn stretched behind the content, if set
    bool bold = false;
    static void describe(RecordInfo<GuiStyle>& r);
};

class Gui {
public:
    static bool button(RectInt r, const std::string& text, const GuiStyle& style);
    static bool button(RectInt r, const PictureRef& picture, const GuiStyle& style);
    static void label(RectInt r, const std::string& text, const GuiStyle& style);
    /// Draws a picture stretched over the rectangle (nothing for width or height <= 0).
    static void drawTexture(RectInt r, const PictureRef& picture);
};

/// The GUI and drawing as a part of the frame loop. Headless, it keeps the
/// GUI's hit tests working and draws into an offscreen surface on request.
class GuiModule : public EngineModule {
public:
    explicit GuiModule(bool headless = true);
    ~GuiModule() override;
    void guiBegin() override;
    void guiEnd() override;
    void draw() override;
    static GuiModule* current();
};

template <> struct FieldCodec<TextAnchor> {
    static void read(TextAnchor& v, const Data& d, LoadContext&, const DataPath& p);
};

} // namespace Quarn::Engine
