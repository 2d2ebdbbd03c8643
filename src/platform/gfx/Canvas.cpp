#include "platform/gfx/Canvas.h"

#include "platform/Runtime.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/gfx/Animator.h"
#include "platform/gfx/Effects.h"
#include "platform/gfx/Gui.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/SoftBlit.h"
#include "platform/gfx/Text.h"
#include "platform/gfx/View.h"
#include "platform/gfx/Widgets.h"
#include "platform/physics/Physics.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Quarn::Engine {
namespace {

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

/// Multiplies the texture's colour and opacity by `c` for the copies that follow.
void tintTexture(SDL_Texture* tex, Color c) {
    SDL_SetTextureColorMod(tex, byte(c.r), byte(c.g), byte(c.b));
    SDL_SetTextureAlphaMod(tex, byte(c.a));
}

/// Whether `r` is SDL's desktop OpenGL renderer.
bool isOpenGl(SDL_Renderer* r) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(r, &info) == 0 && info.name && std::strcmp(info.name, "opengl") == 0;
}

/// Gives a texture of SDL's OpenGL renderer storage in blue-green-red-alpha order, with these
/// pixels (none: left undefined, for a target). SDL asks for sized RGBA8 storage, which Mesa keeps
/// red first; its software rasteriser copies rectangles on a fast path only from and into
/// textures kept in the screen's order. Unsized RGBA storage given BGRA pixels keeps them as they
/// come, on any driver the same texels.
bool storeAsBgra(SDL_Texture* t, const void* argb, int pitch, int w, int h) {
    using TexImage = void (*)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*);
    using PixelStore = void (*)(unsigned, int);
    static const auto texImage = reinterpret_cast<TexImage>(SDL_GL_GetProcAddress("glTexImage2D"));
    static const auto pixelStore = reinterpret_cast<PixelStore>(SDL_GL_GetProcAddress("glPixelStorei"));
    if (!texImage || !pixelStore || pitch % 4 != 0 || SDL_GL_BindTexture(t, nullptr, nullptr) != 0) return false;
    pixelStore(0x0CF5 /* GL_UNPACK_ALIGNMENT */, 4);
    pixelStore(0x0CF2 /* GL_UNPACK_ROW_LENGTH */, pitch / 4);
    texImage(0x0DE1 /* GL_TEXTURE_2D */, 0, 0x1908 /* GL_RGBA */, w, h, 0, 0x80E1 /* GL_BGRA */, 0x8367 /* GL_UNSIGNED_INT_8_8_8_8_REV */, argb);
    pixelStore(0x0CF2, 0);
    SDL_GL_UnbindTexture(t);
    return true;
}

/// A texture of 32-bit ARGB pixels (`pitch` bytes a row), blended and smoothly scaled.
SdlTexture textureFromArgb(SDL_Renderer* r, const void* argb, int pitch, int w, int h) {
    SdlTexture t(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h));
    if (!t) return nullptr;
    if (!(isOpenGl(r) && storeAsBgra(t.get(), argb, pitch, w, h)) && SDL_UpdateTexture(t.get(), nullptr, argb, pitch) != 0) return nullptr;
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
    return t;
}

SdlTexture textureFromRgba(SDL_Renderer* r, const std::uint8_t* rgba, int w, int h) {
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba, w * 4, SDL_PIXELFORMAT_ARGB8888, argb.data(), w * 4) != 0) return nullptr;
    return textureFromArgb(r, argb.data(), w * 4, w, h);
}


} // namespace

/// Things of the world in drawing order.
struct WorldItem {
    float z;
    int order;
    std::size_t seq;
    SpriteRenderer* sprite;
    const ParticleEmitter* emitter;
};

namespace {
Vec2 gCameraShift{0, 0};
} // namespace

void DrawView::setCameraShift(Vec2 shift) { gCameraShift = shift; }
Vec2 DrawView::cameraShift() { return gCameraShift; }

Vec2 DrawView::bodyOffset(const SceneObject& o) {
    if (!Runtime::exists()) return {0, 0};
    for (const SceneObject* a = &o; a; a = a->parent())
        if (const auto* rb = a->getComponent<Rigidbody2D>()) return rb->drawOffset(Runtime::instance().stepFraction());
    return {0, 0};
}

CameraView CameraView::of(const Scene& s) {
    CameraView v;
    const Data& set = s.settings();
    if (set.isObject()) {
        if (const Data* h = set.find("cameraHeight"); h && h->isNumber() && h->asNumber() > 0) v.height = static_cast<float>(h->asNumber());
        if (const Data* b = set.find("background")) {
            // A bad colour leaves the default background.
            NoRefsContext ctx("scene settings");
            try {
                FieldCodec<Color>::read(v.background, *b, ctx, DataPath("scene " + s.name() + " settings").member("background"));
            } catch (const DataError&) {
            }
        }
    }
    if (SceneObject* cam = s.findWithTag("MainCamera")) {
        // Where the camera glides between physics steps, and the shake of heavy hits.
        const Vec2 shift = DrawView::cameraShift() + Effects::shakeOffset();
        v.centre = {cam->position().x + shift.x, cam->position().y + shift.y};
    }
    return v;
}

namespace {
/// What the world shows, in drawing order: the sprites with pictures and the particle emitters.
std::vector<WorldItem> worldItems(const Scene& s) {
    std::vector<WorldItem> items;
    items.reserve(256);
    std::size_t seq = 0;
    // An object made during this frame is drawn from the next, once its components have
    // started and set it up (a parallax piece takes its size and place in its start).
    auto setUp = [](const SceneObject& o) {
        for (const SceneObject* a = &o; a; a = a->parent())
            for (auto& c : a->components())
                if (c->enabled && !c->started() && !c->destroyPending()) return false;
        return true;
    };
    for (auto& o : s.objects()) {
        if (!o->activeInHierarchy() || o->destroyPending()) continue;
        bool checked = false, ready = true;
        for (auto& c : o->components()) {
            if (!c->enabled || c->destroyPending()) continue;
            if (auto* sr = dynamic_cast<SpriteRenderer*>(c.get()))
                if (!sr->picture.empty() && !checked) {
                    checked = true;
                    ready = setUp(*o);
                }
            if (!ready) break;
            if (auto* sr = dynamic_cast<SpriteRenderer*>(c.get()))
                if (!sr->picture.empty()) items.push_back({o->position().z, sr->order, seq++, sr, nullptr});
        }
    }
    for (const ParticleEmitter* e : ParticleEmitter::all()) {
        if (!e || e->destroyPending() || !e->objectPtr() || e->object().scene() != &s) continue;
        if (!e->enabled || !e->object().activeInHierarchy() || e->particles().empty()) continue;
        items.push_back({e->object().position().z, 0, seq++, nullptr, e});
    }
    std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.z != b.z) return a.z > b.z; // farther first
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });

    return items;
}

/// A running digest of what a frame shows (FNV-1a over the values' bytes).
class Digest {
public:
    template <typename T>
    void add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    void add(const std::string& t) {
        add(t.size());
        bytes(t.data(), t.size());
    }
    std::uint64_t value() const { return h_; }

private:
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 1099511628211ull;
    }
    std::uint64_t h_ = 14695981039346656037ull;
};

} // namespace

