/*
 * Blends premultiplied ARGB images and flat colours onto an opaque 32-bit surface on the CPU.
 * SoftImage::from premultiplies a picture once, and softTurn makes a mirrored and turned copy with
 * a new pivot, ready for softDraw to place 1:1. The drawing functions clip to the target, prepare
 * a source row where one is needed and pass it to overRow, which blends four pixels at a time with
 * SSE2 and the remainder through over. The arithmetic relies on no colour channel exceeding its
 * pixel's alpha.
 */
#include "platform/gfx/SoftBlit.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Quarn::Engine {
namespace {

// Nothing is masked, so each argument must be at most 255: a red of 256 would spill into alpha.
inline std::uint32_t pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

/// dst = src + dst * (1 - srcAlpha), both premultiplied (dst opaque).
inline std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t a = src >> 24;
    if (a == 255) return src;
    if (a == 0 && (src & 0xffffff) == 0) return dst;
    // Red and blue are scaled together in one word, 16 bits each; the largest value, 255 * 255 +
    // 128 = 65153, cannot carry into its neighbour. Adding a product's own high byte before the
    // shift divides by 255 with rounding: 200 * 127 + 128 = 25528, plus 99, shifted by 8, gives
    // 100.
    const std::uint32_t k = 255 - a;
    std::uint32_t rb = (dst & 0xff00ff) * k + 0x800080;
    rb = ((rb + ((rb >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
    std::uint32_t g = (dst & 0x00ff00) * k + 0x008000;
    g = ((g + ((g >> 8) & 0x00ff00)) >> 8) & 0x00ff00;
    // The plain addition cannot carry while source channels stay within their alpha: the scaled
    // destination is at most 255 - a, and the source adds at most a.
    const std::uint32_t out = rb + g + (src & 0xffffff);
    return 0xff000000u | out;
}

/// A premultiplied pixel times a tint (each channel 0..256).
inline std::uint32_t tinted(std::uint32_t p, std::uint32_t tr, std::uint32_t tg, std::uint32_t tb, std::uint32_t ta) {
    // Colours are multiplied by the alpha tint too, which keeps them premultiplied, hence their
    // shift of 16 for two factors of 256. A channel of 200 with tr 128 and ta 256 becomes 100.
    // Truncation cannot lift a colour above its alpha.
    const std::uint32_t a = ((p >> 24) * ta) >> 8, r = (((p >> 16) & 255) * tr * ta) >> 16, g = (((p >> 8) & 255) * tg * ta) >> 16,
                        b = ((p & 255) * tb * ta) >> 16;
    return pack(a, r, g, b);
}

// The scale is 256, not 255, so that a factor of 1 followed by a shift of 8 leaves a value
// unchanged.
inline std::uint32_t channel256(float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 256.0f)); }

} // namespace

SoftImage SoftImage::from(const PictureImage& img) {
    SoftImage s;
    s.w = img.width;
    s.h = img.height;
    s.px.resize(static_cast<std::size_t>(s.w) * static_cast<std::size_t>(s.h));
    // Expects four bytes in img.rgba for each pixel. Premultiplying here spares the blends a
    // multiplication, and lets softTurn average neighbours without transparent pixels lending
    // their colour.
    for (std::size_t i = 0; i < s.px.size(); ++i) {
        const std::uint8_t* p = &img.rgba[i * 4];
        const std::uint32_t a = p[3];
        auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        s.px[i] = pack(a, pm(p[0]), pm(p[1]), pm(p[2]));
    }
    return s;
}

void softClear(SoftTarget& t, Color c) {
    auto ch = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    const std::uint32_t v = pack(255, ch(c.r), ch(c.g), ch(c.b));
    // Steps by pitch but writes only t.w pixels, leaving any padding at the row's end alone. The
    // colour's alpha plays no part.
    for (int y = 0; y < t.h; ++y) std::fill_n(t.px + static_cast<std::ptrdiff_t>(y) * t.pitch, t.w, v);
}

namespace {

/// A row of premultiplied pixels over an opaque row: dst = src + dst * (255 - a) / 255.
void overRow(std::uint32_t* dst, const std::uint32_t* src, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255), c128 = _mm_set1_epi16(128);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // All four transparent or all opaque: the common cases inside and around a sprite.
        const __m128i alpha = _mm_srli_epi32(s, 24);
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255)));
        if (mask == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        // Compares the whole pixel with zero, not just its alpha, as over does: a pixel with
        // colour but no alpha still adds light.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff) continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        // 255 - alpha in every 16-bit lane of its pixel.
        const __m128i a = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16)); // [a, a] per pixel
        // Unpacking a with itself repeats each [a, a] pair, giving the four channels of a pixel
        // the same factor; the low half holds pixels 0 and 1, the high half 2 and 3.
        const __m128i aLo = _mm_sub_epi16(c255, _mm_unpacklo_epi32(a, a));
        const __m128i aHi = _mm_sub_epi16(c255, _mm_unpackhi_epi32(a, a));
        // Channels widen to 16 bits for the same rounded division by 255 as in over. The products
        // pass 32767, so the lanes must be treated as unsigned, which is why the shifts below are
        // logical.
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), aLo);
        __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), aHi);
        lo = _mm_add_epi16(lo, c128);
        hi = _mm_add_epi16(hi, c128);
        lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
        // The addition saturates per byte, so an excess stops at 255 instead of carrying into the
        // next channel.
        const __m128i out = _mm_adds_epu8(_mm_packus_epi16(lo, hi), s);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(out, opaque));
    }
