#include "platform/gfx/Picture.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Reflect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace Quarn::Engine {
namespace {

// --- reading ------------------------------------------------------------------

/// Reads values with the engine's field codecs (they need a context for references).
struct NoRefs : NoRefsContext {
    NoRefs() : NoRefsContext("a picture") {}
};

Vec2 readVec2(const Data& d, const DataPath& p) {
    NoRefs ctx;
    Vec2 v;
    FieldCodec<Vec2>::read(v, d, ctx, p);
    return v;
}

Color readColor(const Data& d, const DataPath& p) {
    NoRefs ctx;
    Color c;
    FieldCodec<Color>::read(c, d, ctx, p);
    return c;
}

float readPositive(const Data& d, const DataPath& p, bool allowZero) {
    float f = detail::readFloat(d, p);
    if (f < 0 || (!allowZero && f == 0)) p.fail(allowZero ? "expected a number of 0 or more" : "expected a number above 0");
    return f;
}

Paint readPaint(const Data& d, const DataPath& p) {
    Paint paint;
    if (d.isObject()) {
        auto pair = [&](const char* k1, const char* k2, Paint::Kind kind) {
            const Data* a = d.find(k1);
            const Data* b = d.find(k2);
            if (!a && !b) return false;
            if (!a || !b) p.fail(std::string("a gradient needs both \"") + k1 + "\" and \"" + k2 + "\"");
            rejectUnknownKeys(d, p, {k1, k2});
            paint.kind = kind;
            paint.a = readColor(*a, p.member(k1));
            paint.b = readColor(*b, p.member(k2));
            return true;
        };
        if (pair("top", "bottom", Paint::Kind::Vertical) || pair("left", "right", Paint::Kind::Horizontal) ||
            pair("inner", "outer", Paint::Kind::Radial))
            return paint;
        p.fail("expected a colour or a gradient ({\"top\", \"bottom\"}, {\"left\", \"right\"} or {\"inner\", \"outer\"})");
    }
    paint.kind = Paint::Kind::Solid;
    paint.a = readColor(d, p);
    return paint;
}

std::vector<Vec2> readPoints(const Data& d, const DataPath& p, std::size_t minCount) {
    if (!d.isArray() || d.size() < minCount)
        p.fail("expected a list of at least " + std::to_string(minCount) + " points [x, y]");
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < d.size(); ++i) out.push_back(readVec2(d[i], p.index(i)));
    return out;
}

PictureShape readShape(const Data& d, const DataPath& p) {
    if (!d.isObject()) detail::expected(p, "a shape object", d);
    PictureShape s;
    const Data* type = d.find("type");
    if (!type || !type->isString()) p.member("type").fail("expected a shape type (rect, circle, ellipse, polygon, line)");
    const std::string& t = type->asString();
    if (t == "rect") {
        s.type = PictureShape::Type::Rect;
        rejectUnknownKeys(d, p, {"type", "center", "size", "radius", "rotation", "fill", "outline", "outlineWidth"});
    } else if (t == "circle") {
        s.type = PictureShape::Type::Circle;
        rejectUnknownKeys(d, p, {"type", "center", "radius", "fill", "outline", "outlineWidth"});
        if (!d.find("radius")) p.member("radius").fail("a circle needs a radius");
    } else if (t == "ellipse") {
        s.type = PictureShape::Type::Ellipse;
        rejectUnknownKeys(d, p, {"type", "center", "size", "fill", "outline", "outlineWidth"});
    } else if (t == "polygon") {
        s.type = PictureShape::Type::Polygon;
        rejectUnknownKeys(d, p, {"type", "points", "fill", "outline", "outlineWidth"});
    } else if (t == "line") {
        s.type = PictureShape::Type::Line;
        rejectUnknownKeys(d, p, {"type", "points", "width", "color", "closed"});
    } else {
        p.member("type").fail("unknown shape type " + t + " (rect, circle, ellipse, polygon, line)");
    }
    if (auto* v = d.find("center")) s.center = readVec2(*v, p.member("center"));
    if (auto* v = d.find("size")) {
        s.size = readVec2(*v, p.member("size"));
        if (s.size.x < 0 || s.size.y < 0) p.member("size").fail("expected sizes of 0 or more");
    }
    if (auto* v = d.find("radius")) s.radius = readPositive(*v, p.member("radius"), true);
    if (auto* v = d.find("rotation")) s.rotation = detail::readFloat(*v, p.member("rotation"));
    if (auto* v = d.find("points"))
        s.points = readPoints(*v, p.member("points"), s.type == PictureShape::Type::Polygon ? 3 : 2);
    else if (s.type == PictureShape::Type::Polygon || s.type == PictureShape::Type::Line)
        p.member("points").fail("expected a list of points [x, y]");
    if (auto* v = d.find("fill")) s.fill = readPaint(*v, p.member("fill"));
    if (auto* v = d.find("color")) s.fill = readPaint(*v, p.member("color"));
    else if (s.type == PictureShape::Type::Line) s.fill = {Paint::Kind::Solid, {0, 0, 0, 1}, {}};
    if (auto* v = d.find("outline")) {
        s.outline = readColor(*v, p.member("outline"));
        s.outlineWidth = 0.04f;
    }
    if (auto* v = d.find("outlineWidth")) s.outlineWidth = readPositive(*v, p.member("outlineWidth"), true);
    if (auto* v = d.find("width")) s.width = readPositive(*v, p.member("width"), false);
    if (auto* v = d.find("closed")) {
        if (!v->isBool()) detail::expected(p.member("closed"), "true or false", *v);
        s.closed = v->asBool();
    }
    return s;
}