std::size_t Canvas::TextKeyHash::operator()(const TextKey& k) const {
    return std::hash<std::string>()(k.text) ^ (static_cast<std::size_t>(k.size) * 2654435761u) ^ (k.bold ? 0x9e3779b9u : 0u) ^
           (static_cast<std::size_t>(k.rgb) << 7);
}

struct Canvas::SoftEntry {
    SoftImage img;
    float pivotX = 0, pivotY = 0; ///< turned images: where the pivot is
    long long lastUsed = 0;
};

namespace {
/// The parts of a tile's own pixels (w x h from (g, g) of the image) that are not all clear,
/// in blocks of 32 pixels joined along each row of blocks, each reaching one pixel into the
/// clear blocks beside it (so that a scaled copy blends into them as the whole tile's would).
std::vector<SDL_Rect> paintedParts(const PictureImage& img, int g, int w, int h) {
    constexpr int kBlock = 32;
    std::vector<SDL_Rect> out;
    const int cols = (w + kBlock - 1) / kBlock, rows = (h + kBlock - 1) / kBlock;
    std::vector<char> painted(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 0);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = img.rgba.data() + (static_cast<std::size_t>(y + g) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(g)) * 4;
        for (int x = 0; x < w; ++x)
            if (row[x * 4 + 3] != 0) painted[static_cast<std::size_t>(y / kBlock) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(x / kBlock)] = 1;
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols;) {
            if (!painted[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c)]) {
                ++c;
                continue;
            }
            int e = c;
            while (e < cols && painted[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(e)]) ++e;
            // Up or down only where the blocks there are all clear: painted rows of blocks meet
            // edge to edge, never drawn twice.
            auto clearRow = [&](int rr) {
                if (rr < 0 || rr >= rows) return true;
                for (int k = c; k < e; ++k)
                    if (painted[static_cast<std::size_t>(rr) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(k)]) return false;
                return true;
            };
            const int x0 = std::max(0, c * kBlock - 1), x1 = std::min(w, e * kBlock + 1);
            const int y0 = std::max(0, r * kBlock - (clearRow(r - 1) ? 1 : 0)), y1 = std::min(h, (r + 1) * kBlock + (clearRow(r + 1) ? 1 : 0));
            out.push_back({x0, y0, x1 - x0, y1 - y0});
            c = e;
        }
    return out;
}

/// Large pictures are made and kept in squares of this many pixels, so that only the
/// parts on the screen take memory.
constexpr int kTile = 254; // with a pixel of gutter around, 256: textures of whole 64-pixel blocks waste nothing
/// Tiles and sizes not drawn for this many frames are let go.
constexpr long long kKeepFrames = 20;
/// What a window's frame may spend making tiles; the rest wait for the next frames,
/// shown meanwhile from the picture's proxy.
constexpr double kFrameBudgetMs = 6.0;
/// A picture of more pixels than this on the screen is large: a window makes large pictures
/// smaller than shown (then scales them up as it draws them) when the parts of them on the
/// screen would take more than kLargeBudget bytes at the shown size, so that a large
/// window's pictures take no more memory than a small one's.
constexpr double kLargePixels = 256.0 * 256.0;
constexpr double kLargeBudget = 2.5 * 1024 * 1024;
/// The proxy's longest side and most pixels a unit.
constexpr float kProxySide = 128, kProxyDensity = 16;

// A stand-in's pixels: at most kProxyDensity a unit and kProxySide on its longer side.
std::pair<int, int> proxyPixels(const PictureDef& def) {
    const float k = std::min(kProxyDensity, kProxySide / std::max(def.size.x, def.size.y));
    return {std::max(1, static_cast<int>(std::lround(def.size.x * k))), std::max(1, static_cast<int>(std::lround(def.size.y * k)))};
}

/// A frozen frame that would come out the same is drawn again after this many milliseconds.
constexpr Uint64 kKeptFrameMs = 2000;
} // namespace

struct Canvas::Tile {
    enum class State : std::uint8_t { Missing, Clear, Solid, Pixels } state = State::Missing;
    Color solid{0, 0, 0, 0};
    bool opaque = false;        ///< every pixel opaque: drawn without blending (when untinted)
    /// Textures: the parts of the tile (its own pixels, from its top-left) that hold anything,
    /// in blocks joined along their rows; copied part by part, the clear rest left unfilled.
    std::vector<SDL_Rect> parts;
    SdlTexture tex;             ///< windows
    SoftImage img;              ///< headless
    std::size_t bytes = 0;
    long long lastUsed = 0;
};

struct Canvas::Sized {
    std::string name;
    int w = 0, h = 0, tile = kTile, cols = 1, rows = 1;
    int gutter = 0; ///< pixels of the neighbours around each tile, so that tiles drawn scaled join smoothly
    std::vector<Tile> tiles;
    long long lastUsed = 0;
    int tileW(int c) const { return std::min(tile, w - c * tile); }
    int tileH(int r) const { return std::min(tile, h - r * tile); }
};

struct Canvas::Proxy {
    SdlTexture tex;
    int w = 0, h = 0;
    long long lastUsed = 0;
};

Canvas::Canvas(SDL_Renderer* r, SDL_Surface* direct) : r_(r), direct_(direct) {
    if (direct_ && (direct_->format->format != SDL_PIXELFORMAT_ARGB8888 && direct_->format->format != SDL_PIXELFORMAT_RGB888))
        direct_ = nullptr; // only 32-bit xRGB surfaces are written directly
    // A soft white disc for particles.
    const SoftImage disc = softDisc(32);
    std::vector<std::uint8_t> px(disc.px.size() * 4, 255);
    for (std::size_t i = 0; i < disc.px.size(); ++i) px[i * 4 + 3] = static_cast<std::uint8_t>(disc.px[i] >> 24);
    white_ = textureFromRgba(r_, px.data(), disc.w, disc.h);
}

Canvas::Canvas(SDL_Renderer* r, SDL_Window* window) : Canvas(r, static_cast<SDL_Surface*>(nullptr)) {
    window_ = window;
    takeWindowSurface();
}

Canvas::~Canvas() = default;

void Canvas::takeWindowSurface() {
    if (!window_) return;
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888 && s->format->format != SDL_PIXELFORMAT_RGB888) s = nullptr;
    if ((s != nullptr) != (direct_ != nullptr)) {
        // Between drawing directly and through the renderer the pictures are kept differently.
        for (auto& [k, sz] : sized_)
            for (Tile& t : sz->tiles) freeTile(t);
        sized_.clear();
        proxies_.clear();
        soft_.clear();
        softBytes_ = 0;
        if (!s) Log::write("Window: drawing through the renderer (the window's surface is not 32-bit xRGB)");
    }
    direct_ = s;
}

void Canvas::freeTile(Tile& t) {
    t.tex.reset();
    t.img = SoftImage();
    pictureBytes_ -= t.bytes;
    t.bytes = 0;
    t.state = Tile::State::Missing;
}

void Canvas::dropStalePictures() {
    // A picture defined again: everything drawn from the old descriptions goes.
    if (pictureGeneration_ == Pictures::generation()) return;
    for (auto& [k, s] : sized_)
        for (Tile& t : s->tiles) freeTile(t);
    sized_.clear();
    proxies_.clear();
    soft_.clear();
    softBytes_ = 0;
    pictureGeneration_ = Pictures::generation();
}

