#include "platform/audio/Audio.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Reflect.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundData.h"

#include <map>
#include <memory>

namespace Quarn::Engine {
namespace {
struct ClipEntry {
    ClipPtr clip;
    bool fromFile = false;     ///< made from a sound file, so it can be made again
    std::uint64_t asked = 0;   ///< the scene generation that last asked for it
};
struct AudioState {
    Mixer mixer;
    std::unique_ptr<AudioDevice> device;
    std::map<std::string, ClipEntry> clips;
    std::uint64_t generation = 0;
    bool muted = false;
};
AudioState& state() {
    static AudioState* s = new AudioState(); // app lifetime: sources may stop their voices at exit
    return *s;
}

// Clips made from description files, kept for the life of the process (reset() does not
// forget them): the same text, with the same instrument presets, makes the same samples,
// so a scene loaded again (a test after a test) does not synthesise its sounds again. A scene
// load lets go of those nothing uses any more (letGoOfUnusedClips).
struct Made {
    std::string text, presets;
    ClipPtr clip;
};
std::map<std::string, Made>& made() {
    static auto* m = new std::map<std::string, Made>();
    return *m;
}

template <class T>
void registerAsset(const std::string& name, const DataPath& where) {
    if (Asset* existing = Assets::find(name)) {
        // Loading the layout again (tests, a reload) finds its own handles.
        if (!dynamic_cast<T*>(existing)) where.fail("\"" + name + "\" already names another kind of asset");
        return;
    }
    Assets::add(name, std::make_unique<T>(name));
}
} // namespace

Mixer& Audio::mixer() { return state().mixer; }

AudioDevice& Audio::open(bool headless) {
    auto& s = state();
    s.device.reset();
    if (!headless) {
        std::string error;
        s.device = SdlAudioDevice::open(s.mixer, error);
        if (!s.device) Log::write("Audio device unavailable (" + error + "); sound runs without output");
    }
    if (!s.device) s.device = std::make_unique<HeadlessAudioDevice>(s.mixer);
    s.device->setMuted(s.muted);
    return *s.device;
}

void Audio::setMuted(bool muted) {
    auto& s = state();
    s.muted = muted;
    if (s.device) s.device->setMuted(muted);
}

bool Audio::muted() { return state().muted; }

void Audio::close() { state().device.reset(); }

AudioDevice* Audio::device() { return state().device.get(); }

HeadlessAudioDevice* Audio::headlessDevice() {
    auto* d = state().device.get();
    return d && d->headless() ? static_cast<HeadlessAudioDevice*>(d) : nullptr;
}

void Audio::advance(double realSeconds) {
    if (auto* d = state().device.get()) d->advance(realSeconds);
}

void Audio::addClip(ClipPtr clip) {
    if (!clip) return;
    auto& s = state();
    const std::string name = clip->name();
    s.clips[name] = ClipEntry{std::move(clip), false, s.generation};
}

ClipPtr Audio::clip(const std::string& name) {
    auto& s = state();
    if (name.empty()) return nullptr;
    auto it = s.clips.find(name);
    if (it != s.clips.end()) {
        it->second.asked = s.generation;
        return it->second.clip;
    }
    // A name may reach into a folder of sounds ("Desert/FlameBurst"), never out of the sounds folder.
    if (name.find("..") != std::string::npos || name.find('\\') != std::string::npos || name[0] == '.' || name[0] == '/') return nullptr;
    const std::string path = Files::assetDir() + "/sounds/" + name + ".json";
    if (!Files::exists(path)) return nullptr;
    std::string text, presets, error;
    if (!Files::readText(path, text, error)) throw DataError(Files::displayPath(path) + ": " + error);
    if (!Files::readText(instrumentPresetsFile(), presets, error)) presets.clear(); // the reader reports it if it is needed
    auto& known = made();
    if (auto k = known.find(path); k != known.end() && k->second.text == text && k->second.presets == presets) {
        s.clips[name] = ClipEntry{k->second.clip, true, s.generation};
        return k->second.clip;
    }
    const Data d = Data::parseJson(text, Files::displayPath(path));
    ClipPtr c = synthesizeSound(name, d, DataPath(Files::displayPath(path)));
    // A device with hardware mixes on its own thread: the samples are made now, not there, and
    // kept in 16 bits (a run that records keeps its floats, so that what it writes stays the same).
    if (state().device && !headlessDevice()) c->keepCompact();
    known[path] = {std::move(text), std::move(presets), c};
    s.clips[name] = ClipEntry{c, true, s.generation};
    return c;
}

void Audio::sceneBegins() { ++state().generation; }

int Audio::letGoOfUnusedClips() {
    auto& s = state();
    auto& known = made();
    int gone = 0;
    for (auto it = s.clips.begin(); it != s.clips.end();) {
        const ClipEntry& e = it->second;
        if (!e.fromFile || e.asked == s.generation) {
            ++it;
            continue;
        }
        // Held only by this table and by the memory of what files made.
        const auto k = known.find(Files::assetDir() + "/sounds/" + it->first + ".json");
        const long holders = 1 + (k != known.end() && k->second.clip == e.clip ? 1 : 0);
        if (e.clip.use_count() != holders) {
            ++it;
            continue;
        }
        if (k != known.end() && k->second.clip == e.clip) known.erase(k);
        it = s.clips.erase(it);
        ++gone;
    }
    return gone;
}

int Audio::clipCount() { return static_cast<int>(state().clips.size()); }

void Audio::loadMixerLayout(const std::string& path) {
    applyMixerLayout(Data::loadJsonFile(path), DataPath(Files::displayPath(path)));
}

void Audio::applyMixerLayout(const Data& layout, const DataPath& where) {
    Mixer& m = mixer();
    readMixerLayout(m, layout, where);
    for (int g = 0; g < m.groupCount(); ++g) registerAsset<AudioMixerGroup>(m.groupName(g), where);
    for (Mixer::SnapshotId i = 0; !m.snapshotName(i).empty(); ++i) registerAsset<MixerSnapshot>(m.snapshotName(i), where);
}

void Audio::reset() {
    auto& s = state();
    s.device.reset();
    s.mixer.reset();
    s.clips.clear();
    s.muted = false;
}

void Audio::registerComponents() {
    // Sounds are synthesised when the data that names them is read.
    NameChecks::clip = [](const std::string& name, const DataPath& where) {
        if (!clip(name)) where.fail("unknown sound \"" + name + "\"");
    };
    if (!Registry::find("AudioSource")) Registry::add<AudioSource>("AudioSource");
}

// --- mixer handles --------------------------------------------------------------

Mixer::GroupId AudioMixerGroup::id() const { return Audio::mixer().findGroup(group_); }

bool AudioMixerGroup::owns(const std::string& parameter) const {
    Mixer& m = Audio::mixer();
    const Mixer::GroupId g = m.parameterGroup(parameter);
    const Mixer::GroupId self = m.findGroup(group_);
    return g >= 0 && self >= 0 && m.isInSubtree(g, self);
}

bool AudioMixerGroup::setFloat(const std::string& parameter, float value) const {
    return owns(parameter) && Audio::mixer().setParameter(parameter, value);
}

bool AudioMixerGroup::getFloat(const std::string& parameter, float& value) const {
    return owns(parameter) && Audio::mixer().getParameter(parameter, value);
}

bool AudioMixerGroup::clearFloat(const std::string& parameter) const {
    return owns(parameter) && Audio::mixer().clearParameter(parameter);
}

void MixerSnapshot::transitionTo(float timeToReach) const {
    Mixer& m = Audio::mixer();
    m.transitionTo(m.findSnapshot(snapshot_), timeToReach);
}

} // namespace Quarn::Engine
