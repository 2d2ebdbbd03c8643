/*
 * Turns rows of 8-bit pixels into PNG bytes gathered in a vector, with libpng writing through
 * callbacks instead of to a file. encodePng checks its arguments, lists where each row starts and
 * owns libpng's structs, encodeRows makes the calls that may fail by jumping, and toVector
 * receives the bytes.
 */
#include "platform/gfx/Png.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>

namespace Quarn::Engine {
namespace {

// Called repeatedly as libpng produces output. It appends, so whatever the caller's vector already
// held stays in front of the PNG.
void toVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void flush(png_structp) {}

// Everything between setjmp and a possible longjmp is plain data made before it: no object
// with a destructor is built or changed here, so nothing is left half-made by libpng's jump.
bool encodeRows(png_structp png, png_infop info, png_bytep* rows, int width, int height, int colorType, int level,
                std::vector<std::uint8_t>* out) {
    // An error in the calls below comes back here as a second, nonzero return of setjmp; encodePng
    // then frees the structs.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, toVector, flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, level);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool encodePng(const std::uint8_t* pixels, int width, int height, int channels, int level, std::vector<std::uint8_t>& out) {
    if (!pixels || width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return false;
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    // libpng wants non-const row pointers. With width 5 and 3 channels the stride is 15, so row 2
    // starts at byte 30.
    for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(pixels + static_cast<std::size_t>(y) * stride);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info &&
              encodeRows(png, info, rows.data(), width, height, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, level, &out);
    png_destroy_write_struct(&png, &info);
    return ok;
}

} // namespace Quarn::Engine