Canvas::Sized* Canvas::sized(const std::string& name, int w, int h, bool whole, int tile) {
    std::string key = name;
    key += whole ? '\x02' : '\x01';
    key += std::to_string(w);
    key += 'x';
    key += std::to_string(h);
    auto it = sized_.find(key);
    if (it == sized_.end()) {
        if (!Pictures::find(name)) return nullptr;
        auto s = std::make_unique<Sized>();
        s->name = name;
        s->w = w;
        s->h = h;
        s->tile = whole ? std::max(w, h) : tile;
        s->gutter = whole || direct_ ? 0 : 1;
        s->cols = (w + s->tile - 1) / s->tile;
        s->rows = (h + s->tile - 1) / s->tile;
        s->tiles.resize(static_cast<std::size_t>(s->cols) * static_cast<std::size_t>(s->rows));
        it = sized_.emplace(std::move(key), std::move(s)).first;
    }
    it->second->lastUsed = frame_;
    return it->second.get();
}

bool Canvas::mayRasterise() const { return !budgeted() || unlimited_ > 0 || budgetMs_ > 0; }

void Canvas::spend(std::uint64_t since) {
    budgetMs_ -= 1000.0 * static_cast<double>(SDL_GetPerformanceCounter() - since) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool Canvas::makeTile(Sized& s, std::size_t index, bool texture) {
    const PictureDef* def = Pictures::find(s.name);
    if (!def) return false;
    const std::uint64_t started = SDL_GetPerformanceCounter();
    Tile& t = s.tiles[index];
    const int c = static_cast<int>(index) % s.cols, r = static_cast<int>(index) / s.cols;
    const int tw = s.tileW(c), th = s.tileH(r), g = s.gutter;
    PictureImage img = rasterisePart(*def, s.w, s.h, c * s.tile - g, r * s.tile - g, tw + 2 * g, th + 2 * g);
    t.lastUsed = frame_;
    if (!texture) {
        // A tile of one colour (clear, or inside a large shape) needs no pixels.
        const std::size_t n = static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height);
        const std::uint8_t* p = img.rgba.data();
        bool clear = true, same = true;
        for (std::size_t i = 0; i < n && (clear || same); ++i) {
            clear = clear && p[i * 4 + 3] == 0;
            same = same && std::memcmp(p + i * 4, p, 4) == 0;
        }
        if (clear || same) {
            t.state = clear ? Tile::State::Clear : Tile::State::Solid;
            t.solid = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, clear ? 0.0f : p[3] / 255.0f};
            if (budgeted()) spend(started);
            return true;
        }
    }
    if (direct_ && !texture) {
        t.img = SoftImage::from(img);
        t.bytes = t.img.px.size() * 4;
    } else {
        t.tex = textureFromRgba(r_, img.rgba.data(), img.width, img.height);
        if (!t.tex) Log::write("Picture " + s.name + ": cannot make a texture: " + SDL_GetError());
        // An opaque tile (a sky, the inside of the ground) is copied without blending: on a
        // renderer that fills on the CPU, blending reads every pixel under it as well.
        t.parts = paintedParts(img, g, tw, th);
        // The gutter is left out: only the tile's own pixels are drawn.
        t.opaque = tw > 0 && th > 0;
        for (int y = g; y < g + th && t.opaque; ++y)
            for (int x = g; x < g + tw && t.opaque; ++x)
                t.opaque = img.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4 + 3] == 255;
        t.bytes = t.tex ? img.rgba.size() : 0;
    }
    t.state = Tile::State::Pixels;
    pictureBytes_ += t.bytes;
    if (budgeted()) spend(started);
    return true;
}

const Canvas::Proxy* Canvas::proxy(const std::string& name) {
    auto it = proxies_.find(name);
    if (it != proxies_.end()) {
        it->second->lastUsed = frame_;
        return it->second.get();
    }
    const PictureDef* def = Pictures::find(name);
    if (!def) return nullptr;
    auto p = std::make_unique<Proxy>();
    std::tie(p->w, p->h) = proxyPixels(*def);
    const PictureImage img = rasteriseAt(*def, p->w, p->h);
    p->tex = textureFromRgba(r_, img.rgba.data(), p->w, p->h);
    p->lastUsed = frame_;
    return proxies_.emplace(name, std::move(p)).first->second.get();
}

SDL_Texture* Canvas::wholeTexture(const std::string& name, int w, int h) {
    // Very large ones are made smaller and scaled up by the renderer.
    const double most = 4096.0 * 4096.0;
    if (static_cast<double>(w) * h > most) {
        const double k = std::sqrt(most / (static_cast<double>(w) * h));
        w = std::max(1, static_cast<int>(w * k));
        h = std::max(1, static_cast<int>(h * k));
    }
    Sized* s = sized(name, std::clamp(w, 1, 8192), std::clamp(h, 1, 8192), true, 0);
    if (!s) return nullptr;
    Tile& t = s->tiles[0];
    if (t.state == Tile::State::Missing) makeTile(*s, 0, true); // small, or turned: made at once
    t.lastUsed = frame_;
    return t.tex.get();
}

const Canvas::SoftEntry* Canvas::softPicture(const std::string& name, int w, int h) {
    std::string key = name;
    key += '\x01';
    key += std::to_string(w);
    key += 'x';
    key += std::to_string(h);
    auto it = soft_.find(key);
    if (it != soft_.end()) {
        it->second->lastUsed = frame_;
        return it->second.get();
    }
    const PictureDef* def = Pictures::find(name);
    if (!def) return nullptr;
    auto e = std::make_unique<SoftEntry>();
    e->img = SoftImage::from(rasteriseAt(*def, w, h));
    e->lastUsed = frame_;
    softBytes_ += e->img.px.size() * 4;
    return soft_.emplace(std::move(key), std::move(e)).first->second.get();
}

const Canvas::SoftEntry* Canvas::softTurned(const std::string& name, int w, int h, int halfDegrees, bool flipX, bool flipY,
                                             float pivotX, float pivotY) {
    std::string key = name;
    key += '\x03';
    key += std::to_string(w) + 'x' + std::to_string(h) + '@' + std::to_string(halfDegrees) + (flipX ? "X" : "") + (flipY ? "Y" : "");
    auto it = soft_.find(key);
    if (it != soft_.end()) {
        it->second->lastUsed = frame_;
        return it->second.get();
    }
    const SoftEntry* straight = softPicture(name, w, h);
    if (!straight) return nullptr;
    auto e = std::make_unique<SoftEntry>();
    e->img = softTurn(straight->img, pivotX, pivotY, static_cast<float>(halfDegrees) / 2, flipX, flipY, e->pivotX, e->pivotY);
    e->lastUsed = frame_;
    softBytes_ += e->img.px.size() * 4;
    return soft_.emplace(std::move(key), std::move(e)).first->second.get();
}

const Canvas::SoftEntry* Canvas::softProxy(const std::string& name) {
    const std::string key = "\x04" + name;
    auto it = soft_.find(key);
    if (it != soft_.end()) {
        it->second->lastUsed = frame_;
        return it->second.get();
    }
    const PictureDef* def = Pictures::find(name);
    if (!def) return nullptr;
    const auto [w, h] = proxyPixels(*def);
    auto e = std::make_unique<SoftEntry>();
    e->img = SoftImage::from(rasteriseAt(*def, w, h));
    e->lastUsed = frame_;
    softBytes_ += e->img.px.size() * 4;
    return soft_.emplace(key, std::move(e)).first->second.get();
}

