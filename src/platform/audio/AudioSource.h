#pragma once
// A component that plays a clip through the engine mixer: one voice of its own.
// Scene fields: "clip" (a sound name), "loop", "volume", "group" (a mixer
// group asset; none = "Master"), "playOnAwake" (play when the component starts).
// Changes made to the fields while the source plays reach the mixer at the next
// play(); setLoop() and setVolume() apply at once.
#include "platform/Component.h"
#include "platform/Reflect.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/Mixer.h"

namespace Quarn::Engine {

class AudioSource : public Component {
public:
    ClipRef clip;
    bool loop = false;
    float volume = 1.0f;
    AudioMixerGroup* group = nullptr;
    bool playOnAwake = false;

    AudioSource() = default;
    ~AudioSource() override;
    AudioSource(const AudioSource&) = delete; // each source owns its voice
    AudioSource& operator=(const AudioSource&) = delete;

    void start() override;

    /// Plays the clip from its start now (restarting it if it plays).
    void play();
    /// Plays the clip from its start at `time` on the sound clock.
    void playScheduled(double time);
    /// Stops at `time` on the sound clock (a playing or scheduled source only).
    void setScheduledEndTime(double time);
    void stop();
    /// True from play() or playScheduled() until the source stops (end of a clip
    /// that does not loop, scheduled end, stop()), the wait before a scheduled start included.
    bool isPlaying() const;
    /// The clip's length in seconds, single precision; 0 without a clip.
    float clipLength() const;
    /// The clip, resolved from its name (nullptr without one).
    ClipPtr clipData() const;

    void setLoop(bool value);
    void setVolume(float value);
    /// The mixer voice (created on first use).
    Mixer::VoiceId voice() const { return voice_; }

    static void describe(ClassInfo<AudioSource>& c) {
        c.field("clip", &AudioSource::clip)
         .field("loop", &AudioSource::loop)
         .field("volume", &AudioSource::volume)
         .field("group", &AudioSource::group)
         .field("playOnAwake", &AudioSource::playOnAwake)
         .op("play", &AudioSource::play)
         .op("stop", &AudioSource::stop);
    }

private:
    /// Makes sure the voice exists and carries the fields' values; false without a clip.
    bool prepare();
    Mixer::VoiceId voice_ = 0;
    mutable ClipPtr resolved_;
    mutable std::string resolvedName_;
};

} // namespace Quarn::Engine