// --- drawing ------------------------------------------------------------------

struct Px {
    float x, y;
};

float len(Px a) { return std::sqrt(a.x * a.x + a.y * a.y); }

float segmentDistance(Px p, Px a, Px b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float l2 = dx * dx + dy * dy;
    float t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    return len({p.x - (a.x + t * dx), p.y - (a.y + t * dy)});
}

/// A shape in picture pixels (y down), with its signed distance (negative inside).
struct PixelShape {
    const PictureShape* s;
    Px c{0, 0};
    float hx = 0, hy = 0, r = 0; // half sizes, corner radius / circle radius
    float cosA = 1, sinA = 0;
    float halfWidth = 0; // line
    std::vector<Px> pts;
    float minX = 0, minY = 0, maxX = 0, maxY = 0; // bounds of the shape proper

    float distance(Px p) const {
        switch (s->type) {
        case PictureShape::Type::Rect: {
            const float dx = p.x - c.x, dy = p.y - c.y;
            // Into the rectangle's own frame (the rotation is anticlockwise with y up, clockwise here).
            const float lx = std::fabs(dx * cosA - dy * sinA), ly = std::fabs(dx * sinA + dy * cosA);
            const float rr = std::min({r, hx, hy});
            const float qx = lx - (hx - rr), qy = ly - (hy - rr);
            const float outside = len({std::max(qx, 0.0f), std::max(qy, 0.0f)});
            return outside + std::min(std::max(qx, qy), 0.0f) - rr;
        }
        case PictureShape::Type::Circle: return len({p.x - c.x, p.y - c.y}) - r;
        case PictureShape::Type::Ellipse: {
            if (hx <= 0 || hy <= 0) return 1e9f;
            const float px = p.x - c.x, py = p.y - c.y;
            const float k0 = len({px / hx, py / hy});
            const float k1 = len({px / (hx * hx), py / (hy * hy)});
            return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min(hx, hy);
        }
        case PictureShape::Type::Polygon: {
            float d = 1e9f;
            bool inside = false;
            for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                const Px a = pts[i], b = pts[j];
                d = std::min(d, segmentDistance(p, a, b));
                if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
            }
            return inside ? -d : d;
        }
        case PictureShape::Type::Line: {
            float d = 1e9f;
            for (std::size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, segmentDistance(p, pts[i], pts[i + 1]));
            if (s->closed && pts.size() > 2) d = std::min(d, segmentDistance(p, pts.back(), pts.front()));
            return d - halfWidth;
        }
        }
        return 1e9f;
    }

    Color paint(const Paint& f, Px p) const {
        auto mix = [](Color a, Color b, float t) {
            t = std::clamp(t, 0.0f, 1.0f);
            return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
        };
        switch (f.kind) {
        case Paint::Kind::Vertical: return mix(f.a, f.b, maxY > minY ? (p.y - minY) / (maxY - minY) : 0);
        case Paint::Kind::Horizontal: return mix(f.a, f.b, maxX > minX ? (p.x - minX) / (maxX - minX) : 0);
        case Paint::Kind::Radial: {
            const float cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
            const float rad = std::max(maxX - cx, maxY - cy);
            return mix(f.a, f.b, rad > 0 ? len({p.x - cx, p.y - cy}) / rad : 0);
        }
        default: return f.a;
        }
    }
};

