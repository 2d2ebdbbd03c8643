#pragma once
// The level's music as a sequence of states that follows the level
// difficulty; every start and stop is booked on the sound clock.
#include "platform/Runtime.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioSource.h"

#include <vector>

namespace Quarn {

/// One music state: an optional transition played once, then a loop for as
/// long as the difficulty (capped at 1) stays at or below the bound.
struct MusicState {
    Engine::Handle<Engine::AudioSource> transitionTrack;
    Engine::Handle<Engine::AudioSource> loopTrack;
    float difficultyBounds = 0;
    static void describe(Engine::RecordInfo<MusicState>& r) {
        r.field("transitionTrack", &MusicState::transitionTrack)
            .field("loopTrack", &MusicState::loopTrack)
            .field("difficultyBounds", &MusicState::difficultyBounds);
    }
};

class MusicManager : public Engine::Component {
public:
    std::vector<MusicState> states;
    Engine::MixerSnapshot* mute = nullptr;
    Engine::MixerSnapshot* play = nullptr;

    void start() override;
    void update() override;
    void Mute();
    void UnMute();

    bool isMuted() const { return Muted; }
    Engine::AudioSource* current() const { return currentTrack.get(); }

    static void describe(Engine::ClassInfo<MusicManager>& c) {
        c.field("states", &MusicManager::states)
            .field("mute", &MusicManager::mute)
            .field("play", &MusicManager::play)
            .op("Mute", &MusicManager::Mute)
            .op("UnMute", &MusicManager::UnMute);
    }

private:
    Engine::Routine PlayMusic();
    static float difficulty();
    bool Muted = false;
    Engine::Handle<Engine::AudioSource> currentTrack;
};

} // namespace Quarn
