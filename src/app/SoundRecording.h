#pragma once
// What a headless run sounds like: the master mix written to a WAV file as the run goes
// (--audio-out), and the run's sound figures (--audio-report): loudness, peaks and DC of
// the master, the music and the effects; the seams of the music loops heard; and how far
// each effect stands out over the music around it.
#include "app/CommandLine.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/Meter.h"
#include "platform/audio/Wav.h"

#include <set>
#include <string>

namespace Quarn::App {

class SoundRecording final : public Engine::AudioListener {
public:
    /// The window around an effect's onset in which its peak is set against the music's.
    static constexpr double kMarginBefore = 0.2, kMarginAfter = 0.2;

    SoundRecording();
    ~SoundRecording() override;
    SoundRecording(const SoundRecording&) = delete;
    SoundRecording& operator=(const SoundRecording&) = delete;

    /// Opens the WAV file if one is asked for. False with a one-line reason.
    bool open(const Options& o, std::string& error);
    bool wanted() const { return wantWav_ || wantReport_; }
    /// Starts listening to the device without hardware (after the mixer layout is read, so
    /// that the music and effects groups exist).
    void attach();
    /// Stops listening; closes the WAV file and writes the report. False with a one-line reason.
    bool finish(std::string& error);

    std::vector<Engine::Mixer::GroupId> taps() const override;
    void heard(std::int64_t first, const float* master, const std::vector<const float*>& taps, int frames) override;

    /// The report's JSON text so far.
    std::string reportJson() const;

private:
    void detach();
    bool writeReport(std::string& error) const;
    bool wantWav_ = false, wantReport_ = false;
    std::string reportPath_;
    Engine::WavWriter wav_;
    Engine::HeadlessAudioDevice* device_ = nullptr;
    Engine::Mixer::GroupId music_ = -1, effects_ = -1;
    std::int64_t base_ = -1; // the sound-clock frame of the first frame heard
    Engine::LoudnessMeter master_, musicMeter_, effectsMeter_;
    Engine::EffectMargins margins_;
    std::set<std::string> loops_; // music clips heard looping
    std::vector<float> silence_;
};

} // namespace Quarn::App
