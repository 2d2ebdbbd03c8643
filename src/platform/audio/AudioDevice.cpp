#include "platform/audio/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Quarn::Engine {

void HeadlessAudioDevice::advance(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    // Frames are counted from a small carried fraction, not from a growing
    // total, so the rounding error does not build up over a long run. The
    // tolerance absorbs the error of a duration such as 1/60 s in binary.
    const double want = seconds * kAudioSampleRate + carry_;
    const double whole = std::floor(want + 1e-6);
    carry_ = want - whole;
    mixFrames(static_cast<std::int64_t>(whole));
}

void HeadlessAudioDevice::mixFrames(std::int64_t frames) {
    constexpr std::int64_t kChunk = 4096;
    while (frames > 0) {
        const auto n = static_cast<int>(std::min(frames, kChunk));
        if (listener_) {
            const std::int64_t first = mixer().samplesMixed();
            block_.resize(2 * static_cast<std::size_t>(n));
            std::vector<Mixer::Tap> taps;
            std::vector<const float*> tapOut;
            for (std::size_t t = 0; t < tapGroups_.size(); ++t) {
                tapBlocks_[t].resize(2 * static_cast<std::size_t>(n));
                taps.push_back({tapGroups_[t], tapBlocks_[t].data()});
                tapOut.push_back(tapBlocks_[t].data());
            }
            mixer().mix(block_.data(), n, taps);
            applyMute(block_.data(), n); // the master as heard; the taps keep the groups' own outputs
            if (capturing_) captured_.insert(captured_.end(), block_.begin(), block_.end());
            listener_->heard(first, block_.data(), tapOut, n);
        } else if (capturing_) {
            const std::size_t at = captured_.size();
            captured_.resize(at + 2 * static_cast<std::size_t>(n));
            mixer().mix(captured_.data() + at, n);
            applyMute(captured_.data() + at, n);
        } else {
            mixer().skip(n); // nobody hears it: the clock and the voices move on all the same
        }
        frames -= n;
    }
}

void HeadlessAudioDevice::startCapture() {
    if (capturing_) return;
    capturing_ = true;
    captured_.clear();
    captureStart_ = mixer().samplesMixed();
}

void HeadlessAudioDevice::clearCapture() {
    captured_.clear();
    captureStart_ = mixer().samplesMixed();
}

void HeadlessAudioDevice::setListener(AudioListener* listener) {
    listener_ = listener;
    tapGroups_ = listener ? listener->taps() : std::vector<Mixer::GroupId>{};
    tapBlocks_.assign(tapGroups_.size(), {});
}

void AudioDevice::applyMute(float* stereo, int frames) {
    const float target = muted() ? 0.0f : 1.0f;
    if (gain_ == target && target == 1.0f) return;
    // About 5 ms from one end to the other: no click.
    constexpr float step = 1.0f / 240.0f;
    for (int i = 0; i < frames; ++i) {
        gain_ = gain_ < target ? std::min(target, gain_ + step) : std::max(target, gain_ - step);
        stereo[2 * i] *= gain_;
        stereo[2 * i + 1] *= gain_;
    }
}

void SdlAudioDevice::fill(float* stereo, int frames) {
    mixer().mix(stereo, frames);
    applyMute(stereo, frames);
}

namespace {
void SDLCALL fillBuffer(void* userdata, Uint8* stream, int len) {
    static_cast<SdlAudioDevice*>(userdata)->fill(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}
} // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(Mixer& mixer, std::string& error) {
    // SDL's audio starts here unless it runs already, and then stops with the device.
    std::unique_ptr<SdlSubsystems> audio;
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        audio = std::make_unique<SdlSubsystems>(SDL_INIT_AUDIO);
        if (!audio->ok()) {
            error = SDL_GetError();
            return nullptr;
        }
    }
    SDL_AudioSpec want{};
    want.freq = kAudioSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
#ifdef __EMSCRIPTEN__
    // A page's sound is mixed on its main thread, between frames: a longer buffer rides out a
    // slow frame without a gap.
    want.samples = 2048;
#else
    want.samples = 512;
#endif
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(mixer, std::move(audio)));
    want.callback = fillBuffer;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes, so the
    // callback always sees 48 kHz float stereo.
    device->id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->id_ == 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_PauseAudioDevice(device->id_, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (id_ != 0) SDL_CloseAudioDevice(id_); // waits for the callback to return; SDL's audio stops after it
}

} // namespace Quarn::Engine
