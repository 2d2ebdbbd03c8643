/*
 * Plays a component's clip through one mixer voice, made on the first play and destroyed with the
 * component. Each play goes through prepare(), which copies the public fields to the voice, so a
 * field written directly is heard only from the next play.
 */
#include "platform/audio/AudioSource.h"

#include "platform/Log.h"
#include "platform/audio/Audio.h"

namespace Quarn::Engine {

AudioSource::~AudioSource() {
    if (voice_) Audio::mixer().destroyVoice(voice_);
}

void AudioSource::start() {
    if (playOnAwake) play();
}

ClipPtr AudioSource::clipData() const {
    // A failed lookup is remembered too: the same name gives null, without another log line, until
    // the name changes.
    if (clip.name != resolvedName_) { // resolved once per name
        resolvedName_ = clip.name;
        try {
            resolved_ = Audio::clip(clip.name);
        } catch (const DataError& e) {
            // Scene loading checks the clips it names; this is a clip set by code.
            Log::write(e.what());
            resolved_ = nullptr;
        }
    }
    return resolved_;
}

bool AudioSource::prepare() {
    Mixer& m = Audio::mixer();
    // Audio::reset() drops all voices, so a kept id may be stale.
    if (!voice_ || !m.voiceExists(voice_)) voice_ = m.createVoice();
    ClipPtr c = clipData();
    if (m.clip(voice_) != c) m.setClip(voice_, c);
    m.setLoop(voice_, loop);
    m.setVolume(voice_, volume);
    m.setGroup(voice_, group ? group->id() : Mixer::kMaster);
    return c != nullptr;
}

void AudioSource::play() {
    if (prepare()) Audio::mixer().play(voice_);
}

void AudioSource::playScheduled(double time) {
    if (prepare()) Audio::mixer().playScheduled(voice_, time);
}

void AudioSource::setScheduledEndTime(double time) {
    // Without a voice the time is lost, so call this after playScheduled().
    if (voice_) Audio::mixer().setScheduledEndTime(voice_, time);
}

void AudioSource::stop() {
    if (voice_) Audio::mixer().stop(voice_);
}

bool AudioSource::isPlaying() const { return voice_ && Audio::mixer().isPlaying(voice_); }

float AudioSource::clipLength() const {
    ClipPtr c = clipData();
    return c ? c->lengthSeconds() : 0.0f;
}

void AudioSource::setLoop(bool value) {
    // Kept in the field as well, or the next prepare() would undo it.
    loop = value;
    if (voice_) Audio::mixer().setLoop(voice_, value);
}

void AudioSource::setVolume(float value) {
    volume = value;
    if (voice_) Audio::mixer().setVolume(voice_, value);
}

} // namespace Quarn::Engine