const Canvas::SoftEntry* Canvas::softDiscOf(int size) {
    const std::string key = "\x02disc" + std::to_string(size);
    auto it = soft_.find(key);
    if (it != soft_.end()) {
        it->second->lastUsed = frame_;
        return it->second.get();
    }
    auto e = std::make_unique<SoftEntry>();
    e->img = softDisc(size);
    e->lastUsed = frame_;
    softBytes_ += e->img.px.size() * 4;
    return soft_.emplace(key, std::move(e)).first->second.get();
}

const Canvas::TextEntry* Canvas::textTexture(const std::string& text, int size, bool bold, Color c) {
    const std::uint32_t rgb = static_cast<std::uint32_t>(byte(c.r)) << 16 | static_cast<std::uint32_t>(byte(c.g)) << 8 | byte(c.b);
    TextKey key{text, size, bold, rgb};
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TextEntry e;
    e.lastUsed = frame_;
    if (TTF_Font* font = Fonts::get(size, bold)) {
        // The colour goes into the texture: colour modulation is a slow path of the software renderer.
        if (const SdlSurface s{TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{byte(c.r), byte(c.g), byte(c.b), 255})}) {
            if (s->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_LockSurface(s.get()) == 0) {
                e.tex = textureFromArgb(r_, s->pixels, s->pitch, s->w, s->h);
                SDL_UnlockSurface(s.get());
            } else {
                e.tex.reset(SDL_CreateTextureFromSurface(r_, s.get()));
                if (e.tex) {
                    SDL_SetTextureBlendMode(e.tex.get(), SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(e.tex.get(), SDL_ScaleModeLinear);
                }
            }
            e.w = s->w;
            e.h = s->h;
        }
    }
    return &texts_.emplace(std::move(key), std::move(e)).first->second;
}

void Canvas::preload(const Scene& s) {
    // The first frame of a scene draws every picture it shows at its size; what the
    // scene before showed goes after that frame.
    unlimited_ = 2;
    releaseAll_ = true;
    (void)s;
}

std::uint64_t Canvas::frameDigest(const CameraView& cam, const std::vector<WorldItem>& items, const std::vector<GuiCommand>& cmds, int w,
                                  int h) const {
    Digest d;
    d.add(w), d.add(h), d.add(cam.centre), d.add(cam.height), d.add(cam.background);
    d.add(Pictures::generation());
    for (const WorldItem& it : items) {
        if (it.emitter) {
            for (const auto& p : it.emitter->particles()) d.add(p.pos), d.add(p.size), d.add(p.color);
            continue;
        }
        const SpriteRenderer& sr = *it.sprite;
        const SceneObject& o = sr.object();
        d.add(sr.picture.name), d.add(o.position()), d.add(o.rotation()), d.add(o.lossyScale()), d.add(DrawView::bodyOffset(o));
        d.add(sr.flipX), d.add(sr.tint), d.add(Effects::flashOf(sr));
    }
    for (const Effects::Spark& p : Effects::sparks()) d.add(p.pos), d.add(p.size), d.add(p.color);
    for (const GuiCommand& c : cmds) {
        d.add(c.kind), d.add(c.rect), d.add(c.color), d.add(c.radius), d.add(c.border), d.add(c.borderWidth), d.add(c.shadow);
        d.add(c.backing), d.add(c.text), d.add(c.picture.name), d.add(c.alignment), d.add(c.fontSize), d.add(c.bold), d.add(c.fit);
    }
    if (PhysicsModule* pm = PhysicsModule::current()) d.add(pm->debugDraw);
    return d.value();
}

void Canvas::drawFrame(const GuiModule& gui) {
    drew_ = true;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    if (!Runtime::exists()) {
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderClear(r_);
        return;
    }
    if (w != lastWidth_ || h != lastHeight_) {
        // A new size: every picture is made again at it; the old sizes go after this frame.
        if (lastWidth_ != 0) releaseAll_ = true;
        lastWidth_ = w;
        lastHeight_ = h;
    }
    const Scene& s = Runtime::instance().activeScene();
    const CameraView cam = CameraView::of(s);
    const std::vector<WorldItem> items = worldItems(s);
    if (keepsFrames_) {
        // A frozen scene whose frame would come out as the last one shown is not drawn again
        // (a low rate apart, in case the window lost what it showed unseen).
        const std::uint64_t digest = frameDigest(cam, items, gui.overlayCommands(), w, h);
        const Uint64 now = SDL_GetTicks64();
        if (Time::timeScale() == 0 && !redrawNext_ && lastComplete_ && digest == lastDigest_ && now - lastDrawnMs_ < kKeptFrameMs) {
            drew_ = false;
            return;
        }
        lastDigest_ = digest;
        lastDrawnMs_ = now;
        redrawNext_ = false;
    }
    ++frame_;
    complete_ = unlimited_ == 0;
    budgetMs_ = kFrameBudgetMs;
    takeWindowSurface();
    dropStalePictures();
    if (direct_) {
        // The world goes straight into the surface; the GUI after it through the renderer.
        SDL_RenderFlush(r_);
        SoftTarget t{static_cast<std::uint32_t*>(direct_->pixels), direct_->w, direct_->h, direct_->pitch / 4};
        softClear(t, cam.background);
    }
    std::size_t far = 0;
    if (!direct_) {
        chooseQuality(shownDemand(items, cam, w, h));
        far = halfFar_ ? farRun(items, cam, h) : 0;
        if (far > 0 && farTarget(w, h)) {
            // The far layers at half size, scaled up once over the whole screen (under the rest).
            SDL_SetRenderTarget(r_, farTex_.get());
            SDL_SetRenderDrawColor(r_, byte(cam.background.r), byte(cam.background.g), byte(cam.background.b), 255);
            SDL_RenderClear(r_);
            drawWorld(s, cam, farW_, farH_, {items.data(), far}, static_cast<float>(farH_) / static_cast<float>(h), false);
            SDL_SetRenderTarget(r_, nullptr);
            SDL_RenderCopy(r_, farTex_.get(), nullptr, nullptr);
        } else {
            far = 0;
            SDL_SetRenderDrawColor(r_, byte(cam.background.r), byte(cam.background.g), byte(cam.background.b), 255);
            SDL_RenderClear(r_);
        }
    }
    farDrawn_ = far;
    drawWorld(s, cam, w, h, {items.data() + far, items.size() - far}, 1, true);
    drawOverlay(gui.overlayCommands());
    if (unlimited_ > 0) --unlimited_;
    lastComplete_ = complete_;
    releaseUnused();

}

void Canvas::releaseUnused() {
    // Texts and pictures not drawn for a while go; after a new scene or size, at once.
    std::erase_if(texts_, [&](auto& kv) { return frame_ - kv.second.lastUsed >= 120; });
    std::erase_if(rounds_, [&](auto& kv) { return frame_ - kv.second.lastUsed >= 120; });
    const bool crowded = pictureBytes_ > (std::size_t(384) << 20);
    if (releaseAll_ || crowded || frame_ % 30 == 0) {
        const long long keep = releaseAll_ || crowded ? 1 : kKeepFrames;
        std::erase_if(sized_, [&](auto& kv) {
            Sized& sz = *kv.second;
            const bool gone = frame_ - sz.lastUsed >= keep;
            for (Tile& t : sz.tiles)
                if (t.state != Tile::State::Missing && (gone || frame_ - t.lastUsed >= keep)) freeTile(t);
            return gone;
        });
        std::erase_if(proxies_, [&](auto& kv) { return frame_ - kv.second->lastUsed >= (releaseAll_ ? 1 : 6 * kKeepFrames); });
    }
    releaseAll_ = false;
    if (frame_ % 60 == 0 || softBytes_ > (std::size_t(512) << 20)) {
        const long long keep = softBytes_ > (std::size_t(512) << 20) ? 2 : 120;
        std::erase_if(soft_, [&](auto& kv) {
            if (frame_ - kv.second->lastUsed < keep) return false;
            softBytes_ -= kv.second->img.px.size() * 4;
            return true;
        });
    }
}

