#include "platform/gfx/Canvas.h"

#include "platform/Runtime.h"
#include "platform/Log.h"
#include "platform/gfx/Animator.h"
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
#include <functional>

namespace Quarn::Engine {
namespace {

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

/// Multiplies the texture's colour and opacity by `c` for the copies that follow.
void tintTexture(SDL_Texture* tex, Color c) {
    SDL_SetTextureColorMod(tex, byte(c.r), byte(c.g), byte(c.b));
    SDL_SetTextureAlphaMod(tex, byte(c.a));
}

SdlTexture textureFromRgba(SDL_Renderer* r, const std::uint8_t* rgba, int w, int h) {
    const SdlSurface s(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32));
    if (!s) return nullptr;
    SdlTexture t(SDL_CreateTextureFromSurface(r, s.get()));
    if (t) {
        SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
    }
    return t;
}

/// Things of the world in drawing order.
struct WorldItem {
    float z;
    int order;
    std::size_t seq;
    SpriteRenderer* sprite;
    const ParticleEmitter* emitter;
};

} // namespace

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
        const Vec2 shift = DrawView::cameraShift();
        v.centre = {cam->position().x + shift.x, cam->position().y + shift.y};
    }
    return v;
}

std::size_t Canvas::TextKeyHash::operator()(const TextKey& k) const {
    return std::hash<std::string>()(k.text) ^ (static_cast<std::size_t>(k.size) * 2654435761u) ^ (k.bold ? 0x9e3779b9u : 0u) ^
           (static_cast<std::size_t>(k.rgb) << 7);
}

struct Canvas::SoftEntry {
    SoftImage img;
    float pivotX = 0, pivotY = 0; ///< turned images: where the pivot is
    long long lastUsed = 0;
};

Canvas::Canvas(SDL_Renderer* r, SDL_Surface* direct) : r_(r), direct_(direct) {
    if (direct_ && (direct_->format->format != SDL_PIXELFORMAT_ARGB8888 && direct_->format->format != SDL_PIXELFORMAT_RGB888))
        direct_ = nullptr; // only 32-bit xRGB surfaces are written directly
    // A soft white disc for particles.
    const int n = 32;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n * n * 4), 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - n / 2.0f, dy = static_cast<float>(y) + 0.5f - n / 2.0f;
            const float d = std::sqrt(dx * dx + dy * dy) - (n / 2.0f - 1);
            px[static_cast<std::size_t>((y * n + x) * 4 + 3)] = byte(0.5f - d);
        }
    white_ = textureFromRgba(r_, px.data(), n, n);
}

Canvas::~Canvas() = default;

void Canvas::dropStalePictures() {
    // A picture defined again: everything drawn from the old descriptions goes.
    if (pictureGeneration_ == Pictures::generation()) return;
    pictures_.clear();
    soft_.clear();
    softBytes_ = 0;
    pictureGeneration_ = Pictures::generation();
}

SDL_Texture* Canvas::pictureTexture(const std::string& name, float* wUnits, float* hUnits) {
    dropStalePictures();
    const PictureDef* def = Pictures::find(name);
    if (!def) return nullptr;
    if (wUnits) *wUnits = def->size.x;
    if (hUnits) *hUnits = def->size.y;
    auto it = pictures_.find(name);
    if (it != pictures_.end()) return it->second.get();
    PictureImage img = rasterise(*def);
    SdlTexture t = textureFromRgba(r_, img.rgba.data(), img.width, img.height);
    if (!t) Log::write("Picture " + name + ": cannot make a texture: " + SDL_GetError());
    return (pictures_[name] = std::move(t)).get();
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

const Canvas::SoftEntry* Canvas::softDisc(int size) {
    const std::string key = "\x02disc" + std::to_string(size);
    auto it = soft_.find(key);
    if (it != soft_.end()) {
        it->second->lastUsed = frame_;
        return it->second.get();
    }
    PictureDef def;
    def.size = {1, 1};
    PictureShape disc;
    disc.type = PictureShape::Type::Circle;
    disc.radius = 0.5f;
    disc.fill = {Paint::Kind::Solid, {1, 1, 1, 1}, {}};
    def.shapes.push_back(disc);
    auto e = std::make_unique<SoftEntry>();
    e->img = SoftImage::from(rasteriseAt(def, size, size));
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
            e.tex.reset(SDL_CreateTextureFromSurface(r_, s.get()));
            e.w = s->w;
            e.h = s->h;
            if (e.tex) {
                SDL_SetTextureBlendMode(e.tex.get(), SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(e.tex.get(), SDL_ScaleModeLinear);
            }
        }
    }
    return &texts_.emplace(std::move(key), std::move(e)).first->second;
}

