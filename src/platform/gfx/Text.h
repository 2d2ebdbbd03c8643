#pragma once
// Text: SDL2_ttf with DejaVu Sans (regular and bold) found through
// fontconfig, one opened font per size, kept for the app's life.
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
};

} // namespace Quarn::Engine
