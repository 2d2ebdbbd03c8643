#include "platform/gfx/Text.h"

#include "platform/Log.h"

#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

namespace Quarn::Engine {
namespace {

/// The display face: titles, buttons and the HUD (fonts-league-spartan, SIL Open Font Licence).
constexpr const char* kDisplayPattern = "League Spartan:style=Bold";
constexpr const char* kDisplayFamily = "League Spartan";

#ifdef __EMSCRIPTEN__
// A page has no fonts of its own: the faces come with its data, at the paths Debian gives
// them, and no font configuration is asked.
std::string findFont(const char*, const char* family) {
    const char* file = std::string_view(family) == kDisplayFamily ? "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf" : "";
    if (SDL_RWops* f = *file ? SDL_RWFromFile(file, "rb") : nullptr) {
        SDL_RWclose(f);
        return file;
    }
    return {};
}
void FcFini() {}
#else
/// The file of the face fontconfig matches to `pattern`, if its family begins with `family`
/// (another family's metrics would move every layout).
std::string findFont(const char* pattern, const char* family) {
    std::string out;
    if (!FcInit()) return out;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat) return out;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* found = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(match, FC_FAMILY, 0, &found) == FcResultMatch &&
            std::string(reinterpret_cast<const char*>(found)).rfind(family, 0) == 0)
            out = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return out;
}
#endif

struct FontStore {
    bool ttfReady = false;
    bool reported = false;
    std::string paths[2];
    bool looked[2] = {false, false};
    bool display = false; ///< the bold face is the display face
    std::map<std::pair<int, bool>, TTF_Font*> open;
};
FontStore& store() {
    static auto* s = new FontStore(); // app lifetime: fonts stay open
    return *s;
}

} // namespace

const std::string& Fonts::path(bool bold) {
    FontStore& s = store();
    if (!s.looked[0]) {
        // Both faces at once, then fontconfig lets go of its configuration.
        for (int i = 0; i < 2; ++i) {
            s.looked[i] = true;
            // Bold text is set in the display face where it is installed.
            if (i) s.paths[i] = findFont(kDisplayPattern, kDisplayFamily);
            s.display = !s.paths[i].empty();
            if (s.paths[i].empty()) s.paths[i] = findFont(i ? "DejaVu Sans:style=Bold" : "DejaVu Sans:style=Book", "DejaVu Sans");
            if (s.paths[i].empty()) {
                const char* fallback = i ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                         : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
                if (SDL_RWops* f = SDL_RWFromFile(fallback, "rb")) {
                    SDL_RWclose(f);
                    s.paths[i] = fallback;
                }
            }
        }
        FcFini();
    }
    return s.paths[bold ? 1 : 0];
}

bool Fonts::displayFace() {
    path(true);
    return store().display;
}

TTF_Font* Fonts::get(int size, bool bold) {
    FontStore& s = store();
    size = std::clamp(size, 4, 512);
    auto key = std::make_pair(size, bold);
    if (auto it = s.open.find(key); it != s.open.end()) return it->second;
    if (!s.ttfReady) {
        if (TTF_Init() != 0) {
            if (!s.reported) Log::write(std::string("Text: SDL_ttf cannot start: ") + TTF_GetError());
            s.reported = true;
            return nullptr;
        }
        s.ttfReady = true;
    }
    const std::string& file = path(bold);
    TTF_Font* font = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), size);
    if (!font) {
        if (!s.reported)
            Log::write(file.empty() ? std::string("Text: no DejaVu Sans font found (install fonts-dejavu-core); text is not drawn")
                                    : "Text: cannot open " + file + ": " + TTF_GetError());
        s.reported = true;
    }
    s.open[key] = font;
    return font;
}

} // namespace Quarn::Engine
