#include "platform/gfx/Picture.h"

#include "platform/Files.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace Quarn::Engine {
namespace {

// A description kept: read from its file (let go once no scene asks for it) or defined by code
// (kept), and the scene load it was last asked for in.
struct Kept {
    std::unique_ptr<PictureDef> def;
    bool fromFile = false;
    std::uint64_t asked = 0;
};
std::map<std::string, Kept>& store() {
    static auto* m = new std::map<std::string, Kept>(); // app lifetime
    return *m;
}
std::uint64_t gGeneration = 1;
std::uint64_t gSceneLoad = 0;

} // namespace

PictureDef PictureDef::readSvg(const std::string& text, const std::string& name, const std::string& file) {
    PictureDef def;
    def.name = name;
    def.file = file;
    Svg::Document doc = Svg::read(text, file);
    def.frame = doc.frame;
    def.size = def.frame.size();
    def.pivot = def.frame.pivot();
    def.svg = std::move(doc.drawable);
    return def;
}

std::vector<std::string> PictureDef::problems() const { return Svg::problems(svg, frame, file); }

PictureImage rasterise(const PictureDef& def, int maxSide) {
    float density = 96;
    const float longest = std::max(def.size.x, def.size.y);
    if (longest * density > static_cast<float>(maxSide)) density = static_cast<float>(maxSide) / longest;
    return rasteriseAt(def, std::max(1, static_cast<int>(std::lround(def.size.x * density))),
                       std::max(1, static_cast<int>(std::lround(def.size.y * density))));
}

PictureImage rasteriseAt(const PictureDef& def, int width, int height) {
    width = std::clamp(width, 1, 16384);
    height = std::clamp(height, 1, 16384);
    return rasterisePart(def, width, height, 0, 0, width, height);
}

PictureImage rasterisePart(const PictureDef& def, int fullWidth, int fullHeight, int x, int y, int w, int h) {
    w = std::clamp(w, 1, 16384);
    h = std::clamp(h, 1, 16384);
    PictureImage img;
    std::string error;
    if (!Svg::renderPart(def.svg, def.frame, std::max(fullWidth, 1), std::max(fullHeight, 1), x, y, w, h, img, error)) {
        // Drawn as nothing (the reason logged once a picture).
        static std::set<std::string> told;
        if (told.insert(def.name).second) Log::write("Picture " + def.file + ": " + error);
        img.width = w;
        img.height = h;
        img.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    }
    return img;
}

// --- the store ------------------------------------------------------------------

namespace {
bool pictureNameOk(const std::string& name) {
    for (char ch : name)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '/' || ch == ' ' || ch == '.'))
            return false;
    return !name.empty() && name.find("..") == std::string::npos;
}
} // namespace

bool Pictures::exists(const std::string& name) {
    if (store().count(name)) return true;
    return pictureNameOk(name) && Files::exists(Files::assetDir() + "/pictures/" + name + ".svg");
}

const PictureDef& Pictures::get(const std::string& name) {
    auto& s = store();
    if (auto it = s.find(name); it != s.end()) {
        it->second.asked = gSceneLoad;
        return *it->second.def;
    }
    if (!pictureNameOk(name)) throw DataError("unknown picture \"" + name + "\"");
    const std::string base = Files::assetDir() + "/pictures/" + name;
    if (!Files::exists(base + ".svg")) {
        if (Files::exists(base + ".json"))
            throw DataError(Files::displayPath(base + ".json") + ": a shape description, no longer drawn: convert it to SVG with "
                                                                  "scripts/pictures_to_svg.py");
        throw DataError("unknown picture \"" + name + "\" (no " + base + ".svg)");
    }
    std::string text, error;
    if (!Files::readText(base + ".svg", text, error)) throw DataError(error); // names the file
    const PictureDef& def = defineSvg(name, text, Files::displayPath(base + ".svg"));
    Kept& k = s[name];
    k.fromFile = true;
    k.asked = gSceneLoad;
    // Faults that still draw are told once, when the file is first read (not again when a
    // picture let go is read again).
    static std::set<std::string> checked;
    if (checked.insert(name).second)
        for (const std::string& p : def.problems()) Log::write("Picture warning: " + p);
    return def;
}

const PictureDef* Pictures::find(const std::string& name) {
    auto& s = store();
    if (auto it = s.find(name); it != s.end()) {
        it->second.asked = gSceneLoad;
        return it->second.def.get();
    }
    static std::set<std::string> reported;
    if (reported.count(name)) return nullptr; // not read again every time it is drawn
    try {
        return &get(name);
    } catch (const DataError& e) {
        if (reported.insert(name).second) Log::write(std::string("Picture: ") + e.what());
        return nullptr;
    }
}

const PictureDef& Pictures::defineSvg(const std::string& name, const std::string& svg, const std::string& file) {
    auto def = std::make_unique<PictureDef>(PictureDef::readSvg(svg, name, file));
    Kept& slot = store()[name];
    if (slot.def) {
        // Keep the old description alive: a drawer may hold it for this frame.
        static std::vector<std::unique_ptr<PictureDef>> retired;
        retired.push_back(std::move(slot.def));
        // Only a picture defined again makes drawn textures stale; a first reading does not.
        ++gGeneration;
    }
    slot.def = std::move(def);
    slot.fromFile = false; // defined by code (get marks what it read from a file)
    slot.asked = gSceneLoad;
    return *slot.def;
}

std::uint64_t Pictures::generation() { return gGeneration; }

void Pictures::sceneBegins() { ++gSceneLoad; }

int Pictures::letGoOfUnused() {
    int gone = 0;
    auto& s = store();
    for (auto it = s.begin(); it != s.end();) {
        if (it->second.fromFile && it->second.asked != gSceneLoad) {
            it = s.erase(it);
            ++gone;
        } else {
            ++it;
        }
    }
    return gone;
}

bool Pictures::held(const std::string& name) { return store().count(name) != 0; }

} // namespace Quarn::Engine
