#pragma once
// Measuring what a player hears: loudness after ITU-R BS.1770 (K-weighted,
// gated; the integrated loudness in LUFS and EBU's loudness range in LU), the
// sample peak, the DC offset, the seam of a loop, and how far effects stand
// out over the music. Everything works on 48 kHz interleaved stereo fed a
// stretch at a time, so a long run is measured without being kept.
//
// The headless runner's sound report, the tests and scripts/listen.sh all
// measure with this one module.
#include "platform/audio/AudioClip.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Quarn::Engine {

/// Decibels of a linear level (-inf for 0).
double toDb(double linear);

class LoudnessMeter {
public:
    LoudnessMeter();
    /// Adds `frames` frames of interleaved stereo.
    void add(const float* interleaved, std::size_t frames);

    std::int64_t frames() const { return frames_; }
    /// Integrated loudness in LUFS (gated at -70 LUFS and 10 LU below the ungated mean);
    /// -inf when nothing passes the gates.
    double integrated() const;
    /// Loudness range in LU: the spread between the 10th and 95th percentiles of the
    /// short-term (3 s) loudness, gated at -70 LUFS and 20 LU below their mean.
    double range() const;
    /// The loudest momentary (400 ms) and short-term (3 s) loudness, LUFS.
    double maxMomentary() const { return maxMomentary_; }
    double maxShortTerm() const { return maxShortTerm_; }
    /// The largest |sample| of either channel (linear, 1 = full scale).
    double samplePeak() const { return peak_; }
    /// The mean of a channel (0 left, 1 right), full scale 1.
    double mean(int channel) const;
    /// How alike the channels are: the correlation of left and right over the whole
    /// stream (1 = the same signal, 0 = unrelated); 1 for silence.
    double correlation() const;

private:
    struct Biquad {
        double b0, b1, b2, a1, a2;
        double z1 = 0, z2 = 0;
        double run(double x) {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };
    void endSubBlock();

    Biquad stage1_[2], stage2_[2];
    std::int64_t frames_ = 0;
    double peak_ = 0;
    double sum_[2] = {0, 0};
    double sumSq_[2] = {0, 0}, sumLR_ = 0;
    // Mean square of the K-weighted channels summed, per 100 ms sub-block.
    double subSum_ = 0;
    int subFrames_ = 0;
    std::vector<double> subBlocks_;
    std::vector<double> momentary_;  // mean square of each 400 ms block (every 100 ms)
    std::vector<double> shortTerm_;  // mean square of each 3 s block (every 100 ms)
    double maxMomentary_, maxShortTerm_;
};

/// The loudness of a mean square of the K-weighted channels summed.
double loudnessOf(double meanSquare);

/// The seam of a looping clip: the step from its last frame to its first, beside the
/// largest step between neighbouring frames inside it (either channel).
struct LoopSeam {
    double seamStep = 0;
    double largestInnerStep = 0;
    bool seamless() const { return seamStep <= largestInnerStep; }
};
LoopSeam loopSeam(const AudioClip& clip);
/// The mean of a clip's channel (a mono clip's channel 1 is its channel 0).
double clipMean(const AudioClip& clip, int channel);
/// The largest |sample| of a clip.
double clipPeak(const AudioClip& clip);

/// Where a sound's energy lies: the share of its power (both channels, averaged over
/// 4096-frame Hann windows) in each band between the edges, and its spectral centroid.
struct Spectrum {
    std::vector<double> edgesHz;   ///< the band edges: band k is [edges[k], edges[k+1])
    std::vector<double> shares;    ///< one per band, summing to 1 (0s for silence)
    double centroidHz = 0;
    /// The share between two frequencies (on band edges).
    double shareBetween(double loHz, double hiHz) const;
};
/// The bands [0, 100), [100, 250), [250, 500), [500, 1000), [1000, 2000), [2000, 5000),
/// [5000, 24000) Hz, unless other edges are given.
Spectrum spectrum(const AudioClip& clip, std::vector<double> edgesHz = {});
Spectrum spectrum(const float* interleaved, std::size_t frames, std::vector<double> edgesHz = {});
/// The stereo image of a clip: how alike its channels are (see LoudnessMeter::correlation).
double clipCorrelation(const AudioClip& clip);

/// How far effects stand out: for each effect heard (its onset frame and name), the peak
/// of the effects' output and of the music's output over the window around the onset,
/// from `before` frames before it to `after` frames after it. Fed the two outputs in step,
/// a stretch at a time; onsets are told before (or while) the frames they fall on are fed.
class EffectMargins {
public:
    EffectMargins(std::int64_t beforeFrames, std::int64_t afterFrames);
    /// An effect heard from `frame` (on the same count as the frames fed, from 0).
    void onset(std::int64_t frame, const std::string& name);
    /// Adds `frames` frames of the music's and the effects' outputs (interleaved stereo).
    void add(const float* music, const float* effects, std::size_t frames);

    struct Figures {
        int count = 0;            ///< windows measured
        double worstDb = 1e9;     ///< the smallest margin: effect peak over music peak, dB
        double medianDb = 0;
        double effectPeakDb = -1e9; ///< the loudest peak of this effect
    };
    /// Per effect name, over the windows that have ended (call finish() for the rest).
    std::map<std::string, Figures> figures() const;
    /// Ends the windows still open at the frames fed so far.
    void finish();

private:
    struct Window {
        std::int64_t onset;
        std::string name;
        double musicPeak = 0, effectPeak = 0;
    };
    void close(Window& w);
    std::int64_t before_, after_;
    std::int64_t fed_ = 0;
    // The peaks of the last `before_` frames, per chunk of kChunk frames, for windows that
    // reach back before their onset.
    static constexpr int kChunk = 64;
    std::vector<double> musicChunks_, effectChunks_;
    double musicChunkPeak_ = 0, effectChunkPeak_ = 0;
    int chunkFill_ = 0;
    std::vector<Window> open_;
    std::map<std::string, std::vector<double>> margins_;
    std::map<std::string, double> effectPeaks_;
};

} // namespace Quarn::Engine
