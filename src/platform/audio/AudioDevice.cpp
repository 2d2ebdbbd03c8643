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
            if (capturing_) captured_.insert(captured_.end(), block_.begin(), block_.end());
            listener_->heard(first, block_.data(), tapOut, n);
        } else if (capturing_) {
            const std::size_t at = captured_.size();
            captured_.resize(at + 2 * static_cast<std::size_t>(n));
            mixer().mix(captured_.data() + at, n);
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

namespace {
void SDLCALL fillBuffer(void* userdata, Uint8* stream, int len) {
    static_cast<Mixer*>(userdata)->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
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
    want.samples = 512;
    want.callback = fillBuffer;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes, so the
    // callback always sees 48 kHz float stereo.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(mixer, id, std::move(audio)));
    SDL_PauseAudioDevice(id, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(id_); // waits for the callback to return; SDL's audio stops after it
}

} // namespace Quarn::Engine