/// Premultiplied "over" of a colour with a coverage onto a float pixel.
void blend(float* dst, Color c, float coverage) {
    const float a = c.a * coverage;
    if (a <= 0) return;
    dst[0] = c.r * a + dst[0] * (1 - a);
    dst[1] = c.g * a + dst[1] * (1 - a);
    dst[2] = c.b * a + dst[2] * (1 - a);
    dst[3] = a + dst[3] * (1 - a);
}

float coverageOf(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

std::map<std::string, std::unique_ptr<PictureDef>>& store() {
    static auto* m = new std::map<std::string, std::unique_ptr<PictureDef>>(); // app lifetime
    return *m;
}
std::uint64_t gGeneration = 1;

} // namespace

PictureDef PictureDef::read(const Data& d, const std::string& name, const std::string& file) {
    DataPath p(file);
    if (!d.isObject()) detail::expected(p, "a picture object with \"size\" and \"shapes\"", d);
    rejectUnknownKeys(d, p, {"size", "density", "pivot", "shapes"});
    PictureDef def;
    def.name = name;
    def.file = file;
    const Data* size = d.find("size");
    if (!size) p.member("size").fail("expected the picture's size [width, height] in world units");
    def.size = readVec2(*size, p.member("size"));
    if (!(def.size.x > 0) || !(def.size.y > 0) || def.size.x > 10000 || def.size.y > 10000)
        p.member("size").fail("expected a width and height above 0");
    if (auto* v = d.find("density")) {
        def.density = readPositive(*v, p.member("density"), false);
        if (def.density > 4096) p.member("density").fail("expected at most 4096 pixels per unit");
    }
    if (auto* v = d.find("pivot")) def.pivot = readVec2(*v, p.member("pivot"));
    if (auto* v = d.find("shapes")) {
        if (!v->isArray()) detail::expected(p.member("shapes"), "a list of shapes", *v);
        for (std::size_t i = 0; i < v->size(); ++i) def.shapes.push_back(readShape((*v)[i], p.member("shapes").index(i)));
    }
    return def;
}

PictureDef PictureDef::readSvg(const std::string& text, const std::string& name, const std::string& file) {
    PictureDef def;
    def.name = name;
    def.file = file;
    def.frame = Svg::readFrame(text, file);
    def.size = def.frame.size();
    def.pivot = def.frame.pivot();
    def.svg = text;
    return def;
}

std::vector<std::string> PictureDef::problems() const {
    if (isSvg()) {
        std::vector<std::string> out = Svg::shapesOutside(svg, frame, file);
        for (std::string& p : Svg::paintProblems(svg, file)) out.push_back(std::move(p));
        return out;
    }
    // A shape description: each shape's bounds against the canvas (outlines lie inside the edge).
    std::vector<std::string> out;
    const float tolerance = 0.025f, hx = size.x / 2, hy = size.y / 2;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const PictureShape& s = shapes[i];
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        switch (s.type) {
        case PictureShape::Type::Rect:
        case PictureShape::Type::Ellipse: {
            const float a = s.rotation * kDegToRad;
            const float ex = std::fabs(s.size.x / 2 * std::cos(a)) + std::fabs(s.size.y / 2 * std::sin(a));
            const float ey = std::fabs(s.size.x / 2 * std::sin(a)) + std::fabs(s.size.y / 2 * std::cos(a));
            x0 = s.center.x - ex, x1 = s.center.x + ex, y0 = s.center.y - ey, y1 = s.center.y + ey;
            break;
        }
        case PictureShape::Type::Circle:
            x0 = s.center.x - s.radius, x1 = s.center.x + s.radius, y0 = s.center.y - s.radius, y1 = s.center.y + s.radius;
            break;
        default: {
            x0 = y0 = 1e9f;
            x1 = y1 = -1e9f;
            for (Vec2 q : s.points) x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
            if (s.type == PictureShape::Type::Line) x0 -= s.width / 2, y0 -= s.width / 2, x1 += s.width / 2, y1 += s.width / 2;
        }
        }
        const float by[4] = {-hx - x0, y1 - hy, x1 - hx, -hy - y0};
        static const char* const names[] = {"left", "top", "right", "bottom"};
        std::string sides;
        float most = 0;
        for (int k = 0; k < 4; ++k)
            if (by[k] > tolerance) {
                sides += std::string(sides.empty() ? "" : ", ") + names[k];
                most = std::max(most, by[k]);
            }
        if (sides.empty()) continue;
        char how[32];
        std::snprintf(how, sizeof how, "%.2f units", most);
        out.push_back(file + ": shapes[" + std::to_string(i) + "] leaves its canvas (" + how + " beyond the " + sides + ")");
    }
    return out;
}

