#pragma once
// A sound held in memory: float samples at the mixer's rate, mono or
// interleaved stereo. Clips are immutable once made and shared between the
// sources that play them (std::shared_ptr<const AudioClip>).
#include <cstdint>
#include <functional>
#include <memory>
#include <atomic>
#include <mutex>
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
    /// A clip whose samples are made when first asked for (by `make`, which gives `frames` x
    /// `channels` values; fewer are padded with silence, more cut), so that a run that never
    /// listens never makes them. Its length and channels are known at once.
    AudioClip(std::string name, int channels, std::int64_t frames, std::function<std::vector<float>()> make);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    /// Length in frames (samples per channel): exact.
    std::int64_t lengthSamples() const { return frames_; }
    /// Length in seconds, single precision (frames / 48000).
    float lengthSeconds() const { return static_cast<float>(static_cast<double>(frames_) / kAudioSampleRate); }
    /// The samples, `channels()` values per frame (made now if they were not yet; safe from
    /// any thread).
    const std::vector<float>& samples() const {
        if (compact_) {
            std::call_once(expanded_, [this] { expand(); });
            return samples_;
        }
        if (make_) std::call_once(made_, [this] { makeSamples(); });
        return samples_;
    }
    /// Makes the samples now and keeps them as 16-bit values, in half the memory of floats
    /// (what a sound device plays: each differs from its float by at most half a step of
    /// 1/32767 of the clip's peak, far below hearing). Before the clip is shared.
    void keepCompact() const;
    /// Whether the samples are kept as 16-bit values: sample k is compactSamples()[k] * compactScale().
    bool compact() const { return compact_; }
    const std::vector<std::int16_t>& compactSamples() const { return compact16_; }
    float compactScale() const { return compactScale_; }
    /// Whether the samples have been made (tests).
    bool samplesMade() const { return compact_ || !make_ || made(); }

private:
    void makeSamples() const;
    void expand() const;
    mutable bool compact_ = false;
    mutable std::vector<std::int16_t> compact16_;
    mutable float compactScale_ = 1.0f / 32767.0f;
    mutable std::once_flag expanded_;
    bool made() const;
    std::string name_;
    mutable std::vector<float> samples_;
    int channels_;
    std::int64_t frames_;
    mutable std::function<std::vector<float>()> make_;
    mutable std::once_flag made_;
    mutable std::atomic<bool> done_{false};
};

using ClipPtr = std::shared_ptr<const AudioClip>;

} // namespace Quarn::Engine
