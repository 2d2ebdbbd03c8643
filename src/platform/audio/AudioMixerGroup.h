#pragma once
// Named handles to the engine mixer's groups and snapshots. They are assets:
// a scene field of type AudioMixerGroup* or MixerSnapshot* names one
// ("musicmaster": "Music", "mute": "MusicMute"). A handle holds only the name
// and looks it up in Audio::mixer() on each call, so it stays valid whatever
// happens to the mixer; a name the mixer does not have does nothing.
#include "platform/Asset.h"
#include "platform/audio/Mixer.h"

#include <string>

namespace Quarn::Engine {

class AudioMixerGroup : public Asset {
public:
    explicit AudioMixerGroup(std::string group) : group_(std::move(group)) {}
    const std::string& groupName() const { return group_; }
    /// The group's id in the engine mixer, or -1.
    Mixer::GroupId id() const;

    /// Sets an exposed parameter of this group or of a group below it (dB).
    /// False if no such parameter is exposed there.
    bool setFloat(const std::string& parameter, float value) const;
    /// Reads such a parameter; false (and `value` untouched) if there is none.
    bool getFloat(const std::string& parameter, float& value) const;
    /// Gives the parameter's group back to the snapshots.
    bool clearFloat(const std::string& parameter) const;

private:
    bool owns(const std::string& parameter) const;
    std::string group_;
};

class MixerSnapshot : public Asset {
public:
    explicit MixerSnapshot(std::string snapshot) : snapshot_(std::move(snapshot)) {}
    const std::string& snapshotName() const { return snapshot_; }
    /// Moves the snapshot's groups to its volumes over `timeToReach` seconds of
    /// the sound clock (0: at once). Does nothing for an unknown snapshot.
    void transitionTo(float timeToReach) const;

private:
    std::string snapshot_;
};

} // namespace Quarn::Engine
