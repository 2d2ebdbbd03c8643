#include "platform/gfx/Svg.h"

#include "platform/Data.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <system_error>

namespace Quarn::Engine::Svg {
namespace {

// The characters of names, by table: the scanner asks it of every byte.
constexpr std::array<bool, 256> kNameChars = [] {
    std::array<bool, 256> t{};
    for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = true;
    for (int c = 'a'; c <= 'z'; ++c) t[static_cast<std::size_t>(c)] = t[static_cast<std::size_t>(c - 'a' + 'A')] = true;
    for (char c : {':', '-', '_', '.'}) t[static_cast<unsigned char>(c)] = true;
    return t;
}();

bool nameChar(char c) { return kNameChars[static_cast<unsigned char>(c)]; }
bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

[[noreturn]] void fail(const std::string& file, int line, const std::string& what) {
    throw DataError(file + ":" + std::to_string(line) + ": " + what);
}

std::string fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

/// A view up to its first NUL: what a C string of it would hold.
std::string_view cString(std::string_view s) {
    if (s.empty()) return s; // memchr takes no null pointer, which an empty view may hold
    const void* nul = std::memchr(s.data(), 0, s.size());
    return nul ? s.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - s.data())) : s;
}

// --- the scanner ---------------------------------------------------------------------

struct Attribute {
    std::string_view name, value; ///< the value with entities left as written
};

/// A start or end tag of the document, its views into the document's text; its attributes
/// last until the next tag is scanned.
struct Tag {
    std::string_view name;
    const Attribute* attributes = nullptr;
    std::size_t count = 0;
    std::size_t begin = 0, end = 0; ///< the tag's bytes: [begin, end)
    int line = 1;
    bool closing = false;     ///< </name>
    bool selfClosing = false; ///< <name ... />
    /// The first attribute of that name.
    const std::string_view* find(std::string_view attribute) const {
        for (std::size_t k = 0; k < count; ++k)
            if (attributes[k].name == attribute) return &attributes[k].value;
        return nullptr;
    }
};

/// Calls `f` for each tag in document order (comments, declarations and processing
/// instructions skipped). Throws DataError naming the file and line for broken markup.
template <class F>
void scan(std::string_view text, const std::string& file, F&& f) {
    std::vector<Attribute> attributes;
    attributes.reserve(16);
    const std::size_t n = text.size();
    const char* const s = text.data();
    std::size_t i = 0;
    int line = 1;
    std::size_t counted = 0; // line counted up to here
    auto lineAt = [&](std::size_t pos) {
        const std::size_t to = std::min(pos, n);
        if (counted < to) {
            line += static_cast<int>(std::count(s + counted, s + to, '\n'));
            counted = to;
        }
        return line;
    };
    auto starts = [&](std::size_t at, std::string_view with) { return text.substr(at, with.size()) == with; };
    while (true) {
        const void* lt = i < n ? std::memchr(s + i, '<', n - i) : nullptr;
        if (!lt) return;
        i = static_cast<std::size_t>(static_cast<const char*>(lt) - s);
        const int at = lineAt(i);
        auto skipTo = [&](std::string_view end, const char* what) {
            const std::size_t e = text.find(end, i);
            if (e == std::string_view::npos) fail(file, at, std::string("unclosed ") + what);
            i = e + end.size();
        };
        if (starts(i, "<!--")) {
            skipTo("-->", "comment");
            continue;
        }
        if (starts(i, "<![CDATA[")) {
            skipTo("]]>", "CDATA section");
            continue;
        }
        if (starts(i, "<?")) {
            skipTo("?>", "processing instruction");
            continue;
        }
        if (starts(i, "<!")) {
            // A declaration, perhaps with an internal subset in brackets.
            int depth = 0;
            std::size_t j = i + 2;
            for (; j < n; ++j) {
                if (s[j] == '[') ++depth;
                else if (s[j] == ']') --depth;
                else if (s[j] == '>' && depth <= 0) break;
            }
            if (j >= n) fail(file, at, "unclosed declaration");
            i = j + 1;
            continue;
        }
        Tag t;
        t.begin = i;
        t.line = at;
        std::size_t j = i + 1;
        if (j < n && s[j] == '/') {
            t.closing = true;
            ++j;
        }
        const std::size_t nameStart = j;
        while (j < n && nameChar(s[j])) ++j;
        if (j == nameStart) fail(file, at, "expected an element name after '<'");
        t.name = text.substr(nameStart, j - nameStart);
        attributes.clear();
        while (true) {
            while (j < n && space(s[j])) ++j;
            if (j >= n) fail(file, at, "unclosed tag <" + std::string(t.name));
            if (s[j] == '>') {
                ++j;
                break;
            }
            if (s[j] == '/' && j + 1 < n && s[j + 1] == '>') {
                t.selfClosing = true;
                j += 2;
                break;
            }
            const std::size_t an = j;
            while (j < n && nameChar(s[j])) ++j;
            if (j == an) fail(file, lineAt(j), std::string("unexpected '") + s[j] + "' in <" + std::string(t.name) + ">");
            const std::string_view name = text.substr(an, j - an);
            while (j < n && space(s[j])) ++j;
            std::string_view value;
            if (j < n && s[j] == '=') {
                ++j;
                while (j < n && space(s[j])) ++j;
                if (j >= n || (s[j] != '"' && s[j] != '\''))
                    fail(file, lineAt(j), "attribute " + std::string(name) + " of <" + std::string(t.name) + ">: expected a quoted value");
                const void* q = std::memchr(s + j + 1, s[j], n - j - 1);
                if (!q) fail(file, lineAt(j), "attribute " + std::string(name) + " of <" + std::string(t.name) + ">: unclosed value");
                const std::size_t e = static_cast<std::size_t>(static_cast<const char*>(q) - s);
                value = text.substr(j + 1, e - j - 1);
                j = e + 1;
            }
            attributes.push_back({name, value});
        }
        t.attributes = attributes.data();
        t.count = attributes.size();
        t.end = j;
        i = j;
        f(static_cast<const Tag&>(t));
    }
}

