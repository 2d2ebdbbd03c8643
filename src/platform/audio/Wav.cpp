/*
 * Streams audio samples to a WAV file through stdio. The calls run open(), any number of write(),
 * then close(): open() puts down a header for zero frames, write() appends samples and counts
 * frames, and close() seeks back to write the header again with the real count. That works because
 * the header's length depends on the format alone. The first failure is held in error_, which
 * turns later writes into no-ops until close() reports it.
 */
#include "platform/audio/Wav.h"

#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace Quarn::Engine {
namespace {
void put16(std::string& b, std::uint16_t v) {
    b += static_cast<char>(v & 0xff);
    b += static_cast<char>(v >> 8);
}
// Shifts put the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void put32(std::string& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xff);
}
int bytesPerSample(WavWriter::Format f) { return f == WavWriter::Format::Float32 ? 4 : 2; }

// The header of a file of `frames` frames. Float files carry the extended format chunk
// and the "fact" chunk that non-PCM files have.
std::string header(int channels, WavWriter::Format format, std::uint64_t frames) {
    const bool fl = format == WavWriter::Format::Float32;
    const auto bps = static_cast<std::uint32_t>(bytesPerSample(format));
    const auto data = static_cast<std::uint32_t>(frames * static_cast<std::uint64_t>(channels) * bps);
    std::string b;
    b += "RIFF";
    // The RIFF size leaves out its own 8-byte prefix: the float header is 58 bytes, hence 50, and
    // the PCM header 44, hence 36.
    put32(b, (fl ? 50u : 36u) + data);
    b += "WAVEfmt ";
    put32(b, fl ? 18 : 16);
    put16(b, fl ? 3 : 1); // IEEE float or PCM
    put16(b, static_cast<std::uint16_t>(channels));
    put32(b, kAudioSampleRate);
    // Bytes per second: stereo float at 48000 Hz gives 48000 × 2 × 4 = 384000.
    put32(b, static_cast<std::uint32_t>(kAudioSampleRate) * static_cast<std::uint32_t>(channels) * bps);
    put16(b, static_cast<std::uint16_t>(static_cast<std::uint32_t>(channels) * bps));
    put16(b, static_cast<std::uint16_t>(8 * bps));
    if (fl) {
        // Size of the format extension: none follows, but this field makes the chunk 18 bytes
        // instead of 16.
        put16(b, 0);
        b += "fact";
        put32(b, 4);
        put32(b, static_cast<std::uint32_t>(frames));
    }
    b += "data";
    put32(b, data);
    return b;
}

// The most a WAV file can hold: its sizes are 32-bit.
constexpr std::uint64_t kMaxBytes = 0xffffffffull - 64;
} // namespace

// Only releases the handle; the sizes are filled in by close(), so call that first.
WavWriter::~WavWriter() {
    if (file_) std::fclose(file_);
}

// Keeps the first reason, since later failures are often just its consequences.
void WavWriter::fail(const std::string& why) {
    if (error_.empty()) error_ = why;
}

bool WavWriter::open(const std::string& path, int channels, Format format, std::string& error) {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    path_ = path;
    error_.clear();
    frames_ = 0;
    // Any count but 1 becomes 2, and write() then reads two values per frame.
    channels_ = channels == 1 ? 1 : 2;
    format_ = format;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    const std::string h = header(channels_, format_, 0);
    if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) fail(std::strerror(errno));
    return true;
}

void WavWriter::write(const float* samples, std::size_t frames) {
    if (!file_ || frames == 0 || !error_.empty()) return;
    const std::size_t n = frames * static_cast<std::size_t>(channels_);
    // Computed in 64 bits with the new block included, so the limit is tested before the sizes
    // could wrap in the header's 32-bit fields.
    const auto bytes = (frames_ + frames) * static_cast<std::uint64_t>(channels_) * static_cast<std::uint64_t>(bytesPerSample(format_));
    if (bytes > kMaxBytes) {
        fail("longer than a WAV file can hold");
        return;
    }
    std::size_t written = 0;
    if (format_ == Format::Float32) {
        static_assert(sizeof(float) == 4);
        // WAV is little-endian, as are the machines this runs on.
        written = std::fwrite(samples, sizeof(float), n, file_);
    } else {
        std::vector<std::int16_t> pcm(n);
        for (std::size_t i = 0; i < n; ++i) {
            // NaN would pass through clamp, and lrint has no defined result for it, so it becomes
            // silence. Full scale maps to ±32767; -32768 is never produced.
            const float x = std::isnan(samples[i]) ? 0.0f : std::clamp(samples[i], -1.0f, 1.0f);
            pcm[i] = static_cast<std::int16_t>(std::lrint(x * 32767.0f));
        }
        written = std::fwrite(pcm.data(), sizeof(std::int16_t), n, file_);
    }
    if (written != n) fail(std::strerror(errno ? errno : EIO));
    frames_ += frames;
}

// With no file open this succeeds and leaves `error` untouched, so a second call is harmless.
bool WavWriter::close(std::string& error) {
    if (!file_) return true;
    if (error_.empty()) {
        const std::string h = header(channels_, format_, frames_);
        if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0 ||
            std::fwrite(h.data(), 1, h.size(), file_) != h.size() || std::fflush(file_) != 0)
            fail(std::strerror(errno ? errno : EIO));
    }
    if (std::ferror(file_)) fail("write error");
    if (std::fclose(file_) != 0) fail(std::strerror(errno ? errno : EIO));
    file_ = nullptr;
    if (error_.empty()) return true;
    error = "cannot write " + path_ + ": " + error_;
    return false;
}

} // namespace Quarn::Engine
