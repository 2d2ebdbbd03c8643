/*
 * Turns parsed Data trees into instrument, effect and music descriptions, makes clips from them,
 * and sets up a Mixer's groups and snapshots. The readers carry the DataPath of the node they
 * read, extend it with member() or index(), and stop at the first bad value through fail(), which
 * must not return: the code after it relies on the check having passed. Instrument names go
 * through instrumentPreset(), which keeps the parsed preset file in a static. For a sound,
 * synthesizeSound() picks readEffect() or readMusic() by "kind" and passes the description on to
 * lazyEffect() or lazyMusic(). readMixerLayout() stands apart and writes straight into the mixer
 * it is given.
 */
#include "platform/audio/SoundData.h"

#include "platform/Files.h"

#include <cmath>
#include <initializer_list>
#include <sstream>
#include <stdexcept>

namespace Quarn::Engine {
namespace {

// Formats range limits for messages. Stream output drops trailing zeros, so 24000 prints as
// "24000" where std::to_string(double) would give "24000.000000".
std::string fmt(double x) {
    std::ostringstream o;
    o << x;
    return o.str();
}

void requireObject(const Data& d, const DataPath& where) {
    if (!d.isObject()) where.fail(std::string("expected an object, got ") + d.kindName());
}

// Refuses infinities and NaN too. The range checks of the callers depend on this, because x < lo
// and x > hi are both false for a NaN.
double number(const Data& d, const DataPath& where) {
    if (!d.isNumber()) where.fail(std::string("expected a number, got ") + d.kindName());
    const double v = d.asNumber();
    if (!std::isfinite(v)) where.fail("expected a finite number");
    return v;
}

// An absent key leaves `out` as it was, so the caller's value acts as the default; this is what
// lets an object override a preset key by key. Both limits are allowed values, and they are
// compared in double before the value is narrowed to float.
void readFloat(const Data& obj, const char* key, float& out, const DataPath& where, double lo, double hi) {
    if (const Data* v = obj.find(key)) {
        const double x = number(*v, where.member(key));
        if (x < lo || x > hi)
            where.member(key).fail("must lie in [" + fmt(lo) + ", " + fmt(hi) + "]");
        out = static_cast<float>(x);
    }
}

// Unlike readFloat() it returns the value, or `fallback` when the key is absent; the fallback is
// not checked against the range. The comparison comes before the cast, so a number too large for
// int is refused rather than cut down.
int readInt(const Data& obj, const char* key, int fallback, const DataPath& where, int lo, int hi) {
    const Data* v = obj.find(key);
    if (!v) return fallback;
    if (!v->isInt()) where.member(key).fail(std::string("expected an integer, got ") + v->kindName());
    if (v->asInt() < lo || v->asInt() > hi)
        where.member(key).fail("must lie in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    return static_cast<int>(v->asInt());
}

bool readBool(const Data& obj, const char* key, bool fallback, const DataPath& where) {
    const Data* v = obj.find(key);
    if (!v) return fallback;
    if (!v->isBool()) where.member(key).fail(std::string("expected true or false, got ") + v->kindName());
    return v->asBool();
}

// Returns a reference into the node, so `d` must outlive the use of the result.
const std::string& readString(const Data& d, const DataPath& where) {
    if (!d.isString()) where.fail(std::string("expected a string, got ") + d.kindName());
    return d.asString();
}

// Names match exactly, in lower case. The function has no return after the last fail(), which is
// sound only because fail() throws.
Waveform readWaveform(const Data& d, const DataPath& where) {
    const std::string& s = readString(d, where);
    if (s == "sine") return Waveform::Sine;
    if (s == "square") return Waveform::Square;
    if (s == "triangle") return Waveform::Triangle;
    if (s == "saw") return Waveform::Saw;
    if (s == "noise") return Waveform::Noise;
    where.fail("unknown waveform \"" + s + "\" (sine, square, triangle, saw, noise)");
}

// 180 s * 48000 frames * 2 channels * 4 bytes = 69,120,000 bytes. readMusic() compares beats * 60
// / bpm with this limit and lets the limit itself pass: at 120 bpm, 360 beats last exactly 180 s
// and are accepted, 361 beats last 180.5 s and are refused.
constexpr double kMaxMusicSeconds = 180.0; // a clip is kept whole in memory: 69 MB of stereo at this length

// The keys of an instrument: "preset" and the values it gives.
constexpr std::initializer_list<const char*> kInstrumentKeys = {
    "preset", "waveform", "envelope", "volume", "duty", "noise", "lowpass", "highpass",
    "detune", "pitchDrop", "pitchDropTime", "vibrato", "hitNote"};
// The instrument keys without "preset": a preset cannot build on another one. Loading the presets
// therefore never asks instrumentPreset() for a name while the file is still being read. A new
// instrument key belongs in both lists and in readInstrumentValues().
constexpr std::initializer_list<const char*> kPresetKeys = {
    "waveform", "envelope", "volume", "duty", "noise", "lowpass", "highpass",
    "detune", "pitchDrop", "pitchDropTime", "vibrato", "hitNote"};

// Reads the values an instrument object gives over `ins` ("preset" and the keys other than an
// instrument's are the caller's to check).
void readInstrumentValues(const Data& d, const DataPath& where, Instrument& ins) {
    if (const Data* w = d.find("waveform")) ins.waveform = readWaveform(*w, where.member("waveform"));
    // The envelope is merged field by field: {"release": 1} over a preset changes the release and
    // keeps the preset's attack, decay and sustain.
    if (const Data* e = d.find("envelope")) {
        const DataPath ep = where.member("envelope");
        requireObject(*e, ep);
        rejectUnknownKeys(*e, ep, {"attack", "decay", "sustain", "release"});
        readFloat(*e, "attack", ins.envelope.attack, ep, 0, 60);
        readFloat(*e, "decay", ins.envelope.decay, ep, 0, 60);
        readFloat(*e, "sustain", ins.envelope.sustain, ep, 0, 1);
        readFloat(*e, "release", ins.envelope.release, ep, 0, 60);
    }
    readFloat(d, "volume", ins.volume, where, 0, 4);
    readFloat(d, "duty", ins.duty, where, 0.05, 0.95);
    readFloat(d, "noise", ins.noise, where, 0, 1);
    readFloat(d, "lowpass", ins.lowpassHz, where, 0, 24000);
    readFloat(d, "highpass", ins.highpassHz, where, 0, 24000);
    readFloat(d, "detune", ins.detuneCents, where, -1200, 1200);
    readFloat(d, "pitchDrop", ins.pitchDrop, where, -48, 48);
    readFloat(d, "pitchDropTime", ins.pitchDropTime, where, 0.0001, 10);
    // Both values are given together, so an override cannot change the rate and keep the preset's
    // depth.
    if (const Data* v = d.find("vibrato")) {
        const DataPath vp = where.member("vibrato");
        if (!v->isArray() || v->size() != 2) vp.fail("expected [hz, cents]");
        ins.vibratoHz = static_cast<float>(number((*v)[0], vp.index(0)));
        ins.vibratoCents = static_cast<float>(number((*v)[1], vp.index(1)));
    }
    if (const Data* h = d.find("hitNote")) {
        const std::string& n = readString(*h, where.member("hitNote"));
        // A negative result from noteNumber() means the text is no note; it is stored first, but
        // fail() leaves before the instrument can be used.
        ins.hitNote = noteNumber(n);
        if (ins.hitNote < 0) where.member("hitNote").fail("\"" + n + "\" is not a note");
    }
}

Instrument presetOrFail(const std::string& name, const DataPath& where) {
    Instrument ins;
    if (!instrumentPreset(name, ins)) where.fail("unknown instrument \"" + name + "\"");
    return ins;
}

// Reads the instrument keys of an object, a preset's values first (the other keys are the
// caller's to check).
Instrument readInstrumentKeys(const Data& d, const DataPath& where) {
    Instrument ins;
    // The preset must come first: it replaces the whole instrument, and would wipe out values read
    // before it. Without "preset" the object's values go over the defaults of Instrument.
    if (const Data* p = d.find("preset")) ins = presetOrFail(readString(*p, where.member("preset")), where.member("preset"));
    readInstrumentValues(d, where, ins);
    return ins;
}

} // namespace

// A bare string is short for a preset with nothing changed; an object may name a preset and
// override parts of it.
Instrument readInstrument(const Data& d, const DataPath& where) {
    if (d.isString()) return presetOrFail(d.asString(), where);
    if (!d.isObject()) where.fail(std::string("expected an instrument name or object, got ") + d.kindName());
    rejectUnknownKeys(d, where, kInstrumentKeys);
    return readInstrumentKeys(d, where);
}

// Reads an object whose keys are the preset names. It does not touch the cache in
// instrumentPreset(), so it can also be used on data from elsewhere.
std::map<std::string, Instrument> readInstrumentPresets(const Data& d, const DataPath& where) {
    requireObject(d, where);
    std::map<std::string, Instrument> presets;
    for (const auto& [name, desc] : d.members()) {
        const DataPath p = where.member(name);
        if (name.empty()) p.fail("a preset needs a name");
        requireObject(desc, p);
        rejectUnknownKeys(desc, p, kPresetKeys);
        // presets[name] creates the entry with Instrument's defaults, and the values are read over
        // it in place. Keys left out of a preset therefore mean those defaults.
        readInstrumentValues(desc, p, presets[name]);
    }
    return presets;
}

std::string instrumentPresetsFile() { return Files::assetDir() + "/sounds/presets/instruments.json"; }

// Looks a preset up by name, loading the file on the first call. Returns false and leaves `out`
// alone for an unknown name; a file that cannot be read or holds bad data is reported by an
// exception instead.
bool instrumentPreset(const std::string& name, Instrument& out) {
    struct Read {
        std::string file;
        std::map<std::string, Instrument> presets;
    };
    // The path starts out empty, which never equals instrumentPresetsFile() with its fixed ending,
    // so the first call always loads. Edits to the file under the same path are not noticed.
    static Read read; // read again when the asset folder changes
    const std::string file = instrumentPresetsFile();
    if (read.file != file) {
        // Parsed into a local first: if this throws, the cache keeps its earlier path and presets,
        // and the next call tries again.
        auto presets = readInstrumentPresets(Data::loadJsonFile(file), DataPath(Files::displayPath(file)));
        read = {file, std::move(presets)};
    }
    const auto it = read.presets.find(name);
    if (it == read.presets.end()) return false;
    out = it->second;
    return true;
}

EffectDesc readEffect(const Data& d, const DataPath& where) {
    requireObject(d, where);
    // An effect holds its instrument's keys in the same object as its own, so both lists are
    // allowed here; readInstrumentKeys() leaves this check to its callers.
    rejectUnknownKeys(d, where, kInstrumentKeys, {"kind", "pitch", "duration", "seed", "peak"});
    EffectDesc e;
    e.instrument = readInstrumentKeys(d, where);
    if (const Data* p = d.find("pitch")) {
        const DataPath pp = where.member("pitch");
        // [880, 220] gives startHz 880 and endHz 220; a single number sets both, so the two ends
        // are equal. The range check below covers both forms, and 0 is allowed.
        if (p->isArray()) {
            if (p->size() != 2) pp.fail("expected a pitch in Hz or [start, end]");
            e.startHz = static_cast<float>(number((*p)[0], pp.index(0)));
            e.endHz = static_cast<float>(number((*p)[1], pp.index(1)));
        } else {
            e.startHz = e.endHz = static_cast<float>(number(*p, pp));
        }
        if (e.startHz < 0 || e.endHz < 0 || e.startHz > 24000 || e.endHz > 24000) pp.fail("must lie in [0, 24000] Hz");
    }
    // readFloat() passes over an absent key in silence, so a required key needs its own check.
    const Data* dur = d.find("duration");
    if (!dur) where.fail("missing \"duration\"");
    readFloat(d, "duration", e.duration, where, 0.0, 60.0);
    // The upper limit is the largest 32-bit int, and negatives are refused, so the cast to
    // unsigned keeps the value.
    e.seed = static_cast<std::uint32_t>(readInt(d, "seed", 1, where, 0, 2147483647));
    // The presence of "peak" is what switches normalising on, even when it repeats the default
    // level.
    if (d.has("peak")) {
        readFloat(d, "peak", e.peakDb, where, -60, 0);
        e.normalise = true;
    }
    return e;
}

MusicDesc readMusic(const Data& d, const DataPath& where) {
    requireObject(d, where);
    rejectUnknownKeys(d, where, {"kind", "bpm", "beats", "bars", "beatsPerBar", "stepsPerBeat", "loop", "volume", "seed", "tracks", "master"});
    MusicDesc m;
    const Data* bpm = d.find("bpm");
    if (!bpm) where.fail("missing \"bpm\"");
    // The lower limit of 1 also keeps the division by bpm in the length check away from zero.
    m.bpm = number(*bpm, where.member("bpm"));
    if (m.bpm < 1 || m.bpm > 1000) where.member("bpm").fail("must lie in [1, 1000]");
    if (d.has("beats") && d.has("bars")) where.fail("give \"beats\" or \"bars\", not both");
    if (d.has("beats")) {
        m.beats = readInt(d, "beats", 16, where, 1, 4096);
    } else if (d.has("bars")) {
        // 4 bars of 3 beats make 12 beats. The largest product, 1024 * 32 = 32768, fits an int
        // easily; the length check that follows is the tighter limit for long pieces.
        m.beats = readInt(d, "bars", 4, where, 1, 1024) * readInt(d, "beatsPerBar", 4, where, 1, 32);
    } else {
        where.fail("missing \"beats\" or \"bars\"");
    }
    // Clips are made whole at load: keep a piece of music to a length that fits in memory.
    if (static_cast<double>(m.beats) * 60.0 / m.bpm > kMaxMusicSeconds)
        where.fail("lasts " + std::to_string(static_cast<int>(static_cast<double>(m.beats) * 60.0 / m.bpm)) + " s; music may last at most " +
                   std::to_string(static_cast<int>(kMaxMusicSeconds)) + " s");
    m.stepsPerBeat = readInt(d, "stepsPerBeat", 4, where, 1, 64);
    m.loop = readBool(d, "loop", true, where);
    readFloat(d, "volume", m.volume, where, 0, 4);
    m.seed = static_cast<std::uint32_t>(readInt(d, "seed", 1, where, 0, 2147483647));
    // An empty object is enough to turn mastering on, with the default loudness and peak of the
    // description.
    if (const Data* ms = d.find("master")) {
        const DataPath mp = where.member("master");
        requireObject(*ms, mp);
        rejectUnknownKeys(*ms, mp, {"loudness", "peak"});
        m.master.on = true;
        readFloat(*ms, "loudness", m.master.loudness, mp, -60, 0);
        readFloat(*ms, "peak", m.master.peakDb, mp, -60, 0);
    }
    const Data* tracks = d.find("tracks");
    if (!tracks) where.fail("missing \"tracks\"");
    const DataPath tp = where.member("tracks");
    if (!tracks->isArray()) tp.fail(std::string("expected a list, got ") + tracks->kindName());
    // Tracks keep the order of the list, and an error names the track by its index. An empty list
    // passes here.
    for (std::size_t i = 0; i < tracks->size(); ++i) {
        const Data& t = (*tracks)[i];
        const DataPath ip = tp.index(i);
        requireObject(t, ip);
        rejectUnknownKeys(t, ip, {"instrument", "pattern", "volume", "pan", "echo"});
        MusicTrack track;
        const Data* ins = t.find("instrument");
        if (!ins) ip.fail("missing \"instrument\"");
        track.instrument = readInstrument(*ins, ip.member("instrument"));
        const Data* pat = t.find("pattern");
        if (!pat) ip.fail("missing \"pattern\"");
        // A pattern may be split over several strings. A space goes after each piece so that the
        // last word of one does not run into the first word of the next: ["a b", "c"] becomes "a b
        // c ".
        if (pat->isArray()) {
            for (std::size_t k = 0; k < pat->size(); ++k)
                track.pattern += readString((*pat)[k], ip.member("pattern").index(k)) + " ";
        } else {
            track.pattern = readString(*pat, ip.member("pattern"));
        }
        readFloat(t, "volume", track.volume, ip, 0, 4);
        readFloat(t, "pan", track.pan, ip, -1, 1);
        if (const Data* e = t.find("echo")) {
            const DataPath ep = ip.member("echo");
            requireObject(*e, ep);
            rejectUnknownKeys(*e, ep, {"beats", "feedback", "mix", "pingPong"});
            // Starts at 0, outside the permitted range, but that value never reaches the track: a
            // missing "beats" fails before the copy. An echo object must therefore give its delay,
            // while the other keys have defaults.
            float beats = 0;
            readFloat(*e, "beats", beats, ep, 0.0625, 16);
            if (!e->has("beats")) ep.fail("missing \"beats\"");
            track.echo.beats = beats;
            readFloat(*e, "feedback", track.echo.feedback, ep, 0, 0.9);
            readFloat(*e, "mix", track.echo.mix, ep, 0, 1);
            track.echo.pingPong = readBool(*e, "pingPong", true, ep);
        }
        m.tracks.push_back(std::move(track));
    }
    return m;
}

// Builds the clip for one sound description. All the data is read and checked now, so mistakes in
// it show up at load even though the samples are made later.
ClipPtr synthesizeSound(const std::string& name, const Data& d, const DataPath& where) {
    requireObject(d, where);
    const Data* kind = d.find("kind");
    if (!kind) where.fail("missing \"kind\" (\"effect\" or \"music\")");
    const std::string& k = readString(*kind, where.member("kind"));
    // Made when first heard: a run that never listens (headless, nothing recorded) never makes them.
    if (k == "effect") return lazyEffect(name, readEffect(d, where));
    if (k != "music") where.member("kind").fail("expected \"effect\" or \"music\", got \"" + k + "\"");
    // Read outside the try block, since failures in here already carry their full path; the
    // handler is for lazyMusic(), which knows the track but not where the sound stands in the
    // data.
    const MusicDesc m = readMusic(d, where);
    try {
        return lazyMusic(name, m);
    } catch (const std::invalid_argument& e) {
        // the message starts with "tracks[i].pattern: ..."
        throw DataError(where.str() + ": " + e.what());
    }
}

// Entries are applied as they are read, so what came before a failing entry is already in the
// mixer. Groups must come before snapshots, because snapshots refer to groups by name.
void readMixerLayout(Mixer& mixer, const Data& d, const DataPath& where) {
    requireObject(d, where);
    rejectUnknownKeys(d, where, {"groups", "snapshots"});
    if (const Data* groups = d.find("groups")) {
        const DataPath gp = where.member("groups");
        if (!groups->isArray()) gp.fail(std::string("expected a list, got ") + groups->kindName());
        for (std::size_t i = 0; i < groups->size(); ++i) {
            const Data& g = (*groups)[i];
            const DataPath ip = gp.index(i);
            requireObject(g, ip);
            rejectUnknownKeys(g, ip, {"name", "parent", "volume", "expose"});
            const Data* n = g.find("name");
            if (!n) ip.fail("missing \"name\"");
            const std::string& name = readString(*n, ip.member("name"));
            float volume = 0;
            // The mixer treats -80 dB and below as silence, so very low values are accepted as a
            // way to write "off"; the upper limit is the mixer's own.
            readFloat(g, "volume", volume, ip, -1000, Mixer::kMaxDb);
            Mixer::GroupId id;
            // "Master" exists in every mixer, so addGroup() would refuse the name; its entry
            // changes the existing group instead. An entry without "volume" sets it to 0 dB.
            if (name == "Master") {
                if (g.has("parent")) ip.member("parent").fail("\"Master\" has no parent");
                id = Mixer::kMaster;
                mixer.setGroupVolume(id, volume);
            } else {
                std::string parent = "Master";
                if (const Data* p = g.find("parent")) parent = readString(*p, ip.member("parent"));
                // The search finds just the groups added so far, which is why a parent has to be
                // listed before its children. As a parent must already exist, no cycle can arise.
                const Mixer::GroupId pid = mixer.findGroup(parent);
                if (pid < 0) ip.member("parent").fail("unknown group \"" + parent + "\" (list parents first)");
                // This also catches groups that were in the mixer before the call, so applying the
                // same layout again needs a Mixer::reset() first.
                if (mixer.findGroup(name) >= 0) ip.member("name").fail("group \"" + name + "\" is listed twice");
                id = mixer.addGroup(name, pid, volume);
                // The parent and a taken name are ruled out above; an empty name is what is left
                // for addGroup() to refuse.
                if (id < 0) ip.member("name").fail("bad group name");
            }
            if (const Data* e = g.find("expose")) {
                const std::string& param = readString(*e, ip.member("expose"));
                if (!mixer.exposeVolume(id, param))
                    ip.member("expose").fail("parameter \"" + param + "\" is already exposed or empty");
            }
        }
    }
    if (const Data* snaps = d.find("snapshots")) {
        const DataPath sp = where.member("snapshots");
        if (!snaps->isArray()) sp.fail(std::string("expected a list, got ") + snaps->kindName());
        for (std::size_t i = 0; i < snaps->size(); ++i) {
            const Data& s = (*snaps)[i];
            const DataPath ip = sp.index(i);
            requireObject(s, ip);
            rejectUnknownKeys(s, ip, {"name", "volumes"});
            const Data* n = s.find("name");
            if (!n) ip.fail("missing \"name\"");
            const std::string& name = readString(*n, ip.member("name"));
            if (name.empty()) ip.member("name").fail("empty name");
            if (mixer.findSnapshot(name) >= 0) ip.member("name").fail("snapshot \"" + name + "\" is listed twice");
            // Snapshots and groups may not share a name. As "Master" is always a group, no
            // snapshot can be called that.
            if (mixer.findGroup(name) >= 0) ip.member("name").fail("\"" + name + "\" already names a group");
            std::vector<std::pair<Mixer::GroupId, float>> volumes;
            // Without "volumes" the snapshot is added with an empty list, and a transition to it
            // moves no group. Groups it does not list stay where they are.
            if (const Data* v = s.find("volumes")) {
                const DataPath vp = ip.member("volumes");
                requireObject(*v, vp);
                for (auto& [group, value] : v->members()) {
                    const Mixer::GroupId gid = mixer.findGroup(group);
                    if (gid < 0) vp.member(group).fail("unknown group");
                    const double db = number(value, vp.member(group));
                    // Only the top is limited: anything at or below -80 dB is silence to the
                    // mixer.
                    if (db > Mixer::kMaxDb) vp.member(group).fail("above +20 dB");
                    volumes.emplace_back(gid, static_cast<float>(db));
                }
            }
            if (mixer.addSnapshot(name, volumes) < 0) ip.fail("cannot add snapshot");
        }
    }
}

} // namespace Quarn::Engine
