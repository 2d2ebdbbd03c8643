/*
 * Measures sound that is fed in or held in a clip. LoudnessMeter::add() filters each channel and
 * sums squares; each full 100 ms goes to endSubBlock(), which extends the block lists that
 * integrated() and range() later gate. EffectMargins keeps recent peaks in a ring of chunks, so
 * that onset() can open a window reaching back in time; add() widens the open windows, close()
 * files them by name and figures() sums them up. The clip functions and spectrum() keep no state
 * between calls.
 */
#include "platform/audio/Meter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Quarn::Engine {
namespace {

// At 48 kHz this is 4800 frames. Longer blocks are built from whole sub-blocks, so a new 400 ms or
// 3 s block is ready every 100 ms and overlaps the one before.
constexpr int kSubBlock = kAudioSampleRate / 10; // 100 ms
constexpr int kMomentaryBlocks = 4;              // 400 ms
constexpr int kShortTermBlocks = 30;             // 3 s
constexpr double kAbsoluteGate = -70.0;
// Level of silence: it compares below every finite gate and is a neutral start for a running
// maximum.
const double kNegInf = -std::numeric_limits<double>::infinity();

// The mean of the values whose loudness passes the absolute gate and then the relative one.
double gatedMean(const std::vector<double>& meanSquares, double relativeGateLu) {
    // First pass: the mean over the blocks above the absolute gate sets the relative gate. For
    // mean squares 0.1, 0.1 and 0.001 that mean is 0.067, or -12.4 LUFS; with -10 the gate is
    // -22.4, so the third block (-30.7) is dropped and the result is 0.1.
    double sum = 0;
    std::size_t n = 0;
    for (double z : meanSquares)
        if (loudnessOf(z) > kAbsoluteGate) {
            sum += z;
            ++n;
        }
    // A mean square of 0 turns into -inf in loudnessOf(), which is how integrated() reports that
    // there was nothing to measure.
    if (n == 0) return 0;
    const double gate = loudnessOf(sum / static_cast<double>(n)) + relativeGateLu;
    double kept = 0;
    std::size_t m = 0;
    // The second pass averages the mean squares themselves, not their decibels, since power is
    // what adds up.
    for (double z : meanSquares) {
        const double l = loudnessOf(z);
        if (l > kAbsoluteGate && l > gate) {
            kept += z;
            ++m;
        }
    }
    return m ? kept / static_cast<double>(m) : 0;
}

} // namespace

double toDb(double linear) { return linear > 0 ? 20.0 * std::log10(linear) : kNegInf; }

// The offset belongs to the K-weighted scale: a mean square of 1 reads -0.691, and 0.1 reads
// -10.691. The test for a positive value keeps log10 away from 0.
double loudnessOf(double meanSquare) { return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : kNegInf; }

// Both maxima start at -inf, so a stream too short for a full block reports -inf rather than a
// level. The filter coefficients hold for 48 kHz input only.
LoudnessMeter::LoudnessMeter() : maxMomentary_(kNegInf), maxShortTerm_(kNegInf) {
    // The K-weighting at 48 kHz: a high shelf (the head's effect), then a high-pass.
    for (auto& s : stage1_) s = {1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585};
    for (auto& s : stage2_) s = {1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
}

// Filter state, the partial sub-block and the totals carry over between calls, so feeding a stream
// in pieces gives the same figures as feeding it whole.
void LoudnessMeter::add(const float* x, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        const double l = x[2 * i], r = x[2 * i + 1];
        // Peak, means and correlation use the unfiltered samples; only the loudness below uses the
        // K-weighted ones.
        peak_ = std::max({peak_, std::abs(l), std::abs(r)});
        sum_[0] += l;
        sum_[1] += r;
        sumSq_[0] += l * l;
        sumSq_[1] += r * r;
        sumLR_ += l * r;
        // Each channel has its own pair of filters because a Biquad remembers past samples;
        // sharing one would mix left into right.
        const double kl = stage2_[0].run(stage1_[0].run(l));
        const double kr = stage2_[1].run(stage1_[1].run(r));
        subSum_ += kl * kl + kr * kr;
        // Frames after the last full sub-block wait in subSum_ and are not part of any loudness
        // figure until 100 ms are complete, though the peak and the totals already hold them.
        if (++subFrames_ == kSubBlock) endSubBlock();
    }
    frames_ += static_cast<std::int64_t>(frames);
}