#endif
    // Finishes the last one to three pixels, or the whole row where SSE2 is absent.
    for (; i < n; ++i) dst[i] = over(src[i], dst[i]);
}

} // namespace

void softDraw(SoftTarget& t, const SoftImage& img, float x, float y, float pivotX, float pivotY, bool flipX, bool flipY, Color tint,
              Color flash) {
    if (img.w <= 0 || img.h <= 0 || tint.a <= 0) return;
    const std::uint32_t fk = channel256(flash.a), keep = 256 - fk;
    // The flash colour carries its strength as a factor and is later multiplied by the pixel's
    // alpha, so transparent areas stay transparent. With flash red 1 and strength 0.5, an opaque
    // red of 200 becomes 100 + 127 = 227.
    const std::uint32_t fr = channel256(flash.r) * fk, fg = channel256(flash.g) * fk, fb = channel256(flash.b) * fk;
    auto flashed = [&](std::uint32_t p) {
        const std::uint32_t a = p >> 24;
        const std::uint32_t r = ((((p >> 16) & 255) * keep) >> 8) + ((a * fr) >> 16), g = ((((p >> 8) & 255) * keep) >> 8) + ((a * fg) >> 16),
                            b = (((p & 255) * keep) >> 8) + ((a * fb) >> 16);
        return pack(a, std::min<std::uint32_t>(r, a), std::min<std::uint32_t>(g, a), std::min<std::uint32_t>(b, a));
    };
    // Tints above 1 are clamped to 1 by channel256, so they count as plain here and take the
    // direct path.
    const bool plain = tint.r >= 1 && tint.g >= 1 && tint.b >= 1 && tint.a >= 1 && fk == 0;
    const std::uint32_t tr = channel256(tint.r), tg = channel256(tint.g), tb = channel256(tint.b), ta = channel256(tint.a);
    // Positions round to whole pixels, since the image is copied 1:1. The pivot is not mirrored
    // here: it counts from the top-left of the image as drawn, unlike in softTurn, which mirrors
    // it.
    const int left = static_cast<int>(std::lround(x - pivotX)), top = static_cast<int>(std::lround(y - pivotY));
    const int x0 = std::max(0, left), x1 = std::min(t.w, left + img.w);
    const int y0 = std::max(0, top), y1 = std::min(t.h, top + img.h);
    // An empty column range must stop here, because a negative n would become a huge row size. An
    // empty row range just skips the loop.
    if (x0 >= x1) return;
    const int n = x1 - x0;
    std::vector<std::uint32_t> row; // a source row made ready (mirrored or tinted)
    if (flipX || !plain) row.resize(static_cast<std::size_t>(n));
    for (int py = y0; py < y1; ++py) {
        const int sy = flipY ? img.h - 1 - (py - top) : py - top;
        const std::uint32_t* src = img.px.data() + static_cast<std::ptrdiff_t>(sy) * img.w;
        std::uint32_t* dst = t.px + static_cast<std::ptrdiff_t>(py) * t.pitch;
        if (!flipX && plain) {
            overRow(dst + x0, src + (x0 - left), n);
            continue;
        }
        for (int i = 0; i < n; ++i) {
            const int sx = flipX ? img.w - 1 - (x0 + i - left) : x0 + i - left;
            const std::uint32_t px = plain ? src[sx] : tinted(src[sx], tr, tg, tb, ta);
            row[static_cast<std::size_t>(i)] = fk ? flashed(px) : px;
        }
        overRow(dst + x0, row.data(), n);
    }
}

