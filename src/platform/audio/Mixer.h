#pragma once
// The mixer: voices that play clips into a tree of groups, summed into one
// 48 kHz float stereo stream by mix(). The mixer is a pure function of the
// calls made on it: the sound devices call mix() to fill their buffers (the
// device without hardware calls skip() while nothing is captured), and tests
// call it directly.
//
// The sound clock counts the frames mixed so far: dspTime() = samplesMixed() /
// 48000, in double seconds. A time on that clock maps to the frame index
// timeToSample(t) = llround(t * 48000), the nearest frame. Rounding to the
// nearest frame (not up) makes a time computed as a frame count / 48000 map
// back to that very frame, and keeps sums of single-precision clip lengths on
// the frame they mean.
//
// Scheduling: a voice started at frame S with an end at frame E contributes to
// frames S .. E-1, so a voice that ends at E and one that starts at E meet with
// no gap and no overlap. A looping voice repeats its clip inside the buffer
// fill, frame after frame with no seam.
//
// Groups: each group has a volume in decibels (-80 dB or less is silence,
// +20 dB at most); a voice is heard through its group and every ancestor up to
// "Master", their gains multiplied. A group's volume may be exposed as a named
// parameter. A parameter set by code overrides the snapshots for that group
// until it is cleared; snapshots move the other groups, at once or over a
// transition time counted on the sound clock (linear in decibels).
// Volume changes reach the output over at most one block of 64 frames
// (a linear ramp that avoids clicks).
//
// The master bus ends in a soft limiter: while the sum of the voices stays
// within the knee (-3 dBFS) the output is the sum itself, bit for bit; louder
// peaks are pulled down smoothly (the gain follows the peak at once and comes
// back over about 80 ms) so that no sample ever exceeds the ceiling, just
// under -1 dBFS. A stretch skipped (nobody listening) leaves the limiter at rest.
//
// Taps: mix() can also hand out what the voices of chosen groups (each with
// everything below it) send to the master bus, before the limiter, so that a
// recording can hold the music and the effects apart.
//
// Thread safety: every member may be called from any thread; one mutex guards
// the state, and mix() holds it while it fills a buffer.
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Quarn::Engine {

class Mixer {
public:
    using GroupId = int;          ///< index of a group; 0 is "Master"; -1 is none
    using SnapshotId = int;       ///< index of a snapshot; -1 is none
    using VoiceId = std::uint64_t;///< 0 is none; a destroyed voice's id is never valid again

    static constexpr GroupId kMaster = 0;
    static constexpr float kSilentDb = -80.0f;
    static constexpr float kMaxDb = 20.0f;
    static constexpr int kBlockFrames = 64;
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
    /// The master limiter: untouched up to the knee; never above the ceiling.
    static constexpr float kLimiterKnee = 0.7079458f;   // -3 dBFS
    static constexpr float kLimiterCeiling = 0.8851156f; // -1.06 dBFS
    static constexpr double kLimiterReleaseSeconds = 0.08;

    /// A group's output wanted beside the master's: `out` receives 2 * frames floats
    /// (interleaved stereo) of what the group's voices send to the master bus.
    struct Tap {
        GroupId group;
        float* out;
    };
    /// A voice heard from its first frame: when onsets are recorded, mix() and skip() note each.
    struct Onset {
        std::int64_t frame;   ///< on the sound clock
        std::string clip;     ///< the clip's name
        GroupId group;
        bool loop;
    };

    /// Linear gain of a volume in decibels: 0 at -80 dB or below (and for NaN),
    /// 10^(dB/20) up to +20 dB.
    static float dbToGain(float db);
    /// The frame a time on the sound clock falls on: llround(seconds * 48000).
    static std::int64_t timeToSample(double seconds);

    Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    /// Back to a new mixer: every voice destroyed (their ids never valid again),
    /// groups but "Master" and all snapshots removed, the clock at 0.
    void reset();

    // --- the sound clock ---
    /// Frames mixed so far (the index of the next frame mix() writes).
    std::int64_t samplesMixed() const;
    /// samplesMixed() / 48000 seconds.
    double dspTime() const;

    // --- groups ---
    /// Adds a group under `parent` with a volume in dB. Returns -1 if the name
    /// is empty or taken, or the parent does not exist.
    GroupId addGroup(const std::string& name, GroupId parent = kMaster, float volumeDb = 0.0f);
    GroupId findGroup(const std::string& name) const;
    int groupCount() const;
    std::string groupName(GroupId group) const;
    GroupId groupParent(GroupId group) const;
    /// True if `group` is `root` or lies below it.
    bool isInSubtree(GroupId group, GroupId root) const;
    /// The volume in dB that the group has now (an override, else the value of
    /// its snapshots and transitions at the current clock).
    float groupVolume(GroupId group) const;
    /// Sets the group's own volume at once (as a snapshot with no transition would).
    void setGroupVolume(GroupId group, float volumeDb);

    // --- exposed parameters ---
    /// Exposes the group's volume under a parameter name. False if the name is
    /// taken or the group does not exist.
    bool exposeVolume(GroupId group, const std::string& parameter);
    /// The group whose volume the parameter names, or -1.
    GroupId parameterGroup(const std::string& parameter) const;
    /// Sets a parameter in dB; from then on snapshots do not move that group
    /// until clearParameter(). False for an unknown name or a NaN value.
    bool setParameter(const std::string& parameter, float valueDb);
    /// The parameter's current value in dB; false for an unknown name.
    bool getParameter(const std::string& parameter, float& valueDb) const;
    /// Gives the group back to its snapshots. False for an unknown name.
    bool clearParameter(const std::string& parameter);

    // --- snapshots ---
    /// Adds a snapshot: a volume in dB for each listed group. -1 if the name is
    /// empty or taken, or a group does not exist.
    SnapshotId addSnapshot(const std::string& name, const std::vector<std::pair<GroupId, float>>& volumes);
    SnapshotId findSnapshot(const std::string& name) const;
    std::string snapshotName(SnapshotId snapshot) const;
    /// Moves every group the snapshot lists from its current volume to the
    /// snapshot's, linearly in dB over `seconds` of the sound clock starting at
    /// the next frame mixed (0, negative or NaN: at once). False for a bad id.
    bool transitionTo(SnapshotId snapshot, double seconds);

    // --- voices ---
    VoiceId createVoice();
    /// Removes a voice; it stops at once. A bad id is ignored.
    void destroyVoice(VoiceId voice);
    bool voiceExists(VoiceId voice) const;
    /// Sets the clip; a playing voice stops.
    void setClip(VoiceId voice, ClipPtr clip);
    ClipPtr clip(VoiceId voice) const;
    void setLoop(VoiceId voice, bool loop);
    bool loop(VoiceId voice) const;
    /// Linear volume of the voice (1 = the clip as it is); negative counts as 0.
    void setVolume(VoiceId voice, float volume);
    float volume(VoiceId voice) const;
    /// The group the voice is heard through (a bad group means "Master").
    void setGroup(VoiceId voice, GroupId group);
    GroupId group(VoiceId voice) const;

    /// Plays the clip from its start at the next frame mixed; a voice already
    /// playing restarts. Clears a scheduled end. No clip, or an empty one: nothing.
    void play(VoiceId voice);
    /// Plays the clip from its start at frame timeToSample(time), or at the next
    /// frame mixed if that is already past. Clears a scheduled end. The voice
    /// counts as playing from this call on.
    void playScheduled(VoiceId voice, double time);
    /// Stops a playing or scheduled voice at frame timeToSample(time): that frame
    /// is no longer heard. A time already past stops it at the next frame mixed.
    /// Ignored for a voice that is neither playing nor scheduled.
    void setScheduledEndTime(VoiceId voice, double time);
    /// Stops at once.
    void stop(VoiceId voice);
    /// True from play() or playScheduled() until the voice stops (the end of a
    /// clip that does not loop, its scheduled end, stop()), including the wait
    /// before a scheduled start.
    bool isPlaying(VoiceId voice) const;
    /// Frames of the clip played so far in the current repetition (0 before the start).
    std::int64_t playPosition(VoiceId voice) const;
    int playingVoiceCount() const;

    // --- output ---
    /// Fills `out` with `frames` frames of interleaved stereo (2 * frames floats,
    /// through the master limiter) and advances the sound clock by `frames`.
    void mix(float* out, int frames);
    /// The same, and each tap's group output into its buffer.
    void mix(float* out, int frames, const std::vector<Tap>& taps);
    /// Advances the sound clock by `frames` exactly as mix() would (voices start,
    /// loop and end, snapshot transitions and volume ramps move on) without
    /// producing the output: for a device that nobody listens to.
    void skip(int frames);

    /// Starts (or stops) noting the onsets of voices.
    void recordOnsets(bool on);
    /// The onsets noted since the last call, in the order heard.
    std::vector<Onset> takeOnsets();

private:
    struct Group {
        std::string name;
        GroupId parent = -1;
        // Snapshot-driven volume: moves from `fromDb` at `fromSample` to `toDb` at `toSample`.
        float fromDb = 0, toDb = 0;
        std::int64_t fromSample = 0, toSample = 0;
        bool overridden = false;
        float overrideDb = 0;
        std::string parameter;
        float rampGain = 0;      // total gain applied to the last frame mixed
        bool rampStarted = false;
    };
    struct Snapshot {
        std::string name;
        std::vector<std::pair<GroupId, float>> volumes;
    };
    enum class VoiceState { Stopped, Active };
    struct Voice {
        ClipPtr clip;
        bool loop = false;
        float volume = 1;
        GroupId group = kMaster;
        VoiceState state = VoiceState::Stopped;
        std::int64_t start = 0;       // frame of the sound clock at which the clip begins
        std::int64_t end = kNever;    // first frame no longer heard
        std::int64_t pos = 0;         // next frame of the clip
    };
    struct Slot {
        Voice voice;
        std::uint32_t generation = 1;
        bool used = false;
    };

    Voice* findVoice(VoiceId id);
    const Voice* findVoice(VoiceId id) const;
    bool validGroup(GroupId g) const { return g >= 0 && g < static_cast<GroupId>(groups_.size()); }
    float baseDbAt(const Group& g, std::int64_t sample) const;
    float effectiveDbAt(const Group& g, std::int64_t sample) const;
    void computeTargets(std::int64_t sample);
    /// skip() without onsets to note: the voices move on over the whole stretch at once and the
    /// groups' ramps are worked out for its last block only. False (nothing done) where a gain
    /// is not a finite number, which only the block-by-block run handles as it always has.
    bool skipAtOnce(int frames);
    /// mix() and skip(): with `out` null the same bookkeeping without the samples.
    void run(float* out, int frames, const std::vector<Tap>* taps = nullptr);
    void mixSegment(float* out, std::int64_t a, std::int64_t b, const std::vector<Tap>* taps, std::int64_t tapOffset);
    void renderVoice(Voice& v, float* out, std::int64_t a, std::int64_t b, const float* gains);
    /// Mixes frames [s, e) of the voice (a block from frame a) from its samples, each worth `unit`.
    template <typename Sample>
    void mixFrom(Voice& v, float* out, std::int64_t a, std::int64_t s, std::int64_t e, const Sample* data, float unit, const float* gains);
    void limit(float* out, int frames);

    mutable std::mutex mutex_;
    std::int64_t mixed_ = 0;
    std::vector<Group> groups_;
    std::vector<Snapshot> snapshots_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    // Per-block scratch: the gain of each group at each frame of the segment.
    std::vector<float> targetGain_;
    std::vector<float> skipFrom_; // skipAtOnce's ramps' starts
    std::vector<float> blockGains_;
    std::vector<float> voiceScratch_;   // one voice's block, when taps want it too
    std::vector<char> tapsOfGroup_;     // [group * taps + tap]: the tap's group holds this group
    float limiterEnv_ = 0;              // the peak the limiter follows
    bool recordOnsets_ = false;
    std::vector<Onset> onsets_;
};

} // namespace Quarn::Engine
