/*
 * Walks through the music states in order, in a routine that start() launches and that looks again
 * every frame. PlayMusic() books clips on the sound clock end to end and leaves a state when
 * difficulty() passes its bound. Beside it, update() switches mixer snapshots with the time scale,
 * and needs the currentTrack set by the routine to do so.
 */
#include "music/MusicManager.h"

#include "platform/EventLog.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "run/LevelManager.h"

#include <limits>

namespace Quarn {

using Engine::AudioSettings;

void MusicManager::start() { startRoutine(PlayMusic()); }

float MusicManager::difficulty() {
    // The music reads the level manager's difficulty directly; without a live
    // level manager there is no difficulty to follow, which leaves every state
    // (a NaN compares as "not within the bound").
    LevelManager* lm = LevelManager::instance.get();
    return lm ? lm->Difficulty : std::numeric_limits<float>::quiet_NaN();
}

Engine::Routine MusicManager::PlayMusic() {
    double clipEndingTime = AudioSettings::dspTime();
    double clipStartingTime = AudioSettings::dspTime();
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (Engine::AudioSource* loop = states[i].loopTrack.get())
            Engine::EventLog::record("music", {{"state", static_cast<std::int64_t>(i)}, {"track", loop->clip.name}});
        Engine::AudioSource* transition = states[i].transitionTrack.get();
        if (transition) {
            clipStartingTime = clipEndingTime;
            const double length = static_cast<double>(transition->clipLength());
            transition->playScheduled(clipStartingTime);
            clipEndingTime = clipStartingTime + length;
            transition->setScheduledEndTime(clipEndingTime);
            currentTrack.reset(transition);
        }
        for (;;) {
            float d = difficulty();
            // The cap keeps a state with a bound of 1 from ending: a difficulty of 1.3 counts as
            // 1.
            if (d > 1.0f) d = 1.0f;
            if (!(d <= states[i].difficultyBounds)) break;
            Engine::AudioSource* loop = states[i].loopTrack.get();
            // Once the clip booked last has begun, the next pass is counted on. With a transition
            // from 10 to 14 and a loop of 8 seconds, the loop is booked for 14 and the end moves
            // to 22; at 14 it moves to 30.
            if (loop && AudioSettings::dspTime() >= clipStartingTime) {
                const double length = static_cast<double>(loop->clipLength());
                clipStartingTime = clipEndingTime;
                clipEndingTime = clipEndingTime + length;
                currentTrack.reset(loop);
                if (!loop->isPlaying()) loop->playScheduled(clipStartingTime);
            }
            co_await Engine::WaitFrame{};
        }
        // The loop finishes its counted pass, and the next transition is booked for that same
        // moment.
        if (Engine::AudioSource* loop = states[i].loopTrack.get()) loop->setScheduledEndTime(clipEndingTime);
    }
}

void MusicManager::update() {
    const float scale = Engine::Time::timeScale();
    if (scale == 0.0f && !Muted) Mute();
    else if (scale == 1.0f && Muted) UnMute();
}

void MusicManager::Mute() {
    // Leaving Muted unset makes update() try again each frame until there is a track.
    if (!currentTrack.alive()) return;
    if (mute) mute->transitionTo(0.0f);
    Muted = true;
}

void MusicManager::UnMute() {
    if (!currentTrack.alive()) return;
    if (play) play->transitionTo(0.0f);
    Muted = false;
}

} // namespace Quarn