PictureImage rasterise(const PictureDef& def, int maxSide) {
    float density = def.density;
    if (def.isSvg()) density = 96;
    const float longest = std::max(def.size.x, def.size.y);
    if (longest * density > static_cast<float>(maxSide)) density = static_cast<float>(maxSide) / longest;
    return rasteriseAt(def, std::max(1, static_cast<int>(std::lround(def.size.x * density))),
                       std::max(1, static_cast<int>(std::lround(def.size.y * density))));
}

namespace {
/// The shapes of a description drawn at fullWidth x fullHeight, the pixels (ox, oy, w, h) of it.
PictureImage rasteriseShapes(const PictureDef& def, int fullWidth, int fullHeight, int ox, int oy, int w, int h) {
    PictureImage img;
    img.width = std::clamp(w, 1, 16384);
    img.height = std::clamp(h, 1, 16384);
    const float sx = static_cast<float>(std::max(fullWidth, 1)) / def.size.x, sy = static_cast<float>(std::max(fullHeight, 1)) / def.size.y;
    auto toPx = [&](Vec2 v) {
        return Px{(v.x + def.size.x / 2) * sx - static_cast<float>(ox), (def.size.y / 2 - v.y) * sy - static_cast<float>(oy)};
    };
    const float unit = (sx + sy) / 2; // pixels per unit for lengths

    std::vector<float> buf(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4, 0.0f);
    for (const PictureShape& s : def.shapes) {
        PixelShape ps;
        ps.s = &s;
        ps.c = toPx(s.center);
        ps.hx = s.size.x * sx / 2;
        ps.hy = s.size.y * sy / 2;
        ps.r = s.radius * unit;
        ps.cosA = std::cos(s.rotation * kDegToRad);
        ps.sinA = std::sin(s.rotation * kDegToRad);
        ps.halfWidth = s.width * unit / 2;
        for (Vec2 v : s.points) ps.pts.push_back(toPx(v));
        // Bounds of the shape.
        switch (s.type) {
        case PictureShape::Type::Rect:
        case PictureShape::Type::Ellipse: {
            const float ex = std::fabs(ps.hx * ps.cosA) + std::fabs(ps.hy * ps.sinA);
            const float ey = std::fabs(ps.hx * ps.sinA) + std::fabs(ps.hy * ps.cosA);
            ps.minX = ps.c.x - ex, ps.maxX = ps.c.x + ex, ps.minY = ps.c.y - ey, ps.maxY = ps.c.y + ey;
            break;
        }
        case PictureShape::Type::Circle:
            ps.minX = ps.c.x - ps.r, ps.maxX = ps.c.x + ps.r, ps.minY = ps.c.y - ps.r, ps.maxY = ps.c.y + ps.r;
            break;
        default: {
            ps.minX = ps.minY = 1e9f;
            ps.maxX = ps.maxY = -1e9f;
            for (Px q : ps.pts) {
                ps.minX = std::min(ps.minX, q.x), ps.maxX = std::max(ps.maxX, q.x);
                ps.minY = std::min(ps.minY, q.y), ps.maxY = std::max(ps.maxY, q.y);
            }
            if (s.type == PictureShape::Type::Line) {
                ps.minX -= ps.halfWidth, ps.minY -= ps.halfWidth, ps.maxX += ps.halfWidth, ps.maxY += ps.halfWidth;
            }
        }
        }
        const bool hasFill = s.fill.kind != Paint::Kind::None;
        const float ow = s.outlineWidth * unit;
        const bool hasOutline = s.outline.a > 0 && ow > 0;
        if (!hasFill && !hasOutline) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(ps.minX - 1)));
        const int y0 = std::max(0, static_cast<int>(std::floor(ps.minY - 1)));
        const int x1 = std::min(img.width - 1, static_cast<int>(std::ceil(ps.maxX + 1)));
        const int y1 = std::min(img.height - 1, static_cast<int>(std::ceil(ps.maxY + 1)));
        for (int y = y0; y <= y1; ++y) {
            float* row = buf.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) * 4;
            for (int x = x0; x <= x1; ++x) {
                const Px p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                const float d = ps.distance(p);
                if (d > 0.5f) continue;
                const float inside = coverageOf(d);
                if (hasFill) blend(row + x * 4, ps.paint(s.fill, p), inside);
                if (hasOutline) {
                    const float band = inside - coverageOf(d + ow);
                    if (band > 0) blend(row + x * 4, s.outline, band);
                }
            }
        }
    }
    img.rgba.resize(buf.size());
    for (std::size_t i = 0; i < buf.size(); i += 4) {
        const float a = buf[i + 3];
        auto ch = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        if (a <= 0) {
            img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = img.rgba[i + 3] = 0;
            continue;
        }
        img.rgba[i] = ch(buf[i] / a);
        img.rgba[i + 1] = ch(buf[i + 1] / a);
        img.rgba[i + 2] = ch(buf[i + 2] / a);
        img.rgba[i + 3] = ch(a);
    }
    return img;
}
} // namespace