void LoudnessMeter::endSubBlock() {
    subBlocks_.push_back(subSum_ / kSubBlock);
    subSum_ = 0;
    subFrames_ = 0;
    const std::size_t n = subBlocks_.size();
    // Averages the newest k sub-blocks. The caller must make sure that n is at least k, or the
    // unsigned start index would wrap.
    auto meanOfLast = [&](std::size_t k) {
        double s = 0;
        for (std::size_t i = n - k; i < n; ++i) s += subBlocks_[i];
        return s / static_cast<double>(k);
    };
    // The first 400 ms block exists after the fourth sub-block; from then on each sub-block adds
    // one. The 3 s list below works alike from the thirtieth on.
    if (n >= kMomentaryBlocks) {
        momentary_.push_back(meanOfLast(kMomentaryBlocks));
        maxMomentary_ = std::max(maxMomentary_, loudnessOf(momentary_.back()));
    }
    if (n >= kShortTermBlocks) {
        shortTerm_.push_back(meanOfLast(kShortTermBlocks));
        maxShortTerm_ = std::max(maxShortTerm_, loudnessOf(shortTerm_.back()));
    }
}

double LoudnessMeter::integrated() const { return loudnessOf(gatedMean(momentary_, -10.0)); }

// Gates the 3 s blocks as gatedMean() does, but 20 LU below the mean, and keeps the loudness
// values themselves, because percentiles need the single values and not their average.
double LoudnessMeter::range() const {
    std::vector<double> kept;
    double sum = 0;
    std::size_t n = 0;
    for (double z : shortTerm_)
        if (loudnessOf(z) > kAbsoluteGate) {
            sum += z;
            ++n;
        }
    if (n == 0) return 0;
    const double gate = loudnessOf(sum / static_cast<double>(n)) - 20.0;
    for (double z : shortTerm_)
        if (loudnessOf(z) > kAbsoluteGate && loudnessOf(z) > gate) kept.push_back(loudnessOf(z));
    if (kept.empty()) return 0;
    std::sort(kept.begin(), kept.end());
    // Interpolates between neighbours of the sorted list. With 11 values the 95th percentile falls
    // at position 9.5, halfway between kept[9] and kept[10], and the 10th at kept[1]. With a
    // single value both are equal and the range is 0.
    auto percentile = [&](double p) {
        const double at = p * static_cast<double>(kept.size() - 1);
        const auto lo = static_cast<std::size_t>(std::floor(at));
        const std::size_t hi = std::min(kept.size() - 1, lo + 1);
        return kept[lo] + (kept[hi] - kept[lo]) * (at - static_cast<double>(lo));
    };
    return percentile(0.95) - percentile(0.10);
}

// Any channel number other than 1 reads the left channel; an empty stream gives 0.
double LoudnessMeter::mean(int channel) const {
    return frames_ > 0 ? sum_[channel == 1 ? 1 : 0] / static_cast<double>(frames_) : 0.0;
}

// Covariance over the product of the standard deviations, from the running sums alone, so no
// samples need be kept. Subtracting the means stops a shared DC offset from counting as likeness.
double LoudnessMeter::correlation() const {
    if (frames_ == 0) return 1;
    const double n = static_cast<double>(frames_);
    const double ml = sum_[0] / n, mr = sum_[1] / n;
    const double vl = sumSq_[0] / n - ml * ml, vr = sumSq_[1] / n - mr * mr;
    // A silent or constant channel has no variance to divide by; it counts as fully correlated.
    if (vl <= 1e-20 || vr <= 1e-20) return 1;
    return (sumLR_ / n - ml * mr) / std::sqrt(vl * vr);
}

