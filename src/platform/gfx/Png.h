#pragma once
// PNG encoding into memory, shared by screenshots and icons.
#include <cstdint>
#include <vector>

namespace Quarn::Engine {

/// Encodes 8-bit rows (RGB with channels 3, RGBA with 4; rows from the top, tightly
/// packed) at zlib `level`. False when libpng fails; `out` is then unspecified.
bool encodePng(const std::uint8_t* pixels, int width, int height, int channels, int level, std::vector<std::uint8_t>& out);

} // namespace Quarn::Engine