void Canvas::chooseQuality(double demand) {
    // In steps of a quarter of a halving; a step finer only once the demand has fallen two
    // steps, so that scrolling does not make pictures again and again.
    const double q = demand > kLargeBudget ? std::sqrt(kLargeBudget / demand) : 1.0;
    const int want = q >= 1 ? 0 : static_cast<int>(std::ceil(-4.0 * std::log2(q) - 1e-9));
    int step = qualityStep_;
    if (want > step) step = want;
    else if (want <= step - 2) step = step - 1;
    if (step == qualityStep_) return;
    qualityStep_ = step;
    quality_ = static_cast<float>(std::pow(2.0, -step / 4.0));
    releaseAll_ = true; // the sizes made before go after this frame
}

void Canvas::drawTiled(const std::string& name, int w, int h, SDL_FRect at, bool flipX, bool flipY, Color tint, int screenW, int screenH,
                       Color flash) {
    Sized* s = sized(name, w, h, false, kTile);
    if (!s) return;
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    const float kx = at.w / static_cast<float>(w), ky = at.h / static_cast<float>(h); // 1 unless drawn scaled
    SoftTarget target;
    if (direct_) target = {static_cast<std::uint32_t*>(direct_->pixels), direct_->w, direct_->h, direct_->pitch / 4};
    // Only the tiles that can be on the screen.
    auto span = [&](float origin, float k, int size, int screen, bool mirrored, int count, int& first, int& last) {
        // Picture pixels [p0, p1) that land within the screen.
        float p0 = -origin / k, p1 = (static_cast<float>(screen) - origin) / k;
        if (mirrored) {
            const float q0 = static_cast<float>(size) - p1, q1 = static_cast<float>(size) - p0;
            p0 = q0, p1 = q1;
        }
        first = std::max(0, static_cast<int>(std::floor(p0)) / s->tile - 1);
        last = std::min(count - 1, static_cast<int>(std::ceil(std::min(p1, 1e8f))) / s->tile + 1);
    };
    int c0, c1, r0, r1;
    span(at.x, kx, w, screenW, flipX, s->cols, c0, c1);
    span(at.y, ky, h, screenH, flipY, s->rows, r0, r1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const int tw = s->tileW(c), th = s->tileH(r);
            // The tile's place on the screen (mirrored within the picture as asked).
            const int px = flipX ? w - c * s->tile - tw : c * s->tile, py = flipY ? h - r * s->tile - th : r * s->tile;
            const SDL_FRect dst{at.x + static_cast<float>(px) * kx, at.y + static_cast<float>(py) * ky, static_cast<float>(tw) * kx,
                                static_cast<float>(th) * ky};
            if (dst.x >= static_cast<float>(screenW) || dst.x + dst.w <= 0 || dst.y >= static_cast<float>(screenH) || dst.y + dst.h <= 0) continue;
            const std::size_t index = static_cast<std::size_t>(r) * static_cast<std::size_t>(s->cols) + static_cast<std::size_t>(c);
            Tile& t = s->tiles[index];
            t.lastUsed = frame_;
            if (t.state == Tile::State::Missing && mayRasterise()) makeTile(*s, index, false);
            switch (t.state) {
            case Tile::State::Clear: break;
            case Tile::State::Solid:
                if (direct_) softFill(target, static_cast<int>(dst.x), static_cast<int>(dst.y), tw, th, t.solid, tint);
                else {
                    SDL_SetRenderDrawColor(r_, byte(t.solid.r * tint.r), byte(t.solid.g * tint.g), byte(t.solid.b * tint.b), byte(t.solid.a * tint.a));
                    SDL_RenderFillRectF(r_, &dst);
                }
                break;
            case Tile::State::Pixels: {
                if (direct_) {
                    softDraw(target, t.img, dst.x, dst.y, 0, 0, flipX, flipY, tint, flash);
                } else if (t.tex) {
                    tintTexture(t.tex.get(), tint);
                    const SDL_BlendMode mode = t.opaque && tint.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
                    SDL_SetTextureBlendMode(t.tex.get(), mode);
                    auto copy = [&] {
                        for (const SDL_Rect& part : t.parts) {
                            const SDL_Rect src{s->gutter + part.x, s->gutter + part.y, part.w, part.h};
                            // The part's place within the tile's, mirrored with it.
                            const int ox = flipX ? tw - part.x - part.w : part.x, oy = flipY ? th - part.y - part.h : part.y;
                            const SDL_FRect to{dst.x + static_cast<float>(ox) * kx, dst.y + static_cast<float>(oy) * ky, static_cast<float>(part.w) * kx,
                                               static_cast<float>(part.h) * ky};
                            if (flip == 0) SDL_RenderCopyF(r_, t.tex.get(), &src, &to);
                            else SDL_RenderCopyExF(r_, t.tex.get(), &src, &to, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
                        }
                    };
                    copy();
                    if (flash.a > 0) {
                        // The hit flash: the same pixels again, added in the flash's colour.
                        SDL_SetTextureBlendMode(t.tex.get(), SDL_BLENDMODE_ADD);
                        tintTexture(t.tex.get(), {flash.r, flash.g, flash.b, flash.a});
                        copy();
                        SDL_SetTextureBlendMode(t.tex.get(), mode);
                    }
                }
                break;
            }
            case Tile::State::Missing:
                // Out of time this frame: the proxy, scaled, in the tile's place.
                complete_ = false;
                if (direct_) {
                    if (const SoftEntry* p = softProxy(name))
                        softDrawScaled(target, p->img, at.x, at.y, at.w, at.h, static_cast<int>(std::floor(dst.x)), static_cast<int>(std::floor(dst.y)),
                                       static_cast<int>(std::ceil(dst.x + dst.w)), static_cast<int>(std::ceil(dst.y + dst.h)), flipX, flipY, tint);
                } else if (const Proxy* p = proxy(name); p && p->tex) {
                    const SDL_Rect clip{static_cast<int>(std::floor(dst.x)), static_cast<int>(std::floor(dst.y)),
                                        static_cast<int>(std::ceil(dst.x + dst.w)) - static_cast<int>(std::floor(dst.x)),
                                        static_cast<int>(std::ceil(dst.y + dst.h)) - static_cast<int>(std::floor(dst.y))};
                    SDL_RenderSetClipRect(r_, &clip);
                    tintTexture(p->tex.get(), tint);
                    SDL_RenderCopyExF(r_, p->tex.get(), nullptr, &at, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
                    SDL_RenderSetClipRect(r_, nullptr);
                }
                break;
            }
        }
}

float Canvas::madeShare(const PictureDef& def, float w, float h) const {
    // A smooth picture may be made from fewer pixels (its data-detail), a large one over the budget too.
    const bool large = static_cast<double>(std::lround(w)) * static_cast<double>(std::lround(h)) > kLargePixels;
    return (large ? quality_ : 1.0f) * def.frame.detail;
}

/// What the large pictures' parts on the screen would take at the shown size.
double Canvas::shownDemand(const std::vector<WorldItem>& items, const CameraView& cam, int w, int h) const {
    const float ppu = cam.scale(h);
    const float halfW = static_cast<float>(w) / 2, halfH = static_cast<float>(h) / 2;
    double demand = 0;
    for (const WorldItem& it : items) {
        if (!it.sprite) continue;
        const SceneObject& o = it.sprite->object();
        const PictureDef* def = Pictures::find(it.sprite->picture.name);
        if (!def || std::fmod(o.rotation(), 360.0f) != 0) continue;
        const Vec3 scale = o.lossyScale();
        const float wp = def->size.x * std::fabs(scale.x) * ppu, hp = def->size.y * std::fabs(scale.y) * ppu;
        if (static_cast<double>(wp) * hp <= kLargePixels) continue;
        const bool flipX = (scale.x < 0) != it.sprite->flipX, flipY = scale.y < 0;
        const float pvx = (flipX ? 1 - def->pivot.x : def->pivot.x) * wp, pvy = (flipY ? def->pivot.y : 1 - def->pivot.y) * hp;
        const Vec2 drawn = DrawView::bodyOffset(o);
        const float atx = (o.position().x + drawn.x - cam.centre.x) * ppu + halfW, aty = halfH - (o.position().y + drawn.y - cam.centre.y) * ppu;
        const float x0 = std::max(0.0f, atx - pvx), x1 = std::min(static_cast<float>(w), atx - pvx + wp);
        const float y0 = std::max(0.0f, aty - pvy), y1 = std::min(static_cast<float>(h), aty - pvy + hp);
        const double detail = def->frame.detail;
        if (x1 > x0 && y1 > y0) demand += 4.0 * static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0) * detail * detail;
    }
    return demand;
}

std::size_t Canvas::farRun(const std::vector<WorldItem>& items, const CameraView& cam, int h) const {
    // From the farthest, ending with the last picture made from at most half the pixels it is
    // shown at. Pictures sharper than that may be among them if they lie behind the first such
    // picture, or only decorate (no collider: nothing the runner meets); a sharper picture of
    // something the runner meets, a turned one or particles end the run.
    const float ppu = cam.scale(h);
    std::size_t n = 0, end = 0;
    for (const WorldItem& it : items) {
        if (!it.sprite) break;
        const SceneObject& o = it.sprite->object();
        const PictureDef* def = Pictures::find(it.sprite->picture.name);
        if (!def || std::fmod(o.rotation(), 360.0f) != 0) break;
        const Vec3 scale = o.lossyScale();
        const float share = madeShare(*def, def->size.x * std::fabs(scale.x) * ppu, def->size.y * std::fabs(scale.y) * ppu);
        ++n;
        if (share <= 0.5f) end = n;
        else if (end > 0 && o.getComponentInParent<Collider>()) break;
    }
    return end;
}

bool Canvas::farTarget(int w, int h) {
    const int tw = std::max(1, (w + 1) / 2), th = std::max(1, (h + 1) / 2);
    if (farTex_ && farW_ == tw && farH_ == th) return true;
    farTex_.reset(SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th));
    if (!farTex_) {
        Log::write(std::string("Window: far layers drawn at full size (no texture to draw into: ") + SDL_GetError() + ")");
        halfFar_ = false;
        return false;
    }
    if (isOpenGl(r_)) storeAsBgra(farTex_.get(), nullptr, tw * 4, tw, th);
    SDL_SetTextureScaleMode(farTex_.get(), SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(farTex_.get(), SDL_BLENDMODE_NONE); // it holds the background too
    farW_ = tw;
    farH_ = th;
    return true;
}

void Canvas::drawWorld(const Scene& s, const CameraView& cam, int w, int h, std::span<const WorldItem> items, float resolution, bool last) {
    const float ppu = cam.scale(h);
    const float halfW = static_cast<float>(w) / 2, halfH = static_cast<float>(h) / 2;
    auto toScreen = [&](Vec2 p) { return SDL_FPoint{(p.x - cam.centre.x) * ppu + halfW, halfH - (p.y - cam.centre.y) * ppu}; };

    SoftTarget target;
    if (direct_) target = {static_cast<std::uint32_t*>(direct_->pixels), direct_->w, direct_->h, direct_->pitch / 4};
    for (const WorldItem& it : items) {
        if (it.emitter && direct_) {
            for (const auto& p : it.emitter->particles()) {
                const int size = static_cast<int>(std::lround(p.size * ppu));
                if (size < 1 || p.color.a <= 0) continue;
                const SDL_FPoint c = toScreen(p.pos);
                if (c.x + size < 0 || c.y + size < 0 || c.x - size > static_cast<float>(w) || c.y - size > static_cast<float>(h)) continue;
                if (const SoftEntry* d = softDiscOf(std::min(size, 256)))
                    softDraw(target, d->img, c.x, c.y, size / 2.0f, size / 2.0f, false, false, p.color);
            }
            continue;
        }
        if (it.emitter) {
            if (!white_) continue;
            for (const auto& p : it.emitter->particles()) {
                const float size = p.size * ppu;
                if (size <= 0.2f || p.color.a <= 0) continue;
                const SDL_FPoint c = toScreen(p.pos);
                if (c.x + size < 0 || c.y + size < 0 || c.x - size > static_cast<float>(w) || c.y - size > static_cast<float>(h)) continue;
                const SDL_FRect dst{c.x - size / 2, c.y - size / 2, size, size};
                tintTexture(white_.get(), p.color);
                SDL_RenderCopyF(r_, white_.get(), nullptr, &dst);
            }
            continue;
        }
        SpriteRenderer& sr = *it.sprite;
        const SceneObject& o = sr.object();
        const Color flash = Effects::flashOf(sr);
        const PictureDef* def = Pictures::find(sr.picture.name);
        const float wu = def ? def->size.x : 1, hu = def ? def->size.y : 1;
        const Vec3 scale = o.lossyScale();
        const float wp = wu * std::fabs(scale.x) * ppu, hp = hu * std::fabs(scale.y) * ppu;
        if (wp < 0.01f || hp < 0.01f) continue;
        const bool flipX = (scale.x < 0) != sr.flipX, flipY = scale.y < 0;
        const Vec2 pivot = def ? def->pivot : Vec2{0.5f, 0.5f};
        const Vec2 drawn = DrawView::bodyOffset(o);
        const SDL_FPoint at = toScreen({o.position().x + drawn.x, o.position().y + drawn.y});
        // Cull by the bounding circle around the pivot.
        const float reach = std::sqrt(wp * wp + hp * hp);
        if (at.x + reach < 0 || at.y + reach < 0 || at.x - reach > static_cast<float>(w) || at.y - reach > static_cast<float>(h)) continue;
        // Drawn at its size on the screen, in whole pixels, so no scaling is needed.
        const int iw = std::max(1, static_cast<int>(std::lround(wp))), ih = std::max(1, static_cast<int>(std::lround(hp)));
        if (!def || iw > 65536 || ih > 65536) {
            if (def) continue;
            // A missing picture shows as a magenta box (the reason is in the log).
            const int x0 = static_cast<int>(std::lround(at.x - pivot.x * wp)), y0 = static_cast<int>(std::lround(at.y - (1 - pivot.y) * hp));
            if (direct_) softFill(target, x0, y0, iw, ih, {1, 0, 1, 1}, {1, 1, 1, 1});
            else {
                SDL_SetRenderDrawColor(r_, 255, 0, 255, 255);
                const SDL_Rect box{x0, y0, iw, ih};
                SDL_RenderFillRect(r_, &box);
            }
            continue;
        }
        float turn = std::fmod(o.rotation(), 360.0f);
        if (turn < 0) turn += 360.0f;
        const int half = static_cast<int>(std::lround(turn * 2)) % 720; // turned images are kept per half degree
        if (half == 0) {
            // Its size on the screen (the target may be smaller than the screen).
            const float fw = wp / resolution, fh = hp / resolution;
            const float share = madeShare(*def, fw, fh);
            if (!direct_ && share < 1) {
                // Made smaller, drawn scaled to its place.
                const int rw = std::max(1, static_cast<int>(std::lround(fw * share))), rh = std::max(1, static_cast<int>(std::lround(fh * share)));
                const float pvx = (flipX ? 1 - pivot.x : pivot.x) * wp, pvy = (flipY ? pivot.y : 1 - pivot.y) * hp;
                drawTiled(sr.picture.name, rw, rh, SDL_FRect{at.x - pvx, at.y - pvy, wp, hp}, flipX, flipY, sr.tint, w, h, flash);
            } else {
                // The pivot in the mirrored image's pixels; drawn 1:1 in whole pixels.
                const float ipx = (flipX ? 1 - pivot.x : pivot.x) * static_cast<float>(iw), ipy = (flipY ? pivot.y : 1 - pivot.y) * static_cast<float>(ih);
                const SDL_FRect place{std::round(at.x - ipx), std::round(at.y - ipy), static_cast<float>(iw), static_cast<float>(ih)};
                drawTiled(sr.picture.name, iw, ih, place, flipX, flipY, sr.tint, w, h, flash);
            }
            continue;
        }
        if (direct_) {
            if (iw > 8192 || ih > 8192) continue;
            // Pivot in the drawn image's pixels, before mirroring.
            const float ipx = pivot.x * static_cast<float>(iw), ipy = (1 - pivot.y) * static_cast<float>(ih);
            if (const SoftEntry* e = softTurned(sr.picture.name, iw, ih, half, flipX, flipY, ipx, ipy))
                softDraw(target, e->img, at.x, at.y, e->pivotX, e->pivotY, false, false, sr.tint, flash);
            continue;
        }
        SDL_Texture* tex = wholeTexture(sr.picture.name, iw, ih);
        if (!tex) continue;
        tintTexture(tex, sr.tint);
        const float pvx = (flipX ? 1 - pivot.x : pivot.x) * wp, pvy = (flipY ? pivot.y : 1 - pivot.y) * hp;
        const SDL_FRect dst{at.x - pvx, at.y - pvy, wp, hp};
        const SDL_FPoint centre{pvx, pvy};
        const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(r_, tex, nullptr, &dst, -o.rotation(), &centre, static_cast<SDL_RendererFlip>(flip));
    }

    if (!last) return;
    // The bursts of the feedback effects, over everything of the world.
    for (const Effects::Spark& p : Effects::sparks()) {
        if (p.color.a <= 0) continue;
        const SDL_FPoint c = toScreen(p.pos);
        if (direct_) {
            const int size = static_cast<int>(std::lround(p.size * ppu));
            if (size < 1 || c.x + size < 0 || c.y + size < 0 || c.x - size > static_cast<float>(w) || c.y - size > static_cast<float>(h)) continue;
            if (const SoftEntry* d = softDiscOf(std::min(size, 256)))
                softDraw(target, d->img, c.x, c.y, size / 2.0f, size / 2.0f, false, false, p.color);
        } else if (white_) {
            const float size = p.size * ppu;
            if (size <= 0.2f || c.x + size < 0 || c.y + size < 0 || c.x - size > static_cast<float>(w) || c.y - size > static_cast<float>(h)) continue;
            const SDL_FRect dst{c.x - size / 2, c.y - size / 2, size, size};
            tintTexture(white_.get(), p.color);
            SDL_RenderCopyF(r_, white_.get(), nullptr, &dst);
        }
    }

    if (PhysicsModule* pm = PhysicsModule::current(); pm && pm->debugDraw) drawColliders(s, toScreen, ppu);
}

void Canvas::drawColliders(const Scene& s, const std::function<SDL_FPoint(Vec2)>& toScreen, float ppu) {
    auto poly = [&](const SceneObject& o, const std::vector<Vec2>& pts, Vec2 offset, bool closed) {
        std::vector<SDL_FPoint> out;
        for (Vec2 p : pts) out.push_back(toScreen(o.transformPoint({p.x + offset.x, p.y + offset.y, 0}).xy()));
        if (closed && !out.empty()) out.push_back(out.front());
        if (out.size() > 1) SDL_RenderDrawLinesF(r_, out.data(), static_cast<int>(out.size()));
    };
    for (auto& o : s.objects()) {
        if (!o->activeInHierarchy() || o->destroyPending()) continue;
        for (auto& c : o->components()) {
            auto* col = dynamic_cast<Collider*>(c.get());
            if (!col || !col->enabled || c->destroyPending()) continue;
            if (col->isTrigger) SDL_SetRenderDrawColor(r_, 255, 220, 0, 200);
            else SDL_SetRenderDrawColor(r_, 0, 255, 120, 220);
            if (auto* b = dynamic_cast<BoxCollider2D*>(col)) {
                const float hx = b->size.x / 2, hy = b->size.y / 2;
                poly(*o, {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}}, b->offset, true);
            } else if (auto* ci = dynamic_cast<CircleCollider2D*>(col)) {
                const Vec3 sc = o->lossyScale();
                const float r = ci->radius * std::max(std::fabs(sc.x), std::fabs(sc.y));
                const SDL_FPoint c0 = toScreen(o->transformPoint({ci->offset.x, ci->offset.y, 0}).xy());
                std::vector<SDL_FPoint> ring;
                for (int i = 0; i <= 24; ++i) {
                    const float a = static_cast<float>(i) / 24 * 2 * 3.14159265f;
                    ring.push_back({c0.x + std::cos(a) * r * ppu, c0.y + std::sin(a) * r * ppu});
                }
                SDL_RenderDrawLinesF(r_, ring.data(), static_cast<int>(ring.size()));
            } else if (auto* pc = dynamic_cast<PolygonCollider2D*>(col)) {
                poly(*o, pc->points, pc->offset, true);
            } else if (auto* ec = dynamic_cast<EdgeCollider2D*>(col)) {
                poly(*o, ec->points, ec->offset, false);
            }
        }
    }
}