// --- clips ----------------------------------------------------------------------------------

LoopSeam loopSeam(const AudioClip& clip) {
    LoopSeam s;
    const auto& x = clip.samples();
    const int ch = clip.channels();
    const std::int64_t n = clip.lengthSamples();
    // A single frame has no neighbour to compare with; both steps stay 0, which seamless()
    // accepts.
    if (n < 2) return s;
    for (int c = 0; c < ch; ++c) {
        for (std::int64_t i = 1; i < n; ++i)
            s.largestInnerStep = std::max(s.largestInnerStep, std::abs(static_cast<double>(x[static_cast<std::size_t>(i * ch + c)]) -
                                                                       x[static_cast<std::size_t>((i - 1) * ch + c)]));
        // The step heard when playback jumps back: first frame against last, in the same channel.
        // A clip running 0, 0.1, 0.2, 0.1 has a seam of 0.1 and inner steps of 0.1, so it counts
        // as seamless.
        s.seamStep = std::max(s.seamStep, std::abs(static_cast<double>(x[static_cast<std::size_t>(c)]) -
                                                   x[static_cast<std::size_t>((n - 1) * ch + c)]));
    }
    return s;
}

double clipMean(const AudioClip& clip, int channel) {
    const int ch = clip.channels();
    // Clamping to the last channel makes a request for the right side of a mono clip read its only
    // channel.
    const int c = std::min(channel, ch - 1);
    const std::int64_t n = clip.lengthSamples();
    if (n == 0) return 0;
    double sum = 0;
    for (std::int64_t i = 0; i < n; ++i) sum += clip.samples()[static_cast<std::size_t>(i * ch + c)];
    return sum / static_cast<double>(n);
}

double clipPeak(const AudioClip& clip) {
    double p = 0;
    for (float v : clip.samples()) p = std::max(p, static_cast<double>(std::abs(v)));
    return p;
}

// --- spectra ----------------------------------------------------------------------------------

namespace {
// In-place radix-2 FFT of `re` + i `im` (length a power of two).
void fft(std::vector<double>& re, std::vector<double>& im) {
    const std::size_t n = re.size();
    // Puts the input into bit-reversed order, j being i with its bits mirrored: for length 8, 1
    // trades places with 4 and 3 with 6. The test i < j swaps each pair once; without it a second
    // swap would undo the first.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    // Merges transforms of half the length into ones of length len, doubling until the whole is
    // covered. The factor cr + i ci is turned by one step per k instead of calling cos and sin
    // each time. The result is not scaled by n.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double a = -2.0 * 3.14159265358979323846 / static_cast<double>(len);
        const double wr = std::cos(a), wi = std::sin(a);
        for (std::size_t i = 0; i < n; i += len) {
            double cr = 1, ci = 0;
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::size_t p = i + k, q = i + k + len / 2;
                const double tr = re[q] * cr - im[q] * ci, ti = re[q] * ci + im[q] * cr;
                re[q] = re[p] - tr;
                im[q] = im[p] - ti;
                re[p] += tr;
                im[p] += ti;
                const double nr = cr * wr - ci * wi;
                ci = cr * wi + ci * wr;
                cr = nr;
            }
        }
    }
}
} // namespace

// Adds only bands lying wholly inside the limits. With the default edges, 100 to 500 takes two
// bands, but 100 to 400 takes just [100, 250). The small tolerance forgives rounding in the edges.
double Spectrum::shareBetween(double loHz, double hiHz) const {
    double s = 0;
    for (std::size_t k = 0; k < shares.size(); ++k)
        if (edgesHz[k] >= loHz - 1e-9 && edgesHz[k + 1] <= hiHz + 1e-9) s += shares[k];
    return s;
}

