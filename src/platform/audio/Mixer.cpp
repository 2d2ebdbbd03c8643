/*
 * Stores clip samples and mixes voices, through a tree of group volumes, into interleaved stereo.
 * Control calls change groups, snapshots and voices under mutex_; mix() and skip() take the same
 * lock and move mixed_, the frame count that all starts, ends and fades are measured against.
 * run() cuts a request into segments, ramps each group's gain towards computeTargets(), and passes
 * voices through mixSegment(), renderVoice() and mixFrom() before limit() shapes the sum. The
 * helpers without a lock of their own expect the caller to hold it.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Quarn::Engine {

// A channel count other than 2 is treated as mono. The frame count is rounded down and the samples
// cut to match, so 5 stereo samples become 2 frames and 4 samples, and a reader can rely on whole
// frames.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels == 2 ? 2 : 1) {
    frames_ = static_cast<std::int64_t>(samples_.size()) / channels_;
    samples_.resize(static_cast<std::size_t>(frames_ * channels_));
}

// The length is fixed up front while make is kept for later, so timing and scheduling can work
// before any sample exists. Without a make function the clip is silence of that length.
AudioClip::AudioClip(std::string name, int channels, std::int64_t frames, std::function<std::vector<float>()> make)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), frames_(std::max<std::int64_t>(0, frames)), make_(std::move(make)) {
    if (!make_) {
        samples_.assign(static_cast<std::size_t>(frames_ * channels_), 0.0f);
        done_ = true;
    }
}

void AudioClip::makeSamples() const {
    std::vector<float> s = make_();
    // Trims or pads with silence to the promised length; playback reads up to frames_ and would
    // otherwise run past the end of a short result.
    s.resize(static_cast<std::size_t>(frames_ * channels_), 0.0f);
    samples_ = std::move(s);
    done_ = true;
}

bool AudioClip::made() const { return done_; }

// Replaces the float samples by 16-bit ones plus a scale, for good: the generator is dropped too.
// A second call does nothing. A clip not made yet is generated straight into the local buffer, and
// otherwise the existing samples are taken over.
void AudioClip::keepCompact() const {
    if (compact_) return;
    std::vector<float> s;
    if (make_ && !done_) {
        s = make_();
        s.resize(static_cast<std::size_t>(frames_ * channels_), 0.0f);
    } else {
        s.swap(samples_);
    }
    float peak = 0;
    // Non-finite samples are left out of the peak, as one infinity would make the scale useless
    // for all others; further down they are stored as 0.
    for (float v : s)
        if (std::isfinite(v)) peak = std::max(peak, std::fabs(v));
    // Full scale is the clip's peak when that is louder than 1 (a limiter lets a little through).
    compactScale_ = std::max(1.0f, peak) / 32767.0f;
    compact16_.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float v = std::isfinite(s[i]) ? s[i] / compactScale_ : 0.0f;
        compact16_[i] = static_cast<std::int16_t>(std::lround(std::clamp(v, -32767.0f, 32767.0f)));
    }
    // Swapping with an empty vector gives the memory back, which clear() would not be bound to do.
    std::vector<float>().swap(samples_);
    make_ = nullptr;
    compact_ = true;
}

// Rebuilds float samples from the compact ones, which stay in place. The values come back rounded
// to the 16-bit steps.
void AudioClip::expand() const {
    samples_.resize(compact16_.size());
    for (std::size_t i = 0; i < compact16_.size(); ++i) samples_[i] = static_cast<float>(compact16_[i]) * compactScale_;
}

// Ten to the power db / 20, so 20 dB more is ten times the gain. At or below kSilentDb the result
// is exactly 0, which silences the group and all groups under it.
float Mixer::dbToGain(float db) {
    if (!(db > kSilentDb)) return 0.0f; // also NaN
    if (db > kMaxDb) db = kMaxDb;
    return std::pow(10.0f, db / 20.0f);
}

std::int64_t Mixer::timeToSample(double seconds) {
    if (std::isnan(seconds)) return 0;
    // The limits are tested before rounding because llround has no defined result outside the
    // 64-bit range. Within them, 0.5 s becomes frame 24000.
    const double s = seconds * kAudioSampleRate;
    if (s >= 9.0e18) return kNever;
    if (s <= -9.0e18) return -kNever;
    return std::llround(s);
}

// The master group sits at index 0 from the start, so there is a root for other groups to hang
// from; reset() rebuilds it in the same place.
Mixer::Mixer() {
    Group master;
    master.name = "Master";
    groups_.push_back(master);
}

void Mixer::reset() {
    // Declared before the lock, so it is destroyed after the lock is released. Freeing a large
    // clip then does not hold up a thread waiting to mix.
    std::vector<ClipPtr> release; // let go of the clips outside the lock
    std::lock_guard lock(mutex_);
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.used) continue;
        release.push_back(std::move(s.voice.clip));
        s.voice = Voice{};
        s.used = false;
        // A new generation makes ids handed out before the reset stop matching, even when their
        // slot is used again. 0 is skipped when the counter wraps.
        if (++s.generation == 0) s.generation = 1;
        freeSlots_.push_back(i);
    }
    groups_.resize(1);
    groups_[0] = Group{};
    groups_[0].name = "Master";
    // Snapshots refer to groups by index, so they must go together with the groups.
    snapshots_.clear();
    mixed_ = 0;
    limiterEnv_ = 0;
    recordOnsets_ = false;
    onsets_.clear();
}

std::int64_t Mixer::samplesMixed() const {
    std::lock_guard lock(mutex_);
    return mixed_;
}

// The sound clock in seconds. It moves only when frames are mixed or skipped, not with real time.
double Mixer::dspTime() const {
    std::lock_guard lock(mutex_);
    return static_cast<double>(mixed_) / kAudioSampleRate;
}

// --- groups -------------------------------------------------------------------

Mixer::GroupId Mixer::addGroup(const std::string& name, GroupId parent, float volumeDb) {
    std::lock_guard lock(mutex_);
    if (name.empty() || !validGroup(parent)) return -1;
    for (auto& g : groups_)
        if (g.name == name) return -1;
    Group g;
    g.name = name;
    g.parent = parent;
    // Equal ends mean no fade is running; a volume that is not a number becomes 0 dB.
    g.fromDb = g.toDb = std::isnan(volumeDb) ? 0.0f : volumeDb;
    groups_.push_back(g);
    return static_cast<GroupId>(groups_.size() - 1);
}

Mixer::GroupId Mixer::findGroup(const std::string& name) const {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].name == name) return static_cast<GroupId>(i);
    return -1;
}

int Mixer::groupCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(groups_.size());
}

std::string Mixer::groupName(GroupId group) const {
    std::lock_guard lock(mutex_);
    return validGroup(group) ? groups_[group].name : std::string();
}

Mixer::GroupId Mixer::groupParent(GroupId group) const {
    std::lock_guard lock(mutex_);
    return validGroup(group) ? groups_[group].parent : -1;
}

bool Mixer::isInSubtree(GroupId group, GroupId root) const {
    std::lock_guard lock(mutex_);
    if (!validGroup(group) || !validGroup(root)) return false;
    // Climbs from the group towards the root, so a group counts as part of its own subtree.
    for (GroupId g = group; g >= 0; g = groups_[g].parent)
        if (g == root) return true;
    return false;
}

// Fades are linear in decibels: from 0 to -20 dB over 48000 frames, frame 12000 of the fade stands
// at -5 dB. Testing the end first makes a fade of no length give its target and avoids dividing by
// zero.
float Mixer::baseDbAt(const Group& g, std::int64_t sample) const {
    if (sample >= g.toSample) return g.toDb;
    if (sample <= g.fromSample) return g.fromDb;
    const double f = static_cast<double>(sample - g.fromSample) / static_cast<double>(g.toSample - g.fromSample);
    return static_cast<float>(g.fromDb + (g.toDb - g.fromDb) * f);
}

// An override set through a parameter hides the base volume, but a fade beneath it goes on and
// shows again once the override is cleared.
float Mixer::effectiveDbAt(const Group& g, std::int64_t sample) const {
    return g.overridden ? g.overrideDb : baseDbAt(g, sample);
}

// The group's own volume at the current clock, without its parents' share.
float Mixer::groupVolume(GroupId group) const {
    std::lock_guard lock(mutex_);
    return validGroup(group) ? effectiveDbAt(groups_[group], mixed_) : kSilentDb;
}

void Mixer::setGroupVolume(GroupId group, float volumeDb) {
    std::lock_guard lock(mutex_);
    if (!validGroup(group) || std::isnan(volumeDb)) return;
    Group& g = groups_[group];
    // Setting both ends cancels a running fade. An override, if there is one, stays in force.
    g.fromDb = g.toDb = volumeDb;
    g.fromSample = g.toSample = mixed_;
}

// --- exposed parameters ---------------------------------------------------------

bool Mixer::exposeVolume(GroupId group, const std::string& parameter) {
    std::lock_guard lock(mutex_);
    if (!validGroup(group) || parameter.empty()) return false;
    // A parameter name can belong to one group only, the same group included, so exposing it twice
    // is refused. A group holds a single name, and a new one replaces the old.
    for (auto& g : groups_)
        if (g.parameter == parameter) return false;
    groups_[group].parameter = parameter;
    return true;
}

Mixer::GroupId Mixer::parameterGroup(const std::string& parameter) const {
    std::lock_guard lock(mutex_);
    if (parameter.empty()) return -1;
    for (std::size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].parameter == parameter) return static_cast<GroupId>(i);
    return -1;
}

bool Mixer::setParameter(const std::string& parameter, float valueDb) {
    std::lock_guard lock(mutex_);
    if (parameter.empty() || std::isnan(valueDb)) return false;
    for (auto& g : groups_)
        if (g.parameter == parameter) {
            g.overridden = true;
            g.overrideDb = valueDb;
            return true;
        }
    return false;
}

// valueDb is written only on success, so a caller's default survives an unknown name.
bool Mixer::getParameter(const std::string& parameter, float& valueDb) const {
    std::lock_guard lock(mutex_);
    if (parameter.empty()) return false;
    for (auto& g : groups_)
        if (g.parameter == parameter) {
            valueDb = effectiveDbAt(g, mixed_);
            return true;
        }
    return false;
}

// Returns true for a known parameter even if it was not overridden. The volume falls back to the
// point the base fade has reached by now.
bool Mixer::clearParameter(const std::string& parameter) {
    std::lock_guard lock(mutex_);
    if (parameter.empty()) return false;
    for (auto& g : groups_)
        if (g.parameter == parameter) {
            g.overridden = false;
            return true;
        }
    return false;
}

// --- snapshots --------------------------------------------------------------------

Mixer::SnapshotId Mixer::addSnapshot(const std::string& name, const std::vector<std::pair<GroupId, float>>& volumes) {
    std::lock_guard lock(mutex_);
    if (name.empty()) return -1;
    for (auto& s : snapshots_)
        if (s.name == name) return -1;
    // Every entry is checked before anything is stored, so transitionTo() can index the groups
    // without checking again.
    for (auto& [g, db] : volumes)
        if (!validGroup(g) || std::isnan(db)) return -1;
    snapshots_.push_back({name, volumes});
    return static_cast<SnapshotId>(snapshots_.size() - 1);
}

Mixer::SnapshotId Mixer::findSnapshot(const std::string& name) const {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < snapshots_.size(); ++i)
        if (snapshots_[i].name == name) return static_cast<SnapshotId>(i);
    return -1;
}

std::string Mixer::snapshotName(SnapshotId snapshot) const {
    std::lock_guard lock(mutex_);
    if (snapshot < 0 || snapshot >= static_cast<SnapshotId>(snapshots_.size())) return {};
    return snapshots_[snapshot].name;
}

bool Mixer::transitionTo(SnapshotId snapshot, double seconds) {
    std::lock_guard lock(mutex_);
    if (snapshot < 0 || snapshot >= static_cast<SnapshotId>(snapshots_.size())) return false;
    std::int64_t frames = 0;
    // Zero, negative and NaN lengths fail this test and leave frames at 0, which switches at once.
    if (seconds > 0) frames = std::max<std::int64_t>(0, timeToSample(seconds));
    for (auto& [gid, db] : snapshots_[snapshot].volumes) {
        Group& g = groups_[gid];
        // The fade starts from where the last one stands now, so interrupting a fade causes no
        // jump. This must be read before the lines below overwrite the old fade. Groups the
        // snapshot does not list keep their own fades.
        g.fromDb = baseDbAt(g, mixed_);
        g.fromSample = mixed_;
        g.toDb = db;
        // Compares by subtraction, since adding a huge length to the clock could overflow.
        g.toSample = frames >= kNever - mixed_ ? kNever : mixed_ + frames;
    }
    return true;
}

// --- voices -----------------------------------------------------------------------

Mixer::Voice* Mixer::findVoice(VoiceId id) {
    const std::uint64_t slot = (id & 0xffffffffu);
    const auto gen = static_cast<std::uint32_t>(id >> 32);
    if (slot == 0 || slot > slots_.size()) return nullptr;
    Slot& s = slots_[slot - 1];
    return s.used && s.generation == gen ? &s.voice : nullptr;
}

const Mixer::Voice* Mixer::findVoice(VoiceId id) const { return const_cast<Mixer*>(this)->findVoice(id); }

// Prefers the slot freed last and grows the list only when none is free. The generation is left
// alone here, because freeing the slot has already moved it on.
Mixer::VoiceId Mixer::createVoice() {
    std::lock_guard lock(mutex_);
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.used = true;
    s.voice = Voice{};
    return (static_cast<std::uint64_t>(s.generation) << 32) | (index + 1u);
}

void Mixer::destroyVoice(VoiceId id) {
    // Lives outside the inner block, so a last reference to the clip is dropped after the unlock.
    ClipPtr release; // let go of the clip outside the lock
    {
        std::lock_guard lock(mutex_);
        if (!findVoice(id)) return;
        const auto index = static_cast<std::uint32_t>((id & 0xffffffffu) - 1);
        Slot& s = slots_[index];
        release = std::move(s.voice.clip);
        s.voice = Voice{};
        s.used = false;
        ++s.generation;
        if (s.generation == 0) s.generation = 1;
        freeSlots_.push_back(index);
    }
}

bool Mixer::voiceExists(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return findVoice(id) != nullptr;
}

void Mixer::setClip(VoiceId id, ClipPtr clip) {
    ClipPtr old;
    {
        std::lock_guard lock(mutex_);
        Voice* v = findVoice(id);
        if (!v) return;
        // The old clip leaves the lock's scope with `old`. The voice stops because its position
        // belongs to the old clip; play() has to be called again.
        old = std::exchange(v->clip, std::move(clip));
        v->state = VoiceState::Stopped;
    }
}

ClipPtr Mixer::clip(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = findVoice(id);
    return v ? v->clip : nullptr;
}

void Mixer::setLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = findVoice(id)) v->loop = loop;
}

bool Mixer::loop(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = findVoice(id);
    return v && v->loop;
}

void Mixer::setVolume(VoiceId id, float volume) {
    std::lock_guard lock(mutex_);
    // There is no upper limit: a volume of 2 doubles the samples and leaves the rest to the
    // limiter.
    if (Voice* v = findVoice(id)) v->volume = volume > 0 ? volume : 0.0f; // NaN counts as 0 too
}

float Mixer::volume(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = findVoice(id);
    return v ? v->volume : 0.0f;
}

void Mixer::setGroup(VoiceId id, GroupId group) {
    std::lock_guard lock(mutex_);
    // An unknown group falls back to the master, so v->group is always a valid index into the gain
    // tables.
    if (Voice* v = findVoice(id)) v->group = validGroup(group) ? group : kMaster;
}

Mixer::GroupId Mixer::group(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = findVoice(id);
    return v ? v->group : -1;
}

void Mixer::play(VoiceId id) {
    std::lock_guard lock(mutex_);
    Voice* v = findVoice(id);
    // Refusing empty clips keeps the rule that an active voice has a clip of at least one frame.
    // mixFrom() relies on it: a looping clip of length 0 would never move forward.
    if (!v || !v->clip || v->clip->lengthSamples() == 0) return;
    v->state = VoiceState::Active;
    // The next frame to be mixed. Starting again also clears a scheduled end, so an end time has
    // to be set after play(), not before.
    v->start = mixed_;
    v->end = kNever;
    v->pos = 0;
}

void Mixer::playScheduled(VoiceId id, double time) {
    std::lock_guard lock(mutex_);
    Voice* v = findVoice(id);
    if (!v || !v->clip || v->clip->lengthSamples() == 0) return;
    v->state = VoiceState::Active;
    // A time already past starts the clip now, from its first frame; the missed part is not
    // skipped.
    v->start = std::max(mixed_, timeToSample(time));
    v->end = kNever;
    v->pos = 0;
}

void Mixer::setScheduledEndTime(VoiceId id, double time) {
    std::lock_guard lock(mutex_);
    Voice* v = findVoice(id);
    if (!v || v->state != VoiceState::Active) return;
    // An end in the past is moved to the present, and the voice then stops at the next mix without
    // sounding again. A voice that is not active ignores the call.
    v->end = std::max(mixed_, timeToSample(time));
}

void Mixer::stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = findVoice(id)) v->state = VoiceState::Stopped;
}

bool Mixer::isPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = findVoice(id);
    return v && v->state == VoiceState::Active;
}

std::int64_t Mixer::playPosition(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = findVoice(id);
    // In frames within the clip, starting over at each loop; it is 0 while a scheduled start is
    // still ahead.
    return v && v->state == VoiceState::Active ? v->pos : 0;
}

// Voices waiting for a scheduled start count as playing.
int Mixer::playingVoiceCount() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& s : slots_)
        if (s.used && s.voice.state == VoiceState::Active) ++n;
    return n;
}

// --- mixing -----------------------------------------------------------------------

void Mixer::computeTargets(std::int64_t sample) {
    targetGain_.resize(groups_.size());
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        const Group& g = groups_[i];
        float gain = dbToGain(effectiveDbAt(g, sample));
        if (g.parent >= 0) gain *= targetGain_[static_cast<std::size_t>(g.parent)]; // parents come first
        targetGain_[i] = gain;
    }
}

void Mixer::mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::lock_guard lock(mutex_);
    run(out, frames);
}

void Mixer::mix(float* out, int frames, const std::vector<Tap>& taps) {
    if (!out || frames <= 0) return;
    std::lock_guard lock(mutex_);
    run(out, frames, taps.empty() ? nullptr : &taps);
}

// Moves the clock and the voices without producing sound. While onsets are recorded it has to take
// the long way, as only mixSegment() notes them; the long way also serves when the shortcut
// declines.
void Mixer::skip(int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    if (recordOnsets_ || !skipAtOnce(frames)) run(nullptr, frames);
    limiterEnv_ = 0; // nothing was heard: the limiter is at rest
}

bool Mixer::skipAtOnce(int frames) {
    // Block by block, each block's ramp ends exactly on that block's target (its last frame is
    // at the block's end), so only the last block's ramp depends on where the one before ended:
    // on the group's ramp if the stretch is one block, else on the target at the block before.
    const std::int64_t a0 = mixed_;
    const std::int64_t stop = mixed_ + frames;
    // If a block were 100 frames, skipping 250 from clock 30 would end at 280: the last block
    // starts at 200, ends at 300, and its ramp is left 80 hundredths of the way along.
    const std::int64_t lastStart = std::max(a0, (stop - 1) / kBlockFrames * kBlockFrames);
    const std::int64_t lastEnd = (lastStart / kBlockFrames + 1) * kBlockFrames;
    std::vector<float>& from = skipFrom_;
    from.resize(groups_.size());
    if (lastStart == a0) {
        computeTargets(lastEnd);
        for (std::size_t gi = 0; gi < groups_.size(); ++gi)
            from[gi] = groups_[gi].rampStarted ? groups_[gi].rampGain : targetGain_[gi];
    } else {
        computeTargets(lastStart);
        // Copied before the next computeTargets(), which writes over targetGain_.
        from = targetGain_;
        for (std::size_t gi = 0; gi < groups_.size(); ++gi) {
            const Group& g = groups_[gi];
            // With an infinite or NaN gain the ramp does not land on its target, so the shortcut
            // would differ from run(). Returning here is harmless to the state: neither ramps,
            // voices nor clock have been changed.
            if (!std::isfinite(from[gi]) || (g.rampStarted && !std::isfinite(g.rampGain))) return false;
        }
        computeTargets(lastEnd);
    }
    for (std::size_t gi = 0; gi < groups_.size(); ++gi)
        if (!std::isfinite(from[gi]) || !std::isfinite(targetGain_[gi])) return false;
    const std::size_t n = static_cast<std::size_t>(stop - lastStart);
    const auto span = static_cast<float>(lastEnd - lastStart);
    for (std::size_t gi = 0; gi < groups_.size(); ++gi) {
        Group& g = groups_[gi];
        const float target = targetGain_[gi];
        const float f = static_cast<float>(n) / span;
        // The same formula as in run(), special case for equal ends included, so that sound after
        // a skip matches sound after a mix of the same length.
        g.rampGain = from[gi] == target ? target : from[gi] * (1.0f - f) + target * f;
        g.rampStarted = true;
    }
    for (auto& s : slots_)
        if (s.used && s.voice.state == VoiceState::Active) renderVoice(s.voice, nullptr, a0, stop, nullptr);
    mixed_ = stop;
    return true;
}

void Mixer::recordOnsets(bool on) {
    std::lock_guard lock(mutex_);
    recordOnsets_ = on;
    if (!on) onsets_.clear();
}

std::vector<Mixer::Onset> Mixer::takeOnsets() {
    // Hands over the list and leaves an empty one, so each onset is delivered once.
    std::lock_guard lock(mutex_);
    return std::exchange(onsets_, {});
}

void Mixer::run(float* out, int frames, const std::vector<Tap>* taps) {
    // Voices add to the buffer, so it has to start at zero; the same goes for each tap.
    if (out) std::memset(out, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
    if (taps) {
        const std::size_t nt = taps->size();
        for (auto& t : *taps)
            if (t.out) std::memset(t.out, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
        // One row per group and one column per tap. A cell is set when the tap's group is the
        // row's group or one of its ancestors, so a tap on a parent also receives its children's
        // voices. A tap without a buffer stays 0.
        tapsOfGroup_.assign(groups_.size() * nt, 0);
        for (std::size_t g = 0; g < groups_.size(); ++g)
            for (std::size_t t = 0; t < nt; ++t)
                for (GroupId p = static_cast<GroupId>(g); p >= 0; p = groups_[static_cast<std::size_t>(p)].parent)
                    if (p == (*taps)[t].group) {
                        tapsOfGroup_[g * nt + t] = (*taps)[t].out != nullptr;
                        break;
                    }
    }
    std::int64_t a = mixed_;
    const std::int64_t stop = mixed_ + frames;
    float* o = out;
    while (a < stop) {
        // Segments end on block boundaries of the absolute clock, so the output
        // does not depend on how the caller splits its buffers.
        const std::int64_t blockEnd = (a / kBlockFrames + 1) * kBlockFrames;
        const std::int64_t b = std::min(stop, blockEnd);
        // The target is taken at the end of the block even if this segment stops earlier. A ramp
        // cut in two then keeps aiming at the same point.
        computeTargets(blockEnd);
        const std::size_t n = static_cast<std::size_t>(b - a);
        // Counts what is left of the block, not the segment's length. With 100-frame blocks, a
        // ramp from 0 to 1 stopped after 40 frames stands at 0.4, and the next call covers the
        // remaining 60 along the same line.
        const auto span = static_cast<float>(blockEnd - a);
        blockGains_.resize(groups_.size() * kBlockFrames);
        for (std::size_t gi = 0; gi < groups_.size(); ++gi) {
            Group& g = groups_[gi];
            const float target = targetGain_[gi];
            // A group mixed for the first time begins at its target, without fading in from
            // another level.
            const float from = g.rampStarted ? g.rampGain : target;
            // The gain at frame k of the segment (a ramp from `from`, reaching `target` at the block's end).
            auto at = [&](std::size_t k) {
                const float f = static_cast<float>(k + 1) / span;
                return from * (1.0f - f) + target * f;
            };
            if (out) {
                float* dst = &blockGains_[gi * kBlockFrames];
                // Equal ends are filled in directly, which keeps a steady gain exact where the
                // formula could round.
                if (from == target) std::fill(dst, dst + n, target);
                else
                    for (std::size_t k = 0; k < n; ++k) dst[k] = at(k);
                g.rampGain = dst[n - 1];
            } else {
                g.rampGain = from == target ? target : at(n - 1); // skipping: only where the ramp stands
            }
            g.rampStarted = true;
        }
        // mixed_ still holds the start of the request here, so a - mixed_ is the segment's offset
        // into the tap buffers. That is why the clock is moved only after the loop.
        mixSegment(o, a, b, taps, a - mixed_);
        if (o) o += 2 * n;
        a = b;
    }
    mixed_ = stop;
    if (out) {
        // Only the master output is limited and clamped; taps carry the plain sum of their voices
        // after the group gains.
        limit(out, frames);
        for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

void Mixer::limit(float* out, int frames) {
    // The gain follows the peak: at once when it rises, falling back exponentially. Above
    // the knee the peak is mapped onto a curve that bends towards the ceiling (and never
    // reaches it), and the frame is scaled by that curve's value over the peak; since the
    // frame is never above the peak it follows, it is never above the ceiling.
    static const float release = static_cast<float>(std::exp(-1.0 / (kLimiterReleaseSeconds * kAudioSampleRate)));
    constexpr float knee = kLimiterKnee, room = kLimiterCeiling - kLimiterKnee;
    // Carried from call to call, so a release that began in one buffer continues in the next.
    float env = limiterEnv_;
    for (int i = 0; i < frames; ++i) {
        float& l = out[2 * i];
        float& r = out[2 * i + 1];
        const float peak = std::max(std::abs(l), std::abs(r));
        env = std::max(peak, env * release);
        if (env > knee) {
            // Just above the knee tanh(x) is nearly x, so the gain starts close to 1 and sets in
            // without a step. Both channels get the same gain, which keeps the stereo balance.
            const float g = (knee + room * std::tanh((env - knee) / room)) / env;
            l *= g;
            r *= g;
        }
    }
    limiterEnv_ = env;
}

void Mixer::mixSegment(float* out, std::int64_t a, std::int64_t b, const std::vector<Tap>* taps, std::int64_t tapOffset) {
    const std::size_t nt = taps ? taps->size() : 0;
    for (auto& s : slots_) {
        if (!s.used || s.voice.state != VoiceState::Active) continue;
        Voice& v = s.voice;
        // A start frame falls into exactly one segment, so each start is noted once, loops
        // included. A voice that ends before it starts is left out, as it is never heard.
        if (recordOnsets_ && v.start >= a && v.start < b && v.start < v.end)
            onsets_.push_back({v.start, v.clip->name(), v.group, v.loop});
        const float* gains = &blockGains_[static_cast<std::size_t>(v.group) * kBlockFrames];
        const char* mine = nt ? &tapsOfGroup_[static_cast<std::size_t>(v.group) * nt] : nullptr;
        const bool tapped = out && mine && std::any_of(mine, mine + nt, [](char c) { return c != 0; });
        // Without a tap to feed, the voice is added straight to the output, and the copy through
        // the scratch block is saved.
        if (!tapped) {
            renderVoice(v, out, a, b, gains);
            continue;
        }
        // The voice into a block of its own, then onto the master and the taps that hold it.
        const auto n = static_cast<std::size_t>(2 * (b - a));
        // Cleared for each voice because rendering adds to what is there. The voice may stop
        // during the render, yet its last frames are in the block and still get copied.
        voiceScratch_.assign(n, 0.0f);
        renderVoice(v, voiceScratch_.data(), a, b, gains);
        for (std::size_t k = 0; k < n; ++k) out[k] += voiceScratch_[k];
        for (std::size_t t = 0; t < nt; ++t) {
            if (!mine[t]) continue;
            float* to = (*taps)[t].out + 2 * tapOffset;
            for (std::size_t k = 0; k < n; ++k) to[k] += voiceScratch_[k];
        }
    }
}

// Adds frames s to e of the clock to out, whose first frame is a. One template serves both stored
// forms: unit is 1 for float samples, and for 16-bit ones the factor that turns them back into
// levels.
template <typename Sample>
void Mixer::mixFrom(Voice& v, float* out, std::int64_t a, std::int64_t s, std::int64_t e, const Sample* data, float unit, const float* gains) {
    const AudioClip& clip = *v.clip;
    const std::int64_t len = clip.lengthSamples();
    const int ch = clip.channels();
    std::int64_t i = s;
    while (i < e) {
        // Each pass runs to the end of the stretch or of the clip, whichever comes first. With 10
        // frames left of a 100-frame loop, a stretch of 25 takes 10, wraps, then takes 15 and
        // leaves the position at 15.
        const std::int64_t n = std::min(e - i, len - v.pos);
        float* o = out ? out + 2 * (i - a) : nullptr;
        const float* g = o ? gains + (i - a) : nullptr;
        const float vol = v.volume * unit;
        if (!o) {
            // Skipping: only the position moves.
        } else if (ch == 1) {
            // A mono sample goes to both sides at full level.
            const Sample* src = data + v.pos;
            for (std::int64_t k = 0; k < n; ++k) {
                const float x = static_cast<float>(src[k]) * vol * g[k];
                o[2 * k] += x;
                o[2 * k + 1] += x;
            }
        } else {
            const Sample* src = data + 2 * v.pos;
            for (std::int64_t k = 0; k < n; ++k) {
                const float gv = vol * g[k];
                o[2 * k] += static_cast<float>(src[2 * k]) * gv;
                o[2 * k + 1] += static_cast<float>(src[2 * k + 1]) * gv;
            }
        }
        i += n;
        v.pos += n;
        // Wrapping or stopping as soon as the end is reached keeps the position below the length,
        // so the next pass always has at least one frame to take.
        if (v.pos == len) {
            if (v.loop) {
                v.pos = 0;
            } else {
                v.state = VoiceState::Stopped;
                return;
            }
        }
    }
}

// Cuts the voice's active time down to this stretch. For frames 0 to 100, a start at 40 and an end
// at 70 it renders 40 to 69 and then stops the voice. One that starts later renders nothing and
// stays active.
void Mixer::renderVoice(Voice& v, float* out, std::int64_t a, std::int64_t b, const float* gains) {
    if (v.end <= a) {
        v.state = VoiceState::Stopped;
        return;
    }
    const std::int64_t s = std::max(a, v.start);
    const std::int64_t e = std::min(b, v.end);
    if (s < e) {
        const AudioClip& clip = *v.clip;
        // Skipping reads no samples (nor makes them).
        if (clip.compact()) mixFrom(v, out, a, s, e, clip.compactSamples().data(), clip.compactScale(), gains);
        else mixFrom(v, out, a, s, e, out ? clip.samples().data() : static_cast<const float*>(nullptr), 1.0f, gains);
        // The clip ran out inside mixFrom(), which has already stopped the voice.
        if (v.state == VoiceState::Stopped) return;
    }
    // The scheduled end lies in this stretch, or exactly at its close, so the voice stops now and
    // does not show as playing until the next mix.
    if (e == v.end) v.state = VoiceState::Stopped;
}

} // namespace Quarn::Engine