/// Shapes that paint (outside <defs> and other containers of things drawn only by reference).
bool isShape(std::string_view n) {
    return n == "path" || n == "rect" || n == "circle" || n == "ellipse" || n == "line" || n == "polyline" || n == "polygon";
}
bool isReferenceOnly(std::string_view n) {
    return n == "defs" || n == "clipPath" || n == "mask" || n == "pattern" || n == "symbol" || n == "marker" || n == "linearGradient" ||
           n == "radialGradient";
}

std::string describe(std::string_view name, const std::string_view* id) {
    std::string s = "<" + std::string(name);
    if (id) s += " id=\"" + std::string(*id) + "\"";
    return s + ">";
}

/// An attribute written back as markup, in whichever quotes its value allows.
void appendAttribute(std::string& out, const Attribute& a) {
    const char q = a.value.find('"') == std::string_view::npos ? '"' : '\'';
    out += ' ';
    out += a.name;
    out += '=';
    out += q;
    out += a.value;
    out += q;
}

/// The document with the root start tag made to draw the region at that size.
std::string framed(const std::string& text, const Frame& f, float x0, float y0, float x1, float y1, int width, int height) {
    std::string root;
    scan(std::string_view(text).substr(f.rootBegin, f.rootEnd - f.rootBegin), "<root>", [&](const Tag& t) {
        if (!root.empty()) return;
        root = "<" + std::string(t.name);
        for (std::size_t k = 0; k < t.count; ++k) {
            const std::string_view key = t.attributes[k].name;
            if (key == "width" || key == "height" || key == "viewBox" || key == "preserveAspectRatio") continue;
            appendAttribute(root, t.attributes[k]);
        }
        root += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"" + fmt(x0) + " " + fmt(y0) +
                " " + fmt(x1 - x0) + " " + fmt(y1 - y0) + "\" preserveAspectRatio=\"none\"" + (t.selfClosing ? "/>" : ">");
    });
    return text.substr(0, f.rootBegin) + root + text.substr(f.rootEnd);
}

bool rasterise(const std::string& doc, int width, int height, Image& out, std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(doc.data(), static_cast<int>(doc.size()));
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    if (!s) {
        error = std::string("cannot draw the picture: ") + IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = s;
    if (s->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) {
            error = SDL_GetError();
            return false;
        }
    }
    out.width = std::min(rgba->w, width);
    out.height = std::min(rgba->h, height);
    out.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4],
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(out.width) * 4);
    out.width = width;
    out.height = height;
    SDL_FreeSurface(rgba);
    return true;
}

/// How far (user units) the drawing paints beyond each side of the frame, up to `reach`:
/// 0 where it stays within `tolerance`. Sides: left, top, right, bottom.
/// The picture is drawn once, coarsely, with a margin of tolerance + reach all round; the bands of
/// that margin are the strips looked at (the corners go with top and bottom), the frame and its
/// tolerance inside them are not.
std::array<float, 4> beyond(const std::string& doc, const Frame& f, float tolerance, float reach, unsigned sides = 15) {
    std::array<float, 4> out{0, 0, 0, 0};
    if (!(sides & 15u)) return out;
    const float unit = 4; // user units a pixel
    const float pad = tolerance + reach;
    const float x0 = f.minX - pad, y0 = f.minY - pad, x1 = f.minX + f.width + pad, y1 = f.minY + f.height + pad;
    const int w = std::clamp(static_cast<int>(std::ceil((x1 - x0) / unit)), 1, 4096);
    const int h = std::clamp(static_cast<int>(std::ceil((y1 - y0) / unit)), 1, 4096);
    const float sx = (x1 - x0) / static_cast<float>(w), sy = (y1 - y0) / static_cast<float>(h);
    Image img;
    std::string error;
    if (!rasterise(framed(doc, f, x0, y0, x1, y1, w, h), w, h, img, error)) return out;
    const float left = f.minX - tolerance, right = f.minX + f.width + tolerance;
    const float top = f.minY - tolerance, bottom = f.minY + f.height + tolerance;
    for (int y = 0; y < h; ++y) {
        // A pixel's far edge from the frame, in user units.
        const float py0 = y0 + static_cast<float>(y) * sy, py1 = py0 + sy;
        const bool above = py1 <= top + 0.001f, below = py0 >= bottom - 0.001f;
        for (int x = 0; x < w; ++x) {
            if (img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 + 3] < 24) continue;
            const float px0 = x0 + static_cast<float>(x) * sx, px1 = px0 + sx;
            int side = -1;
            float far = 0;
            if (above) side = 1, far = top - py0;
            else if (below) side = 3, far = py1 - bottom;
            else if (px1 <= left + 0.001f) side = 0, far = left - px0;
            else if (px0 >= right - 0.001f) side = 2, far = px1 - right;
            if (side < 0 || !(sides & (1u << side))) continue;
            out[static_cast<std::size_t>(side)] = std::max(out[static_cast<std::size_t>(side)], std::min(tolerance + far, pad));
        }
    }
    return out;
}

