#pragma once
// The engine's sound system: one mixer for the app's life, the output device
// that pulls it, and the clips by name.
//
// Start-up: Audio::open(headless) once; the frame loop calls
// Audio::advance(realFrameSeconds) every frame (it moves the clock of the
// device without hardware and does nothing for the real one).
#include "platform/Data.h"
#include "platform/audio/AudioDevice.h"
#include "platform/Runtime.h"
#include "platform/audio/Mixer.h"

#include <string>

namespace Quarn::Engine {

class Audio {
public:
    /// The engine's mixer (lives as long as the app).
    static Mixer& mixer();

    /// Opens the output. With `headless` the device without hardware; otherwise
    /// SDL's device, and if that cannot be opened the device without hardware,
    /// with one log line. An open device is closed first.
    static AudioDevice& open(bool headless);
    /// Closes the output (the mixer and its voices stay).
    static void close();
    /// The open device, or nullptr.
    static AudioDevice* device();
    /// The open device if it is the one without hardware, else nullptr.
    static HeadlessAudioDevice* headlessDevice();
    /// Once per frame with the real frame time (see AudioDevice::advance).
    static void advance(double realSeconds);
    /// Silences the output, or lets it be heard again (AudioDevice::setMuted); a device
    /// opened later keeps the setting.
    static void setMuted(bool muted);
    static bool muted();

    /// The sound clock in seconds (frames mixed / 48000).
    static double dspTime() { return mixer().dspTime(); }

    /// Registers a clip under its name (replacing one of the same name).
    static void addClip(ClipPtr clip);
    /// The clip of that name: a registered one, else the description
    /// "<asset dir>/sounds/NAME.json" synthesised on first use. nullptr when
    /// there is no such file; DataError (naming the file) for a bad one.
    static ClipPtr clip(const std::string& name);

    /// A scene begins to load: the clips asked for from now on are the new scene's.
    static void sceneBegins();
    /// Lets go of the clips made from sound files that nothing holds (no source, no voice) and
    /// that were not asked for since the scene began to load: what only the scenes before used.
    /// They are made again if a later scene asks for them. Clips registered by addClip stay.
    /// Returns how many went.
    static int letGoOfUnusedClips();
    /// How many clips are held (tests).
    static int clipCount();

    /// Reads the mixer's groups, exposed parameters and snapshots from a data
    /// file (see SoundData.h) into the engine's mixer, and registers each group
    /// as an AudioMixerGroup asset and each snapshot as a MixerSnapshot asset
    /// under its name. Throws DataError naming the file and the place.
    static void loadMixerLayout(const std::string& path);
    /// The same from data already read.
    static void applyMixerLayout(const Data& layout, const DataPath& where);

    /// For tests: closes the device, resets the mixer (all voices, groups and
    /// snapshots gone, clock at 0) and forgets the clips.
    static void reset();

    /// Registers the sound components (AudioSource) with the class registry.
    static void registerComponents();
};

/// The engine module that, at every scene load, lets go of the sound clips only the scenes
/// before used (Audio::letGoOfUnusedClips), so that memory holds the sounds of the scene shown,
/// not of every scene seen.
class AudioModule : public EngineModule {
public:
    void sceneUnloading(Scene&) override { Audio::sceneBegins(); }
    void sceneLoaded(Scene&) override { Audio::letGoOfUnusedClips(); }
};

/// The sound clock under the name the game code uses.
class AudioSettings {
public:
    static double dspTime() { return Audio::dspTime(); }
};

} // namespace Quarn::Engine
