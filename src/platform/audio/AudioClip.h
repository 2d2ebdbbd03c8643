#pragma once
// A sound held in memory: float samples at the mixer's rate, mono or
// interleaved stereo. Clips are immutable once made and shared between the
// sources that play them (std::shared_ptr<const AudioClip>).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Quarn::Engine {

/// The one sample rate of the sound system (frames per second).
inline constexpr int kAudioSampleRate = 48000;

class AudioClip {
public:
    /// `samples` holds `channels` values per frame (1 = mono, 2 = interleaved
    /// stereo); a trailing partial frame is dropped. Channels other than 1 or 2
    /// count as 1.
    AudioClip(std::string name, std::vector<float> samples, int channels);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    /// Length in frames (samples per channel): exact.
    std::int64_t lengthSamples() const { return frames_; }
    /// Length in seconds, single precision (frames / 48000).
    float lengthSeconds() const { return static_cast<float>(static_cast<double>(frames_) / kAudioSampleRate); }
    /// The samples, `channels()` values per frame.
    const std::vector<float>& samples() const { return samples_; }

private:
    std::string name_;
    std::vector<float> samples_;
    int channels_;
    std::int64_t frames_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

} // namespace Quarn::Engine