/// The root start tag read into a frame; throws what readers of a picture are told.
Frame rootFrame(const Tag& t, const std::string& file) {
    Frame fr;
    if (t.name != "svg") fail(file, t.line, "expected an <svg> document, not <" + std::string(t.name) + ">");
    fr.rootBegin = t.begin;
    fr.rootEnd = t.end;
    const std::string_view* vb = t.find("viewBox");
    if (!vb)
        fail(file, t.line,
             "<svg> needs a viewBox giving the picture's size and pivot in hundredths of a unit (viewBox=\"minX minY width height\", the pivot at 0 0)");
    const std::string written(*vb);
    std::string s = written;
    std::replace(s.begin(), s.end(), ',', ' ');
    float v[4];
    const char* p = s.c_str();
    for (float& x : v) {
        char* e = nullptr;
        x = std::strtof(p, &e);
        if (e == p) fail(file, t.line, "viewBox \"" + written + "\": expected four numbers");
        p = e;
    }
    while (*p && space(*p)) ++p;
    if (*p) fail(file, t.line, "viewBox \"" + written + "\": expected four numbers");
    if (!(v[2] > 0) || !(v[3] > 0) || v[2] > 1e6f || v[3] > 1e6f || !std::isfinite(v[0]) || !std::isfinite(v[1]))
        fail(file, t.line, "viewBox \"" + written + "\": expected a width and height above 0");
    fr.minX = v[0], fr.minY = v[1], fr.width = v[2], fr.height = v[3];
    if (const std::string_view* d = t.find("data-detail")) {
        const std::string detail(*d);
        char* e = nullptr;
        const float k = std::strtof(detail.c_str(), &e);
        if (e == detail.c_str() || *e || !(k > 0.04f) || k > 1.0f)
            fail(file, t.line, "data-detail \"" + detail + "\": expected a share of the shown size from 0.05 to 1");
        fr.detail = k;
    }
    return fr;
}

/// The form nearly every number of a picture takes, read at once: an optional '-' and at most
/// 7 digits with or without a point among them (so at most 24 bits, an exact float, and the
/// division by an exact power of ten rounds as strtof does). False, p unmoved, for anything
/// more (an exponent, more digits, a '+', white space, hexadecimal), which readNumber reads.
bool quickNumber(const char*& p, const char* e, float& v) {
    static constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    const char* q = p;
    const bool negative = q < e && *q == '-';
    if (negative) ++q;
    std::uint32_t m = 0;
    int count = 0, scale = 0;
    while (q < e && digit(*q) && count < 8) m = m * 10 + static_cast<std::uint32_t>(*q++ - '0'), ++count;
    if (q < e && *q == '.') {
        ++q;
        while (q < e && digit(*q) && count < 8) m = m * 10 + static_cast<std::uint32_t>(*q++ - '0'), ++count, --scale;
    }
    if (count > 0 && count < 8 && (q == e || !(digit(*q) || *q == 'e' || *q == 'E' || *q == 'x' || *q == 'X'))) {
        const float f = scale == 0 ? static_cast<float>(m) : static_cast<float>(m) / kPowers[-scale];
        v = negative ? -f : f;
        p = q;
        return true;
    }
    return false;
}

} // namespace

