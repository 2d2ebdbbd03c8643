#pragma once
// SVG pictures: the document's frame (size and pivot), drawing any part of it at
// any pixel size through SDL2_image's SVG rasteriser, and the checks run over a
// picture when it is read.
//
// The root element's viewBox holds the picture's size and pivot, in hundredths
// of a world unit: viewBox="minX minY width height" is a picture of
// width / 100 by height / 100 units whose pivot (the point drawn at the
// object's position) is the point (0, 0) of the drawing. So a runner 1 unit
// wide and 2 high standing on its feet is viewBox="-50 -200 100 200". The root's
// width and height (if any) are for other viewers: the game draws at the size
// shown on the screen.
#include "platform/Math.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quarn::Engine::Svg {

/// The root element's frame: the viewBox in user units (hundredths of a world unit).
struct Frame {
    float minX = 0, minY = 0, width = 100, height = 100;
    /// A window may make the picture at this share of its shown size (each way) and scale
    /// it up as it draws: root attribute data-detail="0.3" on smooth pictures (a sky's
    /// gradient) that look the same from fewer pixels. 1 by default.
    float detail = 1;
    std::size_t rootBegin = 0, rootEnd = 0; ///< the root start tag's bytes
    Vec2 size() const { return {width / 100.0f, height / 100.0f}; }
    /// The pivot as a fraction of the size from the lower-left corner.
    Vec2 pivot() const { return {-minX / width, (minY + height) / height}; }
};

/// A document read: its frame and the document as handed to the rasteriser, which is the
/// same drawing with the forms that the rasteriser misreads rewritten (a gradient of a single
/// stop gets a copy of it, inserted on the stop's own line, so that lines named in messages
/// stay those of the file).
struct Document {
    Frame frame;
    std::string drawable;
};

/// Reads a document in one pass over its text. Throws DataError naming the file and line
/// for broken markup and when the document is not an SVG with a usable viewBox.
Document read(const std::string& text, const std::string& file);

/// RGBA pixels, 8 bits a channel, not premultiplied, rows from the top.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

/// Draws the part [x0, x1) x [y0, y1) of the drawing (user units, y down) into
/// width x height pixels, stretched to fill them. False with a reason on failure.
bool render(const std::string& text, const Frame& frame, float x0, float y0, float x1, float y1, int width, int height,
            Image& out, std::string& error);

/// Pixels (x, y, w, h) of the picture drawn at fullWidth x fullHeight.
bool renderPart(const std::string& text, const Frame& frame, int fullWidth, int fullHeight, int x, int y, int w, int h, Image& out,
                std::string& error);

/// What is wrong with a drawable document that still draws, one line each, naming the file
/// and place: first each shape that paints beyond the canvas (the viewBox), naming the shape's
/// line and the sides it leaves by: "file:12: <path id="leaf"> leaves its canvas (0.25 units
/// beyond the top)" (shapes that stay within a fortieth of a unit count as inside); then each
/// gradient written in a form that the rasteriser draws as a flat colour (coordinates as bare
/// fractions of the bounding box) and each paint that names a gradient the document does not
/// define.
std::vector<std::string> problems(const std::string& text, const Frame& frame, const std::string& file);

/// Reads a number at the start of `s` exactly as strtof does in the C locale (white space
/// before it, a sign, decimals with an exponent, and hexadecimal, infinity and NaN too): its
/// value, and in `taken` how many characters it took, 0 when there is none.
float readNumber(std::string_view s, std::size_t& taken);

} // namespace Quarn::Engine::Svg