void Canvas::preload(const Scene& s) {
    for (auto& o : s.objects())
        for (auto& c : o->components()) {
            if (auto* sr = dynamic_cast<SpriteRenderer*>(c.get()); sr && !sr->picture.empty()) pictureTexture(sr->picture.name, nullptr, nullptr);
            else if (auto* im = dynamic_cast<UIImage*>(c.get()); im && !im->picture.empty()) pictureTexture(im->picture.name, nullptr, nullptr);
            else if (auto* b = dynamic_cast<UIButton*>(c.get()); b && !b->picture.empty()) pictureTexture(b->picture.name, nullptr, nullptr);
        }
}

void Canvas::drawFrame(const GuiModule& gui) {
    ++frame_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r_, &w, &h);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    if (!Runtime::exists()) {
        SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
        SDL_RenderClear(r_);
        return;
    }
    const Scene& s = Runtime::instance().activeScene();
    const CameraView cam = CameraView::of(s);
    dropStalePictures();
    if (direct_) {
        // The world goes straight into the surface; the GUI after it through the renderer.
        SDL_RenderFlush(r_);
        SoftTarget t{static_cast<std::uint32_t*>(direct_->pixels), direct_->w, direct_->h, direct_->pitch / 4};
        softClear(t, cam.background);
    } else {
        SDL_SetRenderDrawColor(r_, byte(cam.background.r), byte(cam.background.g), byte(cam.background.b), 255);
        SDL_RenderClear(r_);
    }
    drawWorld(s, cam, w, h);
    drawOverlay(gui.overlayCommands());
    // Texts and pictures not drawn for a while go.
    std::erase_if(texts_, [&](auto& kv) { return frame_ - kv.second.lastUsed >= 120; });
    if (frame_ % 60 == 0 || softBytes_ > (std::size_t(512) << 20)) {
        const long long keep = softBytes_ > (std::size_t(512) << 20) ? 2 : 120;
        std::erase_if(soft_, [&](auto& kv) {
            if (frame_ - kv.second->lastUsed < keep) return false;
            softBytes_ -= kv.second->img.px.size() * 4;
            return true;
        });
    }
}

