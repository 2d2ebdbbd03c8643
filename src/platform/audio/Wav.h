#pragma once
// WAV files of what the mixer made: 48 kHz, one or two channels, 32-bit float
// or 16-bit PCM, written as the samples come (nothing is kept in memory) with
// the sizes filled in when the file is closed.
#include <cstdint>
#include <cstdio>
#include <string>

namespace Quarn::Engine {

class WavWriter {
public:
    enum class Format { Float32, Pcm16 };

    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    /// Creates (or truncates) the file and writes a header. False with a one-line reason
    /// naming the file.
    bool open(const std::string& path, int channels, Format format, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    /// Appends `frames` frames (`channels` values each; PCM clamps to [-1, 1]). A failure is
    /// kept and reported by close().
    void write(const float* samples, std::size_t frames);
    /// Fills in the sizes and closes the file. False with a one-line reason naming the file
    /// if any write, the header's update, the flush or the close failed.
    bool close(std::string& error);
    std::uint64_t framesWritten() const { return frames_; }

private:
    void fail(const std::string& why);
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string error_;
    int channels_ = 2;
    Format format_ = Format::Float32;
    std::uint64_t frames_ = 0;
};

} // namespace Quarn::Engine
