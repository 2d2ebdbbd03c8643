#pragma once
// Sound output devices that pull the mixer's stream.
//  - HeadlessAudioDevice: no hardware. The game loop advances its clock with
//    advance(seconds); it mixes exactly that many frames (fractions of a frame
//    carry over, so 60 advances of 1/60 s mix exactly 48000 frames) and can
//    keep what it mixed for inspection, or hand it to a listener (a recording)
//    as it goes.
//  - SdlAudioDevice: SDL2's audio device at 48 kHz, 32-bit float, stereo; its
//    audio thread calls Mixer::mix.
#include "platform/Sdl.h"
#include "platform/audio/Mixer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Quarn::Engine {

class AudioDevice {
public:
    explicit AudioDevice(Mixer& mixer) : mixer_(mixer) {}
    virtual ~AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    Mixer& mixer() const { return mixer_; }
    /// True for the device without hardware.
    virtual bool headless() const = 0;
    /// Called once per frame with the real (unscaled) frame time: the device
    /// without hardware mixes that much; the real device ignores it (its own
    /// thread pulls the stream).
    virtual void advance(double seconds) = 0;

    /// Silences the output (the window lost focus, say) or lets it be heard again; the mixer
    /// and its clock go on all the same. The change fades in or out over a few milliseconds.
    void setMuted(bool muted) { muted_.store(muted); }
    bool muted() const { return muted_.load(); }

protected:
    /// Applies the mute to frames just mixed (interleaved stereo), on the thread that mixes.
    void applyMute(float* stereo, int frames);

private:
    Mixer& mixer_;
    std::atomic<bool> muted_{false};
    float gain_ = 1; ///< of the output now; touched only by the thread that mixes
};

/// Hears what the device without hardware mixes, a stretch at a time: the master output
/// and the outputs of the groups it asks for (see Mixer::Tap).
class AudioListener {
public:
    virtual ~AudioListener() = default;
    /// The groups whose outputs it wants beside the master's (read when attached).
    virtual std::vector<Mixer::GroupId> taps() const { return {}; }
    /// `frames` frames of interleaved stereo starting at sound-clock frame `first`; `taps`
    /// holds one buffer per group asked for, in that order.
    virtual void heard(std::int64_t first, const float* master, const std::vector<const float*>& taps, int frames) = 0;
};

class HeadlessAudioDevice final : public AudioDevice {
public:
    explicit HeadlessAudioDevice(Mixer& mixer) : AudioDevice(mixer) {}
    bool headless() const override { return true; }
    /// Mixes `seconds` of output (negative or NaN: nothing). Whole frames are
    /// mixed; the fraction left over is kept for the next call.
    void advance(double seconds) override;
    /// Mixes exactly `frames` frames.
    void mixFrames(std::int64_t frames);

    /// Starts keeping the mixed output (interleaved stereo) from the next frame on.
    void startCapture();
    void stopCapture() { capturing_ = false; }
    bool capturing() const { return capturing_; }
    /// Interleaved stereo: frame k of the capture is at [2k] (left) and [2k+1] (right).
    const std::vector<float>& captured() const { return captured_; }
    /// The sound-clock frame of the capture's first frame.
    std::int64_t captureStartSample() const { return captureStart_; }
    /// Forgets what was captured; the capture goes on from the next frame mixed.
    void clearCapture();

    /// Hands everything mixed from now on to `listener` (nullptr: nobody); while one listens
    /// the device mixes every frame. The listener must stay until it is detached.
    void setListener(AudioListener* listener);

private:
    double carry_ = 0; // fraction of a frame not yet mixed
    bool capturing_ = false;
    std::int64_t captureStart_ = 0;
    std::vector<float> captured_;
    AudioListener* listener_ = nullptr;
    std::vector<Mixer::GroupId> tapGroups_;
    std::vector<float> block_;                 // the master's stretch for the listener
    std::vector<std::vector<float>> tapBlocks_;
};

class SdlAudioDevice final : public AudioDevice {
public:
    /// Opens SDL's default output device (initialising SDL's audio subsystem
    /// if needed) and starts it. Returns nullptr with the reason in `error`.
    static std::unique_ptr<SdlAudioDevice> open(Mixer& mixer, std::string& error);
    ~SdlAudioDevice() override;
    bool headless() const override { return false; }
    void advance(double) override {}

    /// SDL's audio thread: mixes `frames` frames into `stereo`.
    void fill(float* stereo, int frames);

private:
    SdlAudioDevice(Mixer& mixer, std::unique_ptr<SdlSubsystems> audio) : AudioDevice(mixer), audio_(std::move(audio)) {}
    std::unique_ptr<SdlSubsystems> audio_; ///< SDL's audio, when this device started it
    std::uint32_t id_ = 0;
};

} // namespace Quarn::Engine
