#pragma once
// Drawing straight into a 32-bit ARGB surface in memory, for headless frames:
// images kept with premultiplied alpha, drawn 1:1 (or turned about a pivot)
// with a tint; turned images are made once and kept. SDL's software renderer scales, turns and tints through slow
// general paths; the world's sprites go through these instead.
#include "platform/Math.h"
#include "platform/gfx/Picture.h"

#include <cstdint>
#include <vector>

namespace Quarn::Engine {

struct SoftImage {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px; ///< premultiplied ARGB, rows from the top
    static SoftImage from(const PictureImage& img);
};

/// A surface's pixels: 32-bit ARGB (alpha ignored: the target is opaque).
struct SoftTarget {
    std::uint32_t* px = nullptr;
    int w = 0, h = 0;
    int pitch = 0; ///< in pixels
};

void softClear(SoftTarget& t, Color c);

/// Draws img 1:1 with its pivot (pixels from its top-left) at (x, y), mirrored
/// as asked, multiplied by tint, then drawn toward the flash colour by flash.a
/// (a hit flash: its shape kept, its colours washed toward the flash's).
void softDraw(SoftTarget& t, const SoftImage& img, float x, float y, float pivotX, float pivotY, bool flipX, bool flipY, Color tint,
              Color flash = {0, 0, 0, 0});

/// Draws img scaled into the screen rectangle (x, y, w, h), nearest pixel, mirrored as asked and
/// multiplied by tint, only where it falls within the clip [cx0, cx1) x [cy0, cy1) (a stand-in
/// for a part of a picture not made yet).
void softDrawScaled(SoftTarget& t, const SoftImage& img, float x, float y, float w, float h, int cx0, int cy0, int cx1, int cy1, bool flipX,
                    bool flipY, Color tint);
/// Fills (x, y, w, h) with one colour (not premultiplied) multiplied by tint, over what is there.
void softFill(SoftTarget& t, int x, int y, int w, int h, Color c, Color tint);

/// An anti-aliased white disc `size` pixels across (particles).
SoftImage softDisc(int size);

/// The image mirrored as asked and then turned by `degrees` anticlockwise about
/// its pivot (bilinear), with the pivot's place in the new image.
SoftImage softTurn(const SoftImage& img, float pivotX, float pivotY, float degrees, bool flipX, bool flipY, float& outPivotX,
                   float& outPivotY);

} // namespace Quarn::Engine