void softDrawScaled(SoftTarget& t, const SoftImage& img, float x, float y, float w, float h, int cx0, int cy0, int cx1, int cy1, bool flipX,
                    bool flipY, Color tint) {
    if (img.w <= 0 || img.h <= 0 || w <= 0 || h <= 0 || tint.a <= 0) return;
    // Rounds outward, so a pixel the rectangle covers only partly is drawn in full.
    const int x0 = std::max({0, cx0, static_cast<int>(std::floor(x))}), x1 = std::min({t.w, cx1, static_cast<int>(std::ceil(x + w))});
    const int y0 = std::max({0, cy0, static_cast<int>(std::floor(y))}), y1 = std::min({t.h, cy1, static_cast<int>(std::ceil(y + h))});
    if (x0 >= x1 || y0 >= y1) return;
    const bool plain = tint.r >= 1 && tint.g >= 1 && tint.b >= 1 && tint.a >= 1;
    const std::uint32_t tr = channel256(tint.r), tg = channel256(tint.g), tb = channel256(tint.b), ta = channel256(tint.a);
    const float kx = static_cast<float>(img.w) / w, ky = static_cast<float>(img.h) / h;
    std::vector<std::uint32_t> row(static_cast<std::size_t>(x1 - x0));
    std::vector<int> columns(row.size());
    for (int px = x0; px < x1; ++px) {
        // Samples at the pixel's centre: a 4-pixel image drawn 8 wide at x 0 gives column 3 the
        // source 3.5 * 0.5 = 1.75, so 1. The clamp is needed because outward rounding can put a
        // centre outside the image. Columns are worked out once and reused for each row.
        const int sx = std::clamp(static_cast<int>((static_cast<float>(px) + 0.5f - x) * kx), 0, img.w - 1);
        columns[static_cast<std::size_t>(px - x0)] = flipX ? img.w - 1 - sx : sx;
    }
    for (int py = y0; py < y1; ++py) {
        int sy = std::clamp(static_cast<int>((static_cast<float>(py) + 0.5f - y) * ky), 0, img.h - 1);
        if (flipY) sy = img.h - 1 - sy;
        const std::uint32_t* src = img.px.data() + static_cast<std::ptrdiff_t>(sy) * img.w;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::uint32_t p = src[columns[i]];
            row[i] = plain ? p : tinted(p, tr, tg, tb, ta);
        }
        overRow(t.px + static_cast<std::ptrdiff_t>(py) * t.pitch + x0, row.data(), x1 - x0);
    }
}

void softFill(SoftTarget& t, int x, int y, int w, int h, Color c, Color tint) {
    const float a = std::clamp(c.a * tint.a, 0.0f, 1.0f);
    if (a <= 0 || w <= 0 || h <= 0) return;
    // Multiplies by the clamped alpha to premultiply, so a rounded channel cannot exceed the
    // rounded alpha: white at 0.5 gives 128 in all four.
    auto ch = [a](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * a * 255.0f)); };
    const std::uint32_t px = pack(static_cast<std::uint32_t>(std::lround(a * 255.0f)), ch(c.r * tint.r), ch(c.g * tint.g), ch(c.b * tint.b));
    const int x0 = std::max(0, x), x1 = std::min(t.w, x + w), y0 = std::max(0, y), y1 = std::min(t.h, y + h);
    if (x0 >= x1) return;
    std::vector<std::uint32_t> row(static_cast<std::size_t>(x1 - x0), px);
    for (int py = y0; py < y1; ++py) {
        std::uint32_t* dst = t.px + static_cast<std::ptrdiff_t>(py) * t.pitch + x0;
        if (px >> 24 == 255) std::fill_n(dst, x1 - x0, px);
        else overRow(dst, row.data(), x1 - x0);
    }
}

SoftImage softDisc(int size) {
    SoftImage s;
    s.w = s.h = std::max(1, size);
    s.px.resize(static_cast<std::size_t>(s.w) * static_cast<std::size_t>(s.h));
    const float r = static_cast<float>(s.w) / 2;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
            // Coverage falls from 1 to 0 across one pixel centred on the rim. For size 4 the
            // corner's centre lies 2.12 from the middle, so its cover is about 0.38 and its value
            // 97.
            const float cover = std::clamp(0.5f - (std::sqrt(dx * dx + dy * dy) - r), 0.0f, 1.0f);
            const std::uint32_t v = static_cast<std::uint32_t>(std::lround(cover * 255.0f));
            // White premultiplied by its coverage has that same value in each channel.
            s.px[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.w) + static_cast<std::size_t>(x)] = pack(v, v, v, v);
        }
    return s;
}