float readNumber(std::string_view s, std::size_t& taken) {
    {
        const char* p = s.data();
        float v = 0;
        if (quickNumber(p, s.data() + s.size(), v)) {
            taken = static_cast<std::size_t>(p - s.data());
            return v;
        }
    }
    const char* const b = s.data();
    const char* const e = b + s.size();
    const char* p = b;
    while (p < e && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
    const char* const signAt = p;
    const bool negative = p < e && *p == '-';
    if (p < e && (*p == '+' || *p == '-')) ++p;
    const char* const digits = p;
    // The digits as one integer m and the power of ten that scales it.
    std::uint64_t m = 0;
    int count = 0, scale = 0;
    while (p < e && digit(*p)) m = m * 10 + static_cast<std::uint64_t>(*p++ - '0'), ++count;
    if (p < e && *p == '.') {
        ++p;
        while (p < e && digit(*p)) m = m * 10 + static_cast<std::uint64_t>(*p++ - '0'), ++count, --scale;
    }
    const bool hex = count > 0 && *digits == '0' && digits + 1 < e && (digits[1] == 'x' || digits[1] == 'X');
    if (count > 0 && !hex) {
        bool plain = count <= 18; // m held exactly
        if (p < e && (*p == 'e' || *p == 'E')) {
            const char* q = p + 1;
            const bool down = q < e && *q == '-';
            if (q < e && (*q == '+' || *q == '-')) ++q;
            if (q < e && digit(*q)) {
                int x = 0;
                while (q < e && digit(*q)) {
                    if (x < 10000) x = x * 10 + (*q - '0');
                    ++q;
                }
                scale += down ? -x : x;
                p = q;
            }
        }
        // An integer of at most 24 bits and a power of ten of at most 10 are floats exactly, so
        // one multiplication or division of the two rounds correctly: strtof's own result.
        static constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
        if (plain && m <= (std::uint64_t{1} << 24) && scale >= -10 && scale <= 10) {
            const float f = static_cast<float>(m);
            const float v = scale >= 0 ? f * kPowers[scale] : f / kPowers[-scale];
            taken = static_cast<std::size_t>(p - b);
            return negative ? -v : v;
        }
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
        // from_chars reads the same decimal forms, correctly rounded as strtof is, but takes no '+'.
        float v = 0;
        const auto r = std::from_chars(*signAt == '+' ? digits : signAt, p, v, std::chars_format::general);
        if (r.ec == std::errc() && r.ptr == p) {
            taken = static_cast<std::size_t>(p - b);
            return v;
        }
#endif
    }
    (void)signAt;
    // Everything else (hexadecimal, infinity, NaN, what is out of range, no number), by strtof
    // itself; also the longer decimals where from_chars cannot read floats.
    const std::string copy(s);
    char* end = nullptr;
    const float v = std::strtof(copy.c_str(), &end);
    taken = static_cast<std::size_t>(end - copy.c_str());
    return v;
}

Document read(const std::string& text, const std::string& file) {
    // The frame from the root element; the rasteriser's copy: SDL2_image's rasteriser reads a
    // gradient of one stop as if it had 256 (past the end of its stops, a crash or garbage
    // colours). A second copy of the stop paints the same single colour and is read safely.
    // Inserted on the stop's own line, so that lines named in messages stay those of the file.
    Document doc;
    bool found = false;
    std::vector<std::pair<std::size_t, std::string>> inserts; // offset, markup
    bool inGradient = false;
    int stops = 0;
    std::string lastStop;
    scan(text, file, [&](const Tag& t) {
        if (!found && !t.closing) {
            found = true;
            doc.frame = rootFrame(t, file);
        }
        const bool gradient = t.name == "linearGradient" || t.name == "radialGradient";
        if (gradient && !t.closing && !t.selfClosing) {
            inGradient = true;
            stops = 0;
        } else if (gradient && t.closing) {
            if (inGradient && stops == 1) inserts.emplace_back(t.begin, lastStop);
            inGradient = false;
        } else if (inGradient && t.name == "stop" && !t.closing) {
            ++stops;
            lastStop = "<stop";
            for (std::size_t k = 0; k < t.count; ++k) appendAttribute(lastStop, t.attributes[k]);
            lastStop += "/>";
        }
    });
    if (!found) fail(file, 1, "expected an <svg> document");
    if (inserts.empty()) {
        doc.drawable = text;
        return doc;
    }
    std::string& out = doc.drawable;
    out.reserve(text.size() + inserts.size() * 64);
    std::size_t at = 0;
    for (const auto& [offset, markup] : inserts) {
        out.append(text, at, offset - at);
        out += markup;
        at = offset;
    }
    out.append(text, at, std::string::npos);
    return doc;
}

bool render(const std::string& text, const Frame& frame, float x0, float y0, float x1, float y1, int width, int height, Image& out,
            std::string& error) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || !(x1 > x0) || !(y1 > y0)) {
        error = "bad size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    return rasterise(framed(text, frame, x0, y0, x1, y1, width, height), width, height, out, error);
}

bool renderPart(const std::string& text, const Frame& frame, int fullWidth, int fullHeight, int x, int y, int w, int h, Image& out,
                std::string& error) {
    const double sx = frame.width / fullWidth, sy = frame.height / fullHeight;
    return render(text, frame, static_cast<float>(frame.minX + x * sx), static_cast<float>(frame.minY + y * sy),
                  static_cast<float>(frame.minX + (x + w) * sx), static_cast<float>(frame.minY + (y + h) * sy), w, h, out, error);
}

