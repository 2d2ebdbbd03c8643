#pragma once
// Writes float samples as a 48 kHz 16-bit PCM WAV file, for listening to what
// a headless run or a test mixed.
#include <string>
#include <vector>

namespace Quarn::Engine {

/// `samples` holds `channels` values per frame (1 or 2). False with a reason on failure.
bool writeWav(const std::string& path, const std::vector<float>& samples, int channels, std::string& error);

} // namespace Quarn::Engine