void Canvas::drawOverlay(const std::vector<GuiCommand>& cmds) {
    for (const GuiCommand& c : cmds) {
        switch (c.kind) {
        case GuiCommand::Kind::Rect: {
            if (c.rect.w <= 0 || c.rect.h <= 0) break;
            if (c.radius > 0 || (c.borderWidth > 0 && c.border.a > 0)) {
                drawRoundRect(c.rect, c.radius, c.color, c.border, c.borderWidth);
                break;
            }
            SDL_SetRenderDrawColor(r_, byte(c.color.r), byte(c.color.g), byte(c.color.b), byte(c.color.a));
            const SDL_Rect r{c.rect.x, c.rect.y, c.rect.w, c.rect.h};
            SDL_RenderFillRect(r_, &r);
            break;
        }
        case GuiCommand::Kind::Picture: {
            if (c.rect.w <= 0 || c.rect.h <= 0) break;
            const PictureDef* def = Pictures::find(c.picture.name);
            SDL_FRect dst{static_cast<float>(c.rect.x), static_cast<float>(c.rect.y), static_cast<float>(c.rect.w),
                          static_cast<float>(c.rect.h)};
            if (def && c.fit) {
                // Scaled to fit inside the rectangle, centred, keeping its shape.
                const float k = std::min(dst.w / def->size.x, dst.h / def->size.y);
                dst = {dst.x + (dst.w - def->size.x * k) / 2, dst.y + (dst.h - def->size.y * k) / 2, def->size.x * k, def->size.y * k};
            }
            SDL_Texture* tex = def ? wholeTexture(c.picture.name, std::max(1, static_cast<int>(std::lround(dst.w))),
                                                  std::max(1, static_cast<int>(std::lround(dst.h))))
                                   : nullptr;
            if (!tex) {
                SDL_SetRenderDrawColor(r_, 255, 0, 255, 255);
                SDL_RenderFillRectF(r_, &dst);
                break;
            }
            tintTexture(tex, c.color);
            SDL_RenderCopyF(r_, tex, nullptr, &dst);
            break;
        }
        case GuiCommand::Kind::Text: drawText(c); break;
        }
    }
}