namespace {

/// Reads the number at p (within [p, e)) into v and moves p past it; false, p unmoved, when
/// there is none.
bool number(const char*& p, const char* e, float& v) {
    if (quickNumber(p, e, v)) return true;
    std::size_t taken = 0;
    v = readNumber(std::string_view(p, static_cast<std::size_t>(e - p)), taken);
    if (!taken) return false;
    p += taken;
    return true;
}

/// The parameters 0 < t < 1 at which one coordinate of a quadratic (p3 unused) or cubic Bézier
/// turns: into ts; returns how many.
int turns(bool cubic, double p0, double p1, double p2, double p3, double* ts) {
    int n = 0;
    auto keep = [&](double t) {
        if (t > 0 && t < 1) ts[n++] = t;
    };
    if (!cubic) {
        const double d = p0 - 2 * p1 + p2;
        if (d != 0) keep((p0 - p1) / d);
        return n;
    }
    // The derivative over 3: a t^2 + b t + c, its roots found without cancellation.
    const double a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
    if (a == 0) {
        if (b != 0) keep(-c / b);
        return n;
    }
    const double disc = b * b - 4 * a * c;
    if (disc < 0) return n;
    const double q = -0.5 * (b + std::copysign(std::sqrt(disc), b));
    keep(q / a);
    if (q != 0) keep(c / q);
    return n;
}

/// Grows `b` (x0, y0, x1, y1) by the points of a path's data: the ends of its lines and the
/// ends and turning points of its curves, which together hold them. False for what it does
/// not follow (arcs, whose flags may be run together, and anything it cannot read). `points`
/// reads a polyline's or polygon's points as the path "M" followed by them.
bool pathBounds(std::string_view data, bool points, std::array<float, 4>& b, bool& any) {
    auto add = [&](float x, float y) {
        if (!any) b = {x, y, x, y}, any = true;
        else b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    };
    // A curve from the current point through its control points (x1, y1), (x2, y2) (a cubic's
    // only) to (x3, y3).
    float cx = 0, cy = 0, sx = 0, sy = 0;
    auto curve = [&](bool cubic, float x1, float y1, float x2, float y2, float x3, float y3) {
        const double px[4] = {cx, x1, cubic ? x2 : x3, x3}, py[4] = {cy, y1, cubic ? y2 : y3, y3};
        // A coordinate whose control points lie between its ends stays between them: only
        // one that reaches beyond may turn beyond.
        auto reaches = [&](const double* c) {
            const double lo = std::min(c[0], c[3]), hi = std::max(c[0], c[3]);
            return c[1] < lo || c[1] > hi || c[2] < lo || c[2] > hi;
        };
        double ts[4];
        int n = reaches(px) ? turns(cubic, px[0], px[1], px[2], px[3], ts) : 0;
        if (reaches(py)) n += turns(cubic, py[0], py[1], py[2], py[3], ts + n);
        for (int k = 0; k < n; ++k) {
            const double t = ts[k], u = 1 - t;
            if (cubic)
                add(static_cast<float>(u * u * u * px[0] + 3 * u * u * t * px[1] + 3 * u * t * t * px[2] + t * t * t * px[3]),
                    static_cast<float>(u * u * u * py[0] + 3 * u * u * t * py[1] + 3 * u * t * t * py[2] + t * t * t * py[3]));
            else
                add(static_cast<float>(u * u * px[0] + 2 * u * t * px[1] + t * t * px[3]),
                    static_cast<float>(u * u * py[0] + 2 * u * t * py[1] + t * t * py[3]));
        }
        add(x3, y3);
    };
    data = cString(data);
    const char* p = data.data();
    const char* const e = p + data.size();
    char cmd = 0;
    // The last curve's kind ('q' or 'c', 0 after anything else) and its last control point, which
    // the smooth curves (t, s) mirror for their first.
    char lastCurve = 0;
    float lx = 0, ly = 0;
    auto separator = [](char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; };
    bool first = points;
    while (true) {
        if (first) {
            cmd = 'M';
            first = false;
        } else {
            while (p < e && separator(*p)) ++p;
            if (p == e) break;
            if (letter(*p)) cmd = *p++;
            else if (!cmd) return false;
        }
        const bool rel = cmd >= 'a' && cmd <= 'z';
        const char c = static_cast<char>(rel ? cmd : cmd - 'A' + 'a');
        float v[6];
        int n = 0;
        switch (c) {
        case 'z':
            cx = sx, cy = sy;
            lastCurve = 0;
            continue;
        case 'm': case 'l': case 't': n = 2; break;
        case 'h': case 'v': n = 1; break;
        case 's': case 'q': n = 4; break;
        case 'c': n = 6; break;
        default: return false; // arcs and anything unknown
        }
        for (int i = 0; i < n; ++i) {
            while (p < e && separator(*p)) ++p;
            if (!number(p, e, v[i])) return false;
        }
        char curveKind = 0;
        if (c == 'h') {
            cx = rel ? cx + v[0] : v[0];
            add(cx, cy);
        } else if (c == 'v') {
            cy = rel ? cy + v[0] : v[0];
            add(cx, cy);
        } else {
            const float ox = rel ? cx : 0, oy = rel ? cy : 0;
            float q[6];
            for (int i = 0; i < n; i += 2) q[i] = ox + v[i], q[i + 1] = oy + v[i + 1];
            // The mirrored control point of a smooth curve: the current point after a curve of
            // another kind or none.
            const bool mirrors = (c == 't' && lastCurve == 'q') || (c == 's' && lastCurve == 'c');
            const float mx = mirrors ? 2 * cx - lx : cx, my = mirrors ? 2 * cy - ly : cy;
            if (c == 'm' || c == 'l') add(q[0], q[1]);
            else if (c == 'q') curve(false, q[0], q[1], 0, 0, q[2], q[3]), lx = q[0], ly = q[1], curveKind = 'q';
            else if (c == 't') curve(false, mx, my, 0, 0, q[0], q[1]), lx = mx, ly = my, curveKind = 'q';
            else if (c == 'c') curve(true, q[0], q[1], q[2], q[3], q[4], q[5]), lx = q[2], ly = q[3], curveKind = 'c';
            else curve(true, mx, my, q[0], q[1], q[2], q[3]), lx = q[0], ly = q[1], curveKind = 'c';
            cx = q[n - 2], cy = q[n - 1];
            if (c == 'm') {
                sx = cx, sy = cy;
                cmd = rel ? 'l' : 'L'; // further pairs are lines
            }
        }
        lastCurve = curveKind;
    }
    return true;
}

float attr(const Tag& t, std::string_view name, float fallback) {
    const std::string_view* v = t.find(name);
    if (!v) return fallback;
    std::size_t taken = 0;
    const float f = readNumber(cString(*v), taken);
    return taken == 0 ? fallback : f;
}

/// An affine map x' = a x + c y + e, y' = b x + d y + f (the order of SVG's matrix()).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Affine then(const Affine& m) const { // this map, then m
        return {m.a * a + m.c * b, m.b * a + m.d * b, m.a * c + m.c * d, m.b * c + m.d * d, m.a * e + m.c * f + m.e, m.b * e + m.d * f + m.f};
    }
    Vec2 apply(float x, float y) const { return {a * x + c * y + e, b * x + d * y + f}; }
};

