#pragma once
// PNG encoding (libpng) of 8-bit RGB or RGBA pixels, rows from the top.
#include <cstdint>
#include <string>
#include <vector>

namespace Quarn::Engine {

/// Encodes width × height pixels of `channels` bytes (3: RGB, 4: RGBA) at zlib level `level`
/// into `out`. False with a reason if libpng cannot.
bool encodePng(const std::uint8_t* pixels, int width, int height, int channels, int level, std::vector<std::uint8_t>& out,
               std::string& error);

} // namespace Quarn::Engine