// Power is summed over both channels and all windows before it is split into bands, then divided
// by the total, so neither level nor length affects the shares. Edges must be in ascending order.
Spectrum spectrum(const float* x, std::size_t frames, std::vector<double> edges) {
    if (edges.empty()) edges = {0, 100, 250, 500, 1000, 2000, 5000, 24000};
    Spectrum out;
    out.edgesHz = edges;
    out.shares.assign(edges.size() - 1, 0.0);
    constexpr std::size_t kN = 4096;
    std::vector<double> power(kN / 2 + 1, 0.0), re(kN), im(kN), window(kN);
    for (std::size_t i = 0; i < kN; ++i) window[i] = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * static_cast<double>(i) / kN);
    for (int ch = 0; ch < 2; ++ch)
        for (std::size_t start = 0; start + kN <= frames; start += kN / 2) {
            for (std::size_t i = 0; i < kN; ++i) {
                re[i] = x[2 * (start + i) + static_cast<std::size_t>(ch)] * window[i];
                im[i] = 0;
            }
            fft(re, im);
            // For real input the bins above kN / 2 mirror those below, so they add nothing new.
            for (std::size_t k = 0; k <= kN / 2; ++k) power[k] += re[k] * re[k] + im[k] * im[k];
        }
    double total = 0, weighted = 0;
    for (std::size_t k = 0; k <= kN / 2; ++k) {
        // Bins lie 48000 / 4096 = 11.71875 Hz apart, the last one at 24000 Hz.
        const double hz = static_cast<double>(k) * kAudioSampleRate / kN;
        total += power[k];
        weighted += power[k] * hz;
        for (std::size_t b = 0; b + 1 < edges.size(); ++b)
            if (hz >= edges[b] && (hz < edges[b + 1] || (b + 2 == edges.size() && hz <= edges[b + 1]))) {
                out.shares[b] += power[k];
                break;
            }
    }
    if (total > 0) {
        for (double& v : out.shares) v /= total;
        out.centroidHz = weighted / total;
    }
    return out;
}

Spectrum spectrum(const AudioClip& clip, std::vector<double> edges) {
    if (clip.channels() == 2) return spectrum(clip.samples().data(), static_cast<std::size_t>(clip.lengthSamples()), std::move(edges));
    // Doubles a mono clip into both channels to reuse the stereo path; the shares are unaffected
    // because they are relative.
    std::vector<float> st(2 * static_cast<std::size_t>(clip.lengthSamples()));
    for (std::size_t i = 0; i < st.size() / 2; ++i) st[2 * i] = st[2 * i + 1] = clip.samples()[i];
    return spectrum(st.data(), st.size() / 2, std::move(edges));
}

double clipCorrelation(const AudioClip& clip) {
    if (clip.channels() == 1) return 1;
    LoudnessMeter m;
    m.add(clip.samples().data(), static_cast<std::size_t>(clip.lengthSamples()));
    return m.correlation();
}

// --- effects over the music -------------------------------------------------------------------

EffectMargins::EffectMargins(std::int64_t beforeFrames, std::int64_t afterFrames)
    : before_(std::max<std::int64_t>(0, beforeFrames)), after_(std::max<std::int64_t>(1, afterFrames)) {
    // The ring holds before_ rounded up to whole chunks, plus one: 100 frames give 3 chunks. It
    // has at least one entry, so the modulo by its size is defined.
    musicChunks_.assign(static_cast<std::size_t>((before_ + kChunk - 1) / kChunk + 1), 0.0);
    effectChunks_ = musicChunks_;
}