/// Reads a transform attribute (translate, rotate, scale and matrix, in any number); false
/// for anything else.
bool readTransform(std::string_view written, Affine& out) {
    written = cString(written);
    Affine m;
    const char* p = written.data();
    const char* const e = p + written.size();
    while (p < e) {
        while (p < e && (*p == ' ' || *p == ',')) ++p;
        if (p == e) break;
        const char* name = p;
        while (p < e && letter(*p)) ++p;
        const std::string_view fn(name, static_cast<std::size_t>(p - name));
        while (p < e && *p == ' ') ++p;
        if (p == e || *p != '(') return false;
        ++p;
        float v[6];
        int n = 0;
        while (p < e && *p != ')') {
            while (p < e && (*p == ' ' || *p == ',')) ++p;
            if (p < e && *p == ')') break;
            float x = 0;
            if (!number(p, e, x) || n == 6) return false;
            v[n++] = x;
        }
        if (p == e) return false;
        ++p;
        Affine step;
        if (fn == "translate" && (n == 1 || n == 2)) step.e = v[0], step.f = n == 2 ? v[1] : 0;
        else if (fn == "scale" && (n == 1 || n == 2)) step.a = v[0], step.d = n == 2 ? v[1] : v[0];
        else if (fn == "rotate" && (n == 1 || n == 3)) {
            const float r = v[0] * 3.14159265f / 180.0f, cs = std::cos(r), sn = std::sin(r);
            const Affine rot{cs, sn, -sn, cs, 0, 0};
            if (n == 3) step = Affine{1, 0, 0, 1, -v[1], -v[2]}.then(rot).then(Affine{1, 0, 0, 1, v[1], v[2]});
            else step = rot;
        } else if (fn == "matrix" && n == 6) step = {v[0], v[1], v[2], v[3], v[4], v[5]};
        else return false;
        // Written left to right, applied right to left: the last one acts first.
        m = step.then(m);
    }
    out = m;
    return true;
}

/// Follows the tags of a document to tell whether every shape surely stays within the frame
/// grown by `margin`, from what its markup says (its points, its transforms, its stroke's width
/// and joins): then none paints beyond it and nothing needs drawing to tell. Unsure whenever it
/// cannot be sure (a style sheet, an arc, a reference to something drawn elsewhere): the drawing
/// then tells.
class InsideCheck {
public:
    InsideCheck(const Frame& f, float margin)
        : x0_(f.minX - margin), y0_(f.minY - margin), x1_(f.minX + f.width + margin), y1_(f.minY + f.height + margin) {}
    bool sure() const { return sure_; }