void Canvas::drawRoundRect(RectInt r, float radius, Color fill, Color border, float borderWidth) {
    const int most = std::min(r.w, r.h) / 2;
    const int corner = std::clamp(static_cast<int>(std::ceil(std::max(radius, borderWidth))), 1, std::max(1, most));
    const float rad = std::clamp(radius, 0.0f, static_cast<float>(corner));
    const float bw = border.a > 0 ? std::clamp(borderWidth, 0.0f, static_cast<float>(corner)) : 0.0f;
    auto q = [](float v) { return std::to_string(std::lround(v * 255)); };
    const std::string key = std::to_string(corner) + '/' + std::to_string(std::lround(rad * 8)) + '/' + std::to_string(std::lround(bw * 8)) + '/' +
                            q(fill.r) + ',' + q(fill.g) + ',' + q(fill.b) + ',' + q(fill.a) + '/' + q(border.r) + ',' + q(border.g) + ',' +
                            q(border.b) + ',' + q(border.a);
    RoundEntry& e = rounds_[key];
    e.lastUsed = frame_;
    if (!e.tex) {
        // Corners, one straight column and row between them: (2 corner + 1) pixels square.
        const int n = 2 * corner + 1;
        std::vector<std::uint8_t> px(static_cast<std::size_t>(n) * static_cast<std::size_t>(n) * 4, 0);
        const float half = static_cast<float>(n) / 2;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Signed distance from the rounded edge (negative inside).
                const float qx = std::fabs(static_cast<float>(x) + 0.5f - half) - (half - rad);
                const float qy = std::fabs(static_cast<float>(y) + 0.5f - half) - (half - rad);
                const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - rad;
                const float outer = std::clamp(0.5f - d, 0.0f, 1.0f);
                const float inner = bw > 0 ? std::clamp(0.5f - (d + bw), 0.0f, 1.0f) : outer;
                const float fa = fill.a * inner, ba = border.a * (outer - inner);
                const float a = fa + ba;
                std::uint8_t* o = &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x)) * 4];
                if (a <= 0) continue;
                o[0] = byte((fill.r * fa + border.r * ba) / a);
                o[1] = byte((fill.g * fa + border.g * ba) / a);
                o[2] = byte((fill.b * fa + border.b * ba) / a);
                o[3] = byte(a);
            }
        e.tex = textureFromRgba(r_, px.data(), n, n);
        e.corner = corner;
        if (e.tex) SDL_SetTextureScaleMode(e.tex.get(), SDL_ScaleModeNearest);
    }
    if (!e.tex) return;
    const int c = e.corner, mw = r.w - 2 * c, mh = r.h - 2 * c;
    auto part = [&](int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh) {
        if (dw <= 0 || dh <= 0) return;
        const SDL_Rect src{sx, sy, sw, sh}, dst{dx, dy, dw, dh};
        SDL_RenderCopy(r_, e.tex.get(), &src, &dst);
    };
    part(0, 0, c, c, r.x, r.y, c, c);
    part(c + 1, 0, c, c, r.x + r.w - c, r.y, c, c);
    part(0, c + 1, c, c, r.x, r.y + r.h - c, c, c);
    part(c + 1, c + 1, c, c, r.x + r.w - c, r.y + r.h - c, c, c);
    part(c, 0, 1, c, r.x + c, r.y, mw, c);
    part(c, c + 1, 1, c, r.x + c, r.y + r.h - c, mw, c);
    part(0, c, c, 1, r.x, r.y + c, c, mh);
    part(c + 1, c, c, 1, r.x + r.w - c, r.y + c, c, mh);
    part(c, c, 1, 1, r.x + c, r.y + c, mw, mh);
}