void EffectMargins::onset(std::int64_t frame, const std::string& name) {
    Window w;
    w.onset = frame;
    w.name = name;
    // The part of the window already fed, from the chunks kept (whole chunks: up to
    // kChunk - 1 frames more than the window at its start).
    const std::int64_t from = frame - before_;
    const std::int64_t fedChunks = fed_ / kChunk; // chunks complete
    const auto ring = static_cast<std::int64_t>(musicChunks_.size());
    // Starts at the oldest chunk that the window reaches and the ring still holds. With before_ =
    // 100, an onset at 300 told after 256 frames has from = 200, so chunk 3 (frames 192 to 255) is
    // taken.
    for (std::int64_t c = std::max<std::int64_t>(0, std::max(from / kChunk, fedChunks - ring)); c < fedChunks; ++c) {
        if ((c + 1) * kChunk <= from) continue;
        const auto k = static_cast<std::size_t>(c % ring);
        w.musicPeak = std::max(w.musicPeak, musicChunks_[k]);
        w.effectPeak = std::max(w.effectPeak, effectChunks_[k]);
    }
    if (fed_ % kChunk != 0 && fed_ > from) { // the chunk being filled
        w.musicPeak = std::max(w.musicPeak, musicChunkPeak_);
        w.effectPeak = std::max(w.effectPeak, effectChunkPeak_);
    }
    open_.push_back(std::move(w));
}

void EffectMargins::add(const float* music, const float* effects, std::size_t frames) {
    for (std::size_t i = 0; i < frames; ++i) {
        const double m = std::max(std::abs(music[2 * i]), std::abs(music[2 * i + 1]));
        const double e = std::max(std::abs(effects[2 * i]), std::abs(effects[2 * i + 1]));
        const std::int64_t f = fed_ + static_cast<std::int64_t>(i);
        // Windows may overlap, and each one takes the peaks of the frames inside it. An onset told
        // ahead of time simply waits until its frames arrive.
        for (auto& w : open_)
            if (f >= w.onset - before_ && f < w.onset + after_) {
                w.musicPeak = std::max(w.musicPeak, m);
                w.effectPeak = std::max(w.effectPeak, e);
            }
        musicChunkPeak_ = std::max(musicChunkPeak_, m);
        effectChunkPeak_ = std::max(effectChunkPeak_, e);
        if (++chunkFill_ == kChunk) {
            // Chunk number modulo ring size, the same rule by which onset() looks chunks up; the
            // oldest entry is overwritten.
            const auto k = static_cast<std::size_t>((f / kChunk) % static_cast<std::int64_t>(musicChunks_.size()));
            musicChunks_[k] = musicChunkPeak_;
            effectChunks_[k] = effectChunkPeak_;
            musicChunkPeak_ = effectChunkPeak_ = 0;
            chunkFill_ = 0;
        }
    }
    fed_ += static_cast<std::int64_t>(frames);
    for (auto it = open_.begin(); it != open_.end();) {
        // The window's end is exclusive, so it can close once fed_ has reached it. This runs after
        // fed_ moves on, which lets a window close in the very call that feeds its last frame.
        if (it->onset + after_ <= fed_) {
            close(*it);
            it = open_.erase(it);
        } else {
            ++it;
        }
    }
}

void EffectMargins::close(Window& w) {
    // The margin is a difference in decibels: an effect peak of 0.5 over a music peak of 0.25
    // gives about 6 dB. It is +inf where only the music was silent.
    margins_[w.name].push_back(toDb(w.effectPeak) - toDb(w.musicPeak));
    double& p = effectPeaks_.try_emplace(w.name, 0.0).first->second;
    p = std::max(p, w.effectPeak);
}

// Windows cut short are filed with the peaks seen so far. Clearing the list keeps a second call
// from filing them again.
void EffectMargins::finish() {
    for (auto& w : open_) close(w);
    open_.clear();
}

std::map<std::string, EffectMargins::Figures> EffectMargins::figures() const {
    std::map<std::string, Figures> out;
    for (const auto& [name, list] : margins_) {
        Figures f;
        std::vector<double> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        f.count = static_cast<int>(sorted.size());
        // close() adds a margin whenever it creates a name, so the list is never empty here and
        // effectPeaks_ has the same key.
        f.worstDb = sorted.front();
        // With an even count this is the upper of the two middle values.
        f.medianDb = sorted[sorted.size() / 2];
        f.effectPeakDb = toDb(effectPeaks_.at(name));
        out[name] = f;
    }
    return out;
}

} // namespace Quarn::Engine
