/*
 * Turns a checked JSON description into icon pixels, and writes RGBA pixels to disk as a PNG.
 * IconDef::load hands the asset folder's description to read, which settles names and box before
 * any picture is looked up. drawIcon then works in a fixed order: backdrop at full size, figure
 * blended over it, outline cutting both. writePngRgba is independent of that path and takes any
 * image whose buffer matches its stated size.
 */
#include "platform/gfx/Icon.h"
#include "platform/gfx/Png.h"

#include "platform/Files.h"

#include <algorithm>
#include <cmath>

namespace Quarn::Engine {

IconDef IconDef::read(const Data& d, const std::string& file) {
    const DataPath root(file);
    if (!d.isObject()) root.fail("expected an object");
    // A misspelt optional key is reported here instead of silently leaving the default in place.
    rejectUnknownKeys(d, root, {"backdrop", "outline", "figure", "figureBox"});
    IconDef def;
    const Data* backdrop = d.find("backdrop");
    // The code relies on fail() not returning: the pointer is used right after the check.
    if (!backdrop) root.member("backdrop").fail("missing");
    if (!backdrop->isString() || backdrop->asString().empty()) root.member("backdrop").fail("expected the name of a picture");
    def.backdrop = backdrop->asString();
    if (const Data* outline = d.find("outline")) {
        if (!outline->isString() || outline->asString().empty()) root.member("outline").fail("expected the name of a picture");
        def.outline = outline->asString();
    }
    const Data* figure = d.find("figure");
    if (!figure || !figure->isString() || figure->asString().empty())
        root.member("figure").fail("expected the name of a picture");
    def.figure = figure->asString();
    if (const Data* box = d.find("figureBox")) {
        const DataPath at = root.member("figureBox");
        if (!box->isArray() || box->size() != 4) at.fail("expected [x, y, width, height]");
        for (std::size_t i = 0; i < 4; ++i) {
            const Data& v = (*box)[i];
            // Written as a negated range test so that NaN, for which each comparison is false, is
            // refused too.
            if (!v.isNumber() || !(v.asNumber() >= 0 && v.asNumber() <= 1)) at.index(i).fail("expected a fraction from 0 to 1");
            def.box[i] = static_cast<float>(v.asNumber());
        }
        if (def.box[2] <= 0 || def.box[3] <= 0) at.fail("expected a box of some width and height");
        // The small slack admits sums that float rounding lifts just above 1.
        if (def.box[0] + def.box[2] > 1.0001f || def.box[1] + def.box[3] > 1.0001f) at.fail("the box leaves the icon");
    }
    return def;
}

IconDef IconDef::load() {
    const std::string path = Files::assetDir() + "/icon.json";
    return read(Data::loadJsonFile(path), Files::displayPath(path));
}

PictureImage drawIcon(const IconDef& def, int size) {
    // An odd size is no error: 0 gives a 1x1 icon, 5000 gives 4096x4096.
    size = std::clamp(size, 1, 4096);
    PictureImage out = rasteriseAt(Pictures::get(def.backdrop), size, size);
    const PictureDef& figure = Pictures::get(def.figure);
    // Everything is kept within the icon's outline (its shape's cover).
    PictureImage outline;
    if (!def.outline.empty()) outline = rasteriseAt(Pictures::get(def.outline), size, size);

    // The figure keeps its proportions within its box, centred there.
    const float boxW = def.box[2] * static_cast<float>(size), boxH = def.box[3] * static_cast<float>(size);
    // Fits the width first and falls back to the height. At size 100 a box of 0.8 x 0.84 is 80 x
    // 84 pixels; a figure of aspect 0.5 would be 80 x 160, too tall, so it becomes 42 x 84.
    const float aspect = figure.size.x / figure.size.y;
    float w = boxW, h = boxW / aspect;
    if (h > boxH) {
        h = boxH;
        w = boxH * aspect;
    }
    const int fw = std::max(1, static_cast<int>(std::lround(w))), fh = std::max(1, static_cast<int>(std::lround(h)));
    const int left = static_cast<int>(std::lround(def.box[0] * static_cast<float>(size) + (boxW - static_cast<float>(fw)) / 2));
    // The box is measured from the bottom but rows count from the top, so the figure's upper edge
    // is subtracted from size. At size 100 with box y 0.06, height 0.84 and fh 84, that edge lies
    // at 6 + 84 = 90, giving row 10.
    const int top = size - static_cast<int>(std::lround(def.box[1] * static_cast<float>(size) + (boxH + static_cast<float>(fh)) / 2));
    const PictureImage f = rasteriseAt(figure, fw, fh);

    // The figure over the backdrop (colours not premultiplied).
    for (int y = 0; y < f.height; ++y) {
        const int oy = top + y;
        // Rounding can push an edge outside the icon; skipping those rows and columns keeps the
        // index into out.rgba in range.
        if (oy < 0 || oy >= size) continue;
        for (int x = 0; x < f.width; ++x) {
            const int ox = left + x;
            if (ox < 0 || ox >= size) continue;
            const std::uint8_t* s = &f.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width) + static_cast<std::size_t>(x)) * 4];
            std::uint8_t* d = &out.rgba[(static_cast<std::size_t>(oy) * static_cast<std::size_t>(size) + static_cast<std::size_t>(ox)) * 4];
            const float sa = s[3] / 255.0f, da = d[3] / 255.0f;
            const float a = sa + da * (1 - sa);
            // Both pixels are fully transparent: dividing by a below would be a division by zero.
            if (a <= 0) continue;
            for (int c = 0; c < 3; ++c) {
                // Dividing by the combined alpha keeps the colour straight: over an empty backdrop
                // pixel a equals sa, and the figure's colour comes through undarkened.
                const float v = (s[c] * sa + d[c] * da * (1 - sa)) / a;
                d[c] = static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            }
            d[3] = static_cast<std::uint8_t>(std::clamp(std::lround(a * 255.0f), 0L, 255L));
        }
    }
    // Comes last so that it trims the figure as well as the backdrop. Only alpha bytes change: 200
    // under an outline alpha of 128 becomes 100. One index serves both buffers because both were
    // rasterised at the same size.
    if (!outline.rgba.empty())
        for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = static_cast<std::uint8_t>(out.rgba[i] * outline.rgba[i] / 255);
    return out;
}

bool writePngRgba(const PictureImage& image, const std::string& path, std::string& error) {
    // The encoder gets a bare pointer and the dimensions, so the buffer's length has to be proved
    // here.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        error = path + ": no pixels to write";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!encodePng(image.rgba.data(), image.width, image.height, 4, 9, bytes)) {
        error = "cannot encode the PNG";
        return false;
    }
    std::string why;
    if (!Files::writeAtomic(path, bytes.data(), bytes.size(), why)) {
        error = path + ": " + why;
        return false;
    }
    return true;
}

} // namespace Quarn::Engine