PictureImage rasteriseAt(const PictureDef& def, int width, int height) {
    width = std::clamp(width, 1, 16384);
    height = std::clamp(height, 1, 16384);
    return rasterisePart(def, width, height, 0, 0, width, height);
}

PictureImage rasterisePart(const PictureDef& def, int fullWidth, int fullHeight, int x, int y, int w, int h) {
    w = std::clamp(w, 1, 16384);
    h = std::clamp(h, 1, 16384);
    if (!def.isSvg()) return rasteriseShapes(def, fullWidth, fullHeight, x, y, w, h);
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
    if (!pictureNameOk(name)) return false;
    const std::string base = Files::assetDir() + "/pictures/" + name;
    return Files::exists(base + ".svg") || Files::exists(base + ".json");
}

const PictureDef& Pictures::get(const std::string& name) {
    auto& s = store();
    if (auto it = s.find(name); it != s.end()) return *it->second;
    if (!pictureNameOk(name)) throw DataError("unknown picture \"" + name + "\"");
    const std::string base = Files::assetDir() + "/pictures/" + name;
    const PictureDef* def = nullptr;
    if (Files::exists(base + ".svg")) {
        std::string text, error;
        if (!Files::readText(base + ".svg", text, error)) throw DataError(error); // names the file
        def = &defineSvg(name, text, Files::displayPath(base + ".svg"));
    } else if (Files::exists(base + ".json")) {
        def = &define(name, Data::loadJsonFile(base + ".json"), Files::displayPath(base + ".json"));
    } else {
        throw DataError("unknown picture \"" + name + "\" (no " + base + ".svg)");
    }
    // Faults that still draw are told, once, when the file is read.
    for (const std::string& p : def->problems()) Log::write("Picture warning: " + p);
    return *def;
}

const PictureDef* Pictures::find(const std::string& name) {
    auto& s = store();
    if (auto it = s.find(name); it != s.end()) return it->second.get();
    static std::set<std::string> reported;
    if (reported.count(name)) return nullptr; // not read again every time it is drawn
    try {
        return &get(name);
    } catch (const DataError& e) {
        if (reported.insert(name).second) Log::write(std::string("Picture: ") + e.what());
        return nullptr;
    }
}

namespace {
const PictureDef& keep(const std::string& name, std::unique_ptr<PictureDef> def) {
    auto& slot = store()[name];
    if (slot) {
        // Keep the old description alive: a drawer may hold it for this frame.
        static std::vector<std::unique_ptr<PictureDef>> retired;
        retired.push_back(std::move(slot));
        // Only a picture defined again makes drawn textures stale; a first reading does not.
        ++gGeneration;
    }
    slot = std::move(def);
    return *slot;
}
} // namespace

const PictureDef& Pictures::define(const std::string& name, const Data& desc, const std::string& file) {
    return keep(name, std::make_unique<PictureDef>(PictureDef::read(desc, name, file)));
}

const PictureDef& Pictures::defineSvg(const std::string& name, const std::string& svg, const std::string& file) {
    return keep(name, std::make_unique<PictureDef>(PictureDef::readSvg(svg, name, file)));
}

std::uint64_t Pictures::generation() { return gGeneration; }

} // namespace Quarn::Engine