    void tag(const Tag& t) {
        if (!sure_) return;
        if (root_) { // the <svg> element itself
            root_ = false;
            return;
        }
        if (t.closing) {
            if (isReferenceOnly(t.name)) --hidden_;
            else if (t.name == "g" && stack_.size() > 1) stack_.pop_back();
            return;
        }
        if (isReferenceOnly(t.name)) {
            if (!t.selfClosing) ++hidden_;
            return;
        }
        if (hidden_ > 0 || t.name == "stop" || t.name == "title" || t.name == "desc" || t.name == "metadata") return;
        if (t.find("style") || t.find("class") || t.find("stroke-miterlimit") || t.find("marker-start") || t.find("marker-mid") ||
            t.find("marker-end")) {
            sure_ = false;
            return;
        }
        Paint paint = stack_.back();
        if (const std::string_view* tr = t.find("transform")) {
            Affine own;
            if (!readTransform(*tr, own)) {
                sure_ = false;
                return;
            }
            paint.place = own.then(paint.place);
        }
        if (const std::string_view* s = t.find("stroke")) paint.stroke = *s != "none";
        paint.width = attr(t, "stroke-width", paint.width);
        if (const std::string_view* j = t.find("stroke-linejoin")) paint.roundJoins = *j == "round" || *j == "bevel";
        if (t.name == "g") {
            if (!t.selfClosing) stack_.push_back(paint);
            return;
        }
        if (!isShape(t.name)) {
            sure_ = false; // <use>, <image>, <text> and the like
            return;
        }
        std::array<float, 4> b{0, 0, 0, 0};
        bool any = false;
        float grow = paint.stroke ? paint.width * 0.5f : 0;
        if (t.name == "rect") {
            const float x = attr(t, "x", 0), y = attr(t, "y", 0);
            b = {x, y, x + attr(t, "width", 0), y + attr(t, "height", 0)}, any = true;
            grow *= 1.5f; // a mitred corner reaches out by half the width times the square root of two
        } else if (t.name == "circle" || t.name == "ellipse") {
            const float cx = attr(t, "cx", 0), cy = attr(t, "cy", 0);
            const float rx = t.name == "circle" ? attr(t, "r", 0) : attr(t, "rx", 0);
            const float ry = t.name == "circle" ? rx : attr(t, "ry", 0);
            b = {cx - rx, cy - ry, cx + rx, cy + ry}, any = true;
        } else if (t.name == "line") {
            b = {std::min(attr(t, "x1", 0), attr(t, "x2", 0)), std::min(attr(t, "y1", 0), attr(t, "y2", 0)),
                 std::max(attr(t, "x1", 0), attr(t, "x2", 0)), std::max(attr(t, "y1", 0), attr(t, "y2", 0))};
            any = true;
            if (!paint.roundJoins) grow *= 2; // square caps
        } else {
            const bool path = t.name == "path";
            const std::string_view* v = t.find(path ? "d" : "points");
            if (!pathBounds(v ? *v : std::string_view(), !path && v, b, any)) {
                sure_ = false;
                return;
            }
            // Mitred joins reach out up to the miter limit (4) times half the width.
            if (!paint.roundJoins) grow *= 4;
        }
        if (!any) return;
        // The box grown by the stroke, carried to the frame's space by the transforms: its
        // corners hold the shape.
        const float lx0 = b[0] - grow, ly0 = b[1] - grow, lx1 = b[2] + grow, ly1 = b[3] + grow;
        for (const Vec2 c : {paint.place.apply(lx0, ly0), paint.place.apply(lx1, ly0), paint.place.apply(lx0, ly1), paint.place.apply(lx1, ly1)})
            if (c.x < x0_ || c.y < y0_ || c.x > x1_ || c.y > y1_) sure_ = false;
    }

private:
    struct Paint {
        bool stroke = false;
        float width = 1;
        bool roundJoins = false;
        Affine place;
    };
    std::vector<Paint> stack_{Paint{}};
    bool sure_ = true, root_ = true;
    int hidden_ = 0;
    float x0_, y0_, x1_, y1_;
};

/// Gathers the gradients written in a form that the rasteriser draws as a flat colour and the
/// paints that name a gradient the document does not define.
class PaintCheck {
public:
    explicit PaintCheck(const std::string& file) : file_(file) {}

    void tag(const Tag& t) {
        if (t.closing) return;
        const bool linear = t.name == "linearGradient", radial = t.name == "radialGradient";
        if (linear || radial) {
            if (const std::string_view* id = t.find("id")) gradients_.emplace(*id);
            const std::string_view* units = t.find("gradientUnits");
            if (!units || *units == "objectBoundingBox") {
                static const char* const lin[] = {"x1", "y1", "x2", "y2"};
                static const char* const rad[] = {"cx", "cy", "r", "fx", "fy"};
                const char* const* names = linear ? lin : rad;
                const std::size_t count = linear ? 4 : 5;
                for (std::size_t i = 0; i < count; ++i) {
                    const std::string_view* v = t.find(names[i]);
                    if (!v) continue;
                    std::string_view s = *v;
                    while (!s.empty() && space(s.back())) s.remove_suffix(1);
                    if (!s.empty() && s.back() == '%') continue;
                    out_.push_back(file_ + ":" + std::to_string(t.line) + ": " + describe(t.name, t.find("id")) + " " + names[i] + "=\"" +
                                   std::string(*v) +
                                   "\" is a bare fraction of the bounding box, which draws as a flat colour: write it as a percentage or use "
                                   "gradientUnits=\"userSpaceOnUse\"");
                }
            }
        }
        for (const char* k : {"fill", "stroke", "style"})
            if (const std::string_view* v = t.find(k)) look(t.line, *v);
    }