SoftImage softTurn(const SoftImage& img, float pivotX, float pivotY, float degrees, bool flipX, bool flipY, float& outPivotX,
                   float& outPivotY) {
    SoftImage out;
    const float rad = degrees * kDegToRad;
    const float c = std::cos(rad), s = std::sin(rad);
    // Mirroring first, about the image's own axes; the pivot mirrors with it.
    const float pvx = flipX ? static_cast<float>(img.w) - pivotX : pivotX, pvy = flipY ? static_cast<float>(img.h) - pivotY : pivotY;
    // Screen y points down, so an anticlockwise turn on screen is (x, y) -> (x c + y s, -x s + y c).
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    const float cx[4] = {-pvx, img.w - pvx, img.w - pvx, -pvx};
    const float cy[4] = {-pvy, -pvy, img.h - pvy, img.h - pvy};
    for (int i = 0; i < 4; ++i) {
        const float rx = cx[i] * c + cy[i] * s, ry = -cx[i] * s + cy[i] * c;
        minX = std::min(minX, rx), maxX = std::max(maxX, rx), minY = std::min(minY, ry), maxY = std::max(maxY, ry);
    }
    // The new image starts on a whole pixel, so the pivot sits at a whole offset. A 2x2 image
    // turned 45 degrees about its centre spans -1.41 to 1.41, which becomes 4x4 with the pivot at
    // (2, 2).
    const float ox = std::floor(minX), oy = std::floor(minY);
    out.w = std::max(1, static_cast<int>(std::ceil(maxX) - ox));
    out.h = std::max(1, static_cast<int>(std::ceil(maxY) - oy));
    out.px.assign(static_cast<std::size_t>(out.w) * static_cast<std::size_t>(out.h), 0);
    outPivotX = -ox;
    outPivotY = -oy;
    // Takes coordinates in the mirrored image and flips them back to stored ones. Outside it
    // returns transparent, so turned edges fade out instead of repeating the border.
    auto at = [&](int ix, int iy) -> std::uint32_t {
        if (ix < 0 || iy < 0 || ix >= img.w || iy >= img.h) return 0;
        if (flipX) ix = img.w - 1 - ix;
        if (flipY) iy = img.h - 1 - iy;
        return img.px[static_cast<std::size_t>(iy) * static_cast<std::size_t>(img.w) + static_cast<std::size_t>(ix)];
    };
    for (int py = 0; py < out.h; ++py) {
        const float dy = static_cast<float>(py) + 0.5f + oy;
        for (int px = 0; px < out.w; ++px) {
            const float dx = static_cast<float>(px) + 0.5f + ox;
            // Back into the image by the inverse turn; bilinear between its four nearest pixels.
            const float u = dx * c - dy * s + pvx - 0.5f, v = dx * s + dy * c + pvy - 0.5f;
            // Beyond one pixel outside, none of the four neighbours exists and the output keeps
            // its 0; nearer than that, the edge still contributes.
            if (u <= -1 || v <= -1 || u >= img.w || v >= img.h) continue;
            const int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
            const std::uint32_t fu = static_cast<std::uint32_t>((u - static_cast<float>(iu)) * 256),
                                fv = static_cast<std::uint32_t>((v - static_cast<float>(iv)) * 256);
            const std::uint32_t p00 = at(iu, iv), p10 = at(iu + 1, iv), p01 = at(iu, iv + 1), p11 = at(iu + 1, iv + 1);
            std::uint32_t v32 = 0;
            for (int sh = 0; sh < 32; sh += 8) {
                const std::uint32_t a = (p00 >> sh) & 255, b = (p10 >> sh) & 255, cc = (p01 >> sh) & 255, d = (p11 >> sh) & 255;
                // The weights of the two directions multiply to 65536, removed by the shift of 16.
                // With fu 128 and fv 0, values 200 and 100 give 38400 * 256 >> 16 = 150. Alpha is
                // averaged like the colours.
                const std::uint32_t top = a * (256 - fu) + b * fu, bottom = cc * (256 - fu) + d * fu;
                v32 |= (((top * (256 - fv) + bottom * fv) >> 16) & 255) << sh;
            }
            out.px[static_cast<std::size_t>(py) * static_cast<std::size_t>(out.w) + static_cast<std::size_t>(px)] = v32;
        }
    }
    return out;
}

} // namespace Quarn::Engine
