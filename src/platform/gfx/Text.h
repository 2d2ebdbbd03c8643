#pragma once
// Text: SDL2_ttf with faces found through fontconfig, one opened font per size,
// kept for the app's life. Plain text is DejaVu Sans; bold text (titles, buttons,
// the HUD) is the display face, League Spartan Bold (Debian's fonts-league-spartan),
// or DejaVu Sans Bold where that is not installed.
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace Quarn::Engine {

class Fonts {
public:
    /// The font at a pixel size (clamped to 4..512), or nullptr if no font can be
    /// found or opened (logged once).
    static TTF_Font* get(int size, bool bold);
    /// The path of the font file used, or "" if none was found.
    static const std::string& path(bool bold);
    /// Whether bold text is set in the display face (false: DejaVu Sans Bold stands in).
    static bool displayFace();
};

} // namespace Quarn::Engine