    /// The lines, once every tag has been seen.
    std::vector<std::string> finish() {
        for (const auto& [line, id] : uses_)
            if (!gradients_.count(id))
                out_.push_back(file_ + ":" + std::to_string(line) + ": paints with url(#" + std::string(id) +
                               "), which is not a gradient of this picture");
        return std::move(out_);
    }

private:
    void look(int line, std::string_view v) {
        for (std::size_t p = v.find("url("); p != std::string_view::npos; p = v.find("url(", p + 4)) {
            std::size_t a = p + 4;
            while (a < v.size() && (space(v[a]) || v[a] == '\'' || v[a] == '"')) ++a;
            if (a >= v.size() || v[a] != '#') continue;
            std::size_t e = a + 1;
            while (e < v.size() && v[e] != ')' && v[e] != '\'' && v[e] != '"' && !space(v[e])) ++e;
            uses_.emplace_back(line, v.substr(a + 1, e - a - 1));
        }
    }

    const std::string& file_;
    std::vector<std::string> out_;
    std::set<std::string_view, std::less<>> gradients_;
    std::vector<std::pair<int, std::string_view>> uses_; // line, id
};

/// One line for each shape that paints beyond the frame by more than `tolerance`, found by
/// drawing: the whole drawing once, then, when something leaves, each shape alone.
std::vector<std::string> shapesLeaving(const std::string& text, const Frame& frame, const std::string& file, float tolerance) {
    const float reach = 100; // looked for up to a unit beyond
    std::vector<std::string> out;
    auto any = [](const std::array<float, 4>& b) { return b[0] > 0 || b[1] > 0 || b[2] > 0 || b[3] > 0; };
    const auto all = beyond(text, frame, tolerance, reach);
    if (!any(all)) return out;
    unsigned sides = 0;
    for (unsigned k = 0; k < 4; ++k)
        if (all[k] > 0) sides |= 1u << k;
    // Something leaves: draw the shapes one at a time, each in a document without the
    // others, to say which.
    struct Shape {
        std::string_view name;
        std::string_view id;
        bool hasId = false;
        int line = 1;
        std::size_t begin = 0;
        std::size_t end = 0; ///< past the element, its content and end tag included
    };
    std::vector<Shape> shapes;
    int hidden = 0, open = 0;
    scan(text, file, [&](const Tag& t) {
        if (open > 0) {
            // Inside a shape element written with an end tag.
            if (t.name == shapes.back().name && !t.selfClosing) open += t.closing ? -1 : 1;
            if (open == 0) shapes.back().end = t.end;
            return;
        }
        if (isReferenceOnly(t.name) && !t.selfClosing) hidden += t.closing ? -1 : 1;
        else if (!t.closing && hidden == 0 && isShape(t.name)) {
            const std::string_view* id = t.find("id");
            shapes.push_back({t.name, id ? *id : std::string_view(), id != nullptr, t.line, t.begin, t.end});
            if (!t.selfClosing) open = 1;
        }
    });
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        std::string doc;
        std::size_t from = 0;
        for (std::size_t m = 0; m < shapes.size(); ++m) {
            if (m == k) continue;
            doc.append(text, from, shapes[m].begin - from);
            from = shapes[m].end;
        }
        doc.append(text, from, std::string::npos);
        // Shapes come after the root tag, so the frame still says where that is.
        const auto b = beyond(doc, frame, tolerance, reach, sides);
        if (!any(b)) continue;
        static const char* const names[] = {"left", "top", "right", "bottom"};
        std::string where;
        float most = 0;
        for (int s = 0; s < 4; ++s)
            if (b[static_cast<std::size_t>(s)] > 0) {
                where += std::string(where.empty() ? "" : ", ") + names[s];
                most = std::max(most, b[static_cast<std::size_t>(s)]);
            }
        char how[48];
        if (most >= tolerance + reach) std::snprintf(how, sizeof how, "a unit or more");
        else std::snprintf(how, sizeof how, "%.2f units", most / 100.0f);
        out.push_back(file + ":" + std::to_string(shapes[k].line) + ": " + describe(shapes[k].name, shapes[k].hasId ? &shapes[k].id : nullptr) +
                      " leaves its canvas (" + how + " beyond the " + where + ")");
    }
    if (out.empty()) out.push_back(file + ": shapes leave the canvas");
    return out;
}

} // namespace

std::vector<std::string> problems(const std::string& text, const Frame& frame, const std::string& file) {
    const float tolerance = 2.5f; // a fortieth of a unit
    // One pass for what the markup tells; most pictures say by it alone that they keep within
    // the frame.
    InsideCheck inside(frame, tolerance);
    PaintCheck paints(file);
    scan(text, file, [&](const Tag& t) {
        inside.tag(t);
        paints.tag(t);
    });
    std::vector<std::string> out;
    if (!inside.sure()) out = shapesLeaving(text, frame, file, tolerance);
    for (std::string& p : paints.finish()) out.push_back(std::move(p));
    return out;
}

} // namespace Quarn::Engine::Svg
