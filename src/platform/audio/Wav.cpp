#include "platform/audio/Wav.h"

#include "platform/Files.h"
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Quarn::Engine {
namespace {
void put16(std::string& b, std::uint16_t v) {
    b += static_cast<char>(v & 0xff);
    b += static_cast<char>(v >> 8);
}
void put32(std::string& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xff);
}
} // namespace

bool writeWav(const std::string& path, const std::vector<float>& samples, int channels, std::string& error) {
    if (channels != 1 && channels != 2) {
        error = "a WAV file here has 1 or 2 channels";
        return false;
    }
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    const std::uint64_t dataBytes = frames * static_cast<std::size_t>(channels) * 2;
    if (dataBytes > 0xffffffffull - 44) {
        error = "too long for a WAV file";
        return false;
    }
    std::string b;
    b.reserve(44 + dataBytes);
    b += "RIFF";
    put32(b, static_cast<std::uint32_t>(36 + dataBytes));
    b += "WAVEfmt ";
    put32(b, 16);
    put16(b, 1); // PCM
    put16(b, static_cast<std::uint16_t>(channels));
    put32(b, kAudioSampleRate);
    put32(b, static_cast<std::uint32_t>(kAudioSampleRate * channels * 2));
    put16(b, static_cast<std::uint16_t>(channels * 2));
    put16(b, 16);
    b += "data";
    put32(b, static_cast<std::uint32_t>(dataBytes));
    for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channels); ++i) {
        const float x = std::isnan(samples[i]) ? 0.0f : std::clamp(samples[i], -1.0f, 1.0f);
        put16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lrint(x * 32767.0f))));
    }
    return Files::writeAtomic(path, b, error);
}

} // namespace Quarn::Engine