void Canvas::drawWorld(const Scene& s, const CameraView& cam, int w, int h) {
    const float ppu = cam.scale(h);
    const float halfW = static_cast<float>(w) / 2, halfH = static_cast<float>(h) / 2;
    auto toScreen = [&](Vec2 p) { return SDL_FPoint{(p.x - cam.centre.x) * ppu + halfW, halfH - (p.y - cam.centre.y) * ppu}; };

    std::vector<WorldItem> items;
    items.reserve(256);
    std::size_t seq = 0;
    for (auto& o : s.objects()) {
        if (!o->activeInHierarchy() || o->destroyPending()) continue;
        for (auto& c : o->components()) {
            if (!c->enabled || c->destroyPending()) continue;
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

    SoftTarget target;
    if (direct_) target = {static_cast<std::uint32_t*>(direct_->pixels), direct_->w, direct_->h, direct_->pitch / 4};
    for (const WorldItem& it : items) {
        if (it.emitter && direct_) {
            for (const auto& p : it.emitter->particles()) {
                const int size = static_cast<int>(std::lround(p.size * ppu));
                if (size < 1 || p.color.a <= 0) continue;
                const SDL_FPoint c = toScreen(p.pos);
                if (c.x + size < 0 || c.y + size < 0 || c.x - size > static_cast<float>(w) || c.y - size > static_cast<float>(h)) continue;
                if (const SoftEntry* d = softDisc(std::min(size, 256)))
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
        const PictureDef* def = Pictures::find(sr.picture.name);
        float wu = def ? def->size.x : 1, hu = def ? def->size.y : 1;
        SDL_Texture* tex = direct_ ? nullptr : pictureTexture(sr.picture.name, &wu, &hu);
        const Vec3 scale = o.lossyScale();
        const float wp = wu * std::fabs(scale.x) * ppu, hp = hu * std::fabs(scale.y) * ppu;
        if (wp < 0.01f || hp < 0.01f) continue;
        const bool flipX = (scale.x < 0) != sr.flipX, flipY = scale.y < 0;
        const Vec2 pivot = def ? def->pivot : Vec2{0.5f, 0.5f};
        const float pvx = (flipX ? 1 - pivot.x : pivot.x) * wp, pvy = (flipY ? pivot.y : 1 - pivot.y) * hp;
        const Vec2 drawn = DrawView::bodyOffset(o);
        const SDL_FPoint at = toScreen({o.position().x + drawn.x, o.position().y + drawn.y});
        // Cull by the bounding circle around the pivot.
        const float reach = std::sqrt(wp * wp + hp * hp);
        if (at.x + reach < 0 || at.y + reach < 0 || at.x - reach > static_cast<float>(w) || at.y - reach > static_cast<float>(h)) continue;
        const SDL_FRect dst{at.x - pvx, at.y - pvy, wp, hp};
        if (direct_ && def) {
            // Drawn at its size on the screen, so no scaling is needed.
            const int iw = std::max(1, static_cast<int>(std::lround(wp))), ih = std::max(1, static_cast<int>(std::lround(hp)));
            if (iw > 8192 || ih > 8192) continue;
            // Pivot in the drawn image's pixels, before mirroring.
            const float ipx = pivot.x * static_cast<float>(iw), ipy = (1 - pivot.y) * static_cast<float>(ih);
            float turn = std::fmod(o.rotation(), 360.0f);
            if (turn < 0) turn += 360.0f;
            const int half = static_cast<int>(std::lround(turn * 2)) % 720; // turned images are kept per half degree
            if (half == 0) {
                if (const SoftEntry* e = softPicture(sr.picture.name, iw, ih))
                    softDraw(target, e->img, at.x, at.y, flipX ? static_cast<float>(iw) - ipx : ipx, flipY ? static_cast<float>(ih) - ipy : ipy,
                             flipX, flipY, sr.tint);
            } else if (const SoftEntry* e = softTurned(sr.picture.name, iw, ih, half, flipX, flipY, ipx, ipy)) {
                softDraw(target, e->img, at.x, at.y, e->pivotX, e->pivotY, false, false, sr.tint);
            }
            continue;
        }
        if (!tex) {
            // A missing picture shows as a magenta box (the reason is in the log).
            SDL_SetRenderDrawColor(r_, 255, 0, 255, 255);
            SDL_RenderFillRectF(r_, &dst);
            continue;
        }
        tintTexture(tex, sr.tint);
        const SDL_FPoint centre{pvx, pvy};
        const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        const float angle = o.rotation();
        if (angle == 0 && flip == 0) SDL_RenderCopyF(r_, tex, nullptr, &dst);
        else SDL_RenderCopyExF(r_, tex, nullptr, &dst, -angle, &centre, static_cast<SDL_RendererFlip>(flip));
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
            SDL_SetRenderDrawColor(r_, byte(c.color.r), byte(c.color.g), byte(c.color.b), byte(c.color.a));
            const SDL_Rect r{c.rect.x, c.rect.y, c.rect.w, c.rect.h};
            SDL_RenderFillRect(r_, &r);
            break;
        }
        case GuiCommand::Kind::Picture: {
            if (c.rect.w <= 0 || c.rect.h <= 0) break;
            float wu = 1, hu = 1;
            SDL_Texture* tex = pictureTexture(c.picture.name, &wu, &hu);
            SDL_FRect dst{static_cast<float>(c.rect.x), static_cast<float>(c.rect.y), static_cast<float>(c.rect.w),
                          static_cast<float>(c.rect.h)};
            if (c.fit && wu > 0 && hu > 0) {
                // Scaled to fit inside the rectangle, centred, keeping its shape.
                const float k = std::min(dst.w / wu, dst.h / hu);
                dst = {dst.x + (dst.w - wu * k) / 2, dst.y + (dst.h - hu * k) / 2, wu * k, hu * k};
            }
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

void Canvas::drawText(const GuiCommand& c) {
    if (c.text.empty() || c.color.a <= 0) return;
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
            const TextEntry* e = textTexture(line, std::clamp(c.fontSize, 4, 512), c.bold, c.color);
            if (e && e->tex) {
                const int x = col == 0 ? c.rect.x : col == 1 ? c.rect.x + (c.rect.w - e->w) / 2 : c.rect.x + c.rect.w - e->w;
                SDL_SetTextureAlphaMod(e->tex.get(), byte(c.color.a));
                const SDL_Rect dst{x, y, e->w, e->h};
                SDL_RenderCopy(r_, e->tex.get(), nullptr, &dst);
            }
        }
        y += skip;
    }
}

} // namespace Quarn::Engine