void Canvas::drawText(const GuiCommand& c) {
    if (c.text.empty() || c.color.a <= 0) return;
    if (c.backing.a > 0) drawTextLines(c, 0, 0, c.backing, true);
    if (c.shadow.a > 0) {
        const int off = std::max(1, c.fontSize / 18);
        drawTextLines(c, off, off, c.shadow, false);
    }
    drawTextLines(c, 0, 0, c.color, false);
}

void Canvas::drawTextLines(const GuiCommand& c, int dx, int dy, Color color, bool backing) {
    TTF_Font* font = Fonts::get(c.fontSize, c.bold);
    if (!font) return;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = c.text.find('\n', start);
        lines.push_back(c.text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    const int skip = TTF_FontLineSkip(font);
    const int total = skip * static_cast<int>(lines.size());
    const int col = static_cast<int>(c.alignment) % 3, row = static_cast<int>(c.alignment) / 3;
    int y = row == 0 ? c.rect.y : row == 1 ? c.rect.y + (c.rect.h - total) / 2 : c.rect.y + c.rect.h - total;
    for (const std::string& line : lines) {
        if (!line.empty()) {
            // The backing is made from the text's own size, in the colour of the text's texture.
            const TextEntry* e = textTexture(line, std::clamp(c.fontSize, 4, 512), c.bold, backing ? c.color : color);
            if (e && e->tex) {
                const int x = col == 0 ? c.rect.x : col == 1 ? c.rect.x + (c.rect.w - e->w) / 2 : c.rect.x + c.rect.w - e->w;
                if (backing) {
                    const int pad = std::max(2, c.fontSize / 4);
                    drawRoundRect({x - pad, y, e->w + 2 * pad, std::max(e->h, skip)}, static_cast<float>(skip) / 3, color, {0, 0, 0, 0}, 0);
                } else {
                    SDL_SetTextureAlphaMod(e->tex.get(), byte(color.a));
                    const SDL_Rect dst{x + dx, y + dy, e->w, e->h};
                    SDL_RenderCopy(r_, e->tex.get(), nullptr, &dst);
                }
            }
        }
        y += skip;
    }
}

} // namespace Quarn::Engine
