#include "platform/audio/Synth.h"

#include "platform/audio/Meter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace Quarn::Engine {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kAudioSampleRate;

struct Noise {
    std::uint32_t s;
    explicit Noise(std::uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
    float next() { // xorshift32, mapped to [-1, 1)
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s) / 2147483648.0f - 1.0f;
    }
};

std::uint32_t mixSeed(std::uint32_t a, std::uint32_t b) {
    std::uint32_t h = a * 0x9e3779b1u ^ (b + 0x7f4a7c15u + (a << 6) + (a >> 2));
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    return h ? h : 1u;
}

double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// sin(2π·phase) for phase in [0, 1): folded onto a quarter turn, then a Taylor
// polynomial to the 13th power (error below 1e-9, far under a float's step).
inline double sineTurn(double phase) {
    double x = phase < 0.5 ? phase : phase - 1.0; // [-0.5, 0.5)
    if (x > 0.25) x = 0.5 - x;
    else if (x < -0.25) x = -0.5 - x;
    const double z = 2.0 * kPi * x, z2 = z * z;
    return z * (1.0 + z2 * (-1.0 / 6 + z2 * (1.0 / 120 + z2 * (-1.0 / 5040 + z2 * (1.0 / 362880 +
                z2 * (-1.0 / 39916800 + z2 * (1.0 / 6227020800.0)))))));
}

// A band-limited oscillator (polyBLEP for the edges of square and saw).
struct Oscillator {
    double phase = 0;
    double duty = 0.5;
    float held = 0; // sample-and-hold value of pitched noise

    // One sample at `dt` cycles per frame (0 .. 0.5).
    template <Waveform W>
    double next(double dt, Noise& noise) {
        double v = 0;
        if constexpr (W == Waveform::Sine) {
            v = sineTurn(phase);
        } else if constexpr (W == Waveform::Saw) {
            v = 2.0 * phase - 1.0 - polyBlep(phase, dt);
        } else if constexpr (W == Waveform::Square) {
            double fallAt = phase + 1.0 - duty; // phase measured from the falling edge
            if (fallAt >= 1.0) fallAt -= 1.0;
            v = (phase < duty ? 1.0 : -1.0) + polyBlep(phase, dt) - polyBlep(fallAt, dt);
        } else if constexpr (W == Waveform::Triangle) {
            double p = phase + 0.25; // starts at 0
            if (p >= 1.0) p -= 1.0;
            v = 1.0 - 4.0 * std::abs(p - 0.5);
        } else {
            // White noise, or noise held at the pitch for a coarser, pitched grain.
            if (dt <= 0 || dt >= 0.5) return noise.next();
            if (phase + dt >= 1.0 || held == 0) held = noise.next();
            v = held;
        }
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        return v;
    }
};

struct OnePole {
    double a = 1, keep = 0, y = 0;
    void setCutoff(double hz) {
        a = hz > 0 ? 1.0 - std::exp(-2.0 * kPi * std::min(hz, kRate * 0.45) / kRate) : 1.0;
        keep = 1.0 - a;
    }
    // y += a·(x - y), arranged so that only a multiply and an add wait on the previous sample.
    double lowpass(double x) { return y = keep * y + a * x; }
    // Filters `x` in place, four samples to a step: each step's outputs are the
    // response to its own inputs plus the decayed previous output, so only one
    // multiply and add a step wait on the step before.
    void lowpass(double* x, int n) {
        const double k2 = keep * keep, k3 = k2 * keep, k4 = k2 * k2;
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            const double u0 = a * x[i];
            const double u1 = a * x[i + 1] + keep * u0;
            const double u2 = a * x[i + 2] + keep * u1;
            const double u3 = a * x[i + 3] + keep * u2;
            x[i] = u0 + keep * y;
            x[i + 1] = u1 + k2 * y;
            x[i + 2] = u2 + k3 * y;
            x[i + 3] = y = u3 + k4 * y;
        }
        for (; i < n; ++i) x[i] = lowpass(x[i]);
    }
    // x - lowpass(x), in place.
    void highpass(double* x, int n, double* scratch) {
        std::copy(x, x + n, scratch);
        lowpass(scratch, n);
        for (int i = 0; i < n; ++i) x[i] -= scratch[i];
    }
};

// The envelope's curve from 1 to 0 over x in [0, 1]: (e^(-kx) - e^(-k)) / (1 - e^(-k)),
// steep at first and landing exactly on 0.
constexpr double kFallSteepness = 4.0;

struct FallCurve {
    double tail, scale; // e^(-k) and 1 / (1 - e^(-k))
};

const FallCurve& fallCurve() {
    static const FallCurve c{std::exp(-kFallSteepness), 1.0 / (1.0 - std::exp(-kFallSteepness))};
    return c;
}

double fall(double x) { return (std::exp(-kFallSteepness * x) - fallCurve().tail) * fallCurve().scale; }

// Envelope in frames: `gate` frames held, then `release` frames to 0. Read
// frame by frame from frame 0; the curves run by recurrence (one multiply a
// frame) instead of an exponential each frame.
class EnvelopeFrames {
public:
    EnvelopeFrames(std::int64_t attack, std::int64_t decay, std::int64_t gate, std::int64_t release, double sustain)
        : attack_(attack), decayEnd_(attack + decay), gate_(gate), silentFrom_(release > 0 ? gate + release - 1 : gate),
          sustain_(sustain),
          decayStep_(decay > 0 ? std::exp(-kFallSteepness / static_cast<double>(decay)) : 0.0),
          releaseStep_(release > 0 ? std::exp(-kFallSteepness / static_cast<double>(release)) : 0.0),
          tail_(fallCurve().tail), scale_(fallCurve().scale) {
        // The level the release starts from: the held curve at the gate.
        if (gate < attack) level_ = static_cast<double>(gate) / static_cast<double>(attack);
        else if (gate < decayEnd_) level_ = sustain + (1.0 - sustain) * fall(static_cast<double>(gate - attack) / static_cast<double>(decay));
        else level_ = sustain;
    }

    /// The frames from the start, at most `length`, after which the envelope stays at 0.
    std::int64_t audibleFrames(std::int64_t length) const {
        if (sustain_ == 0 && decayEnd_ <= gate_) return std::min(length, decayEnd_);
        return std::min(length, silentFrom_);
    }

    /// The next `n` frames' levels (frames are read in order from frame 0).
    void fill(double* out, int n) {
        int k = 0;
        while (k < n) {
            const std::int64_t i = i_;
            if (i < gate_ && i < attack_) {
                const int run = span(n - k, std::min(attack_, gate_));
                for (int j = 0; j < run; ++j) out[k + j] = static_cast<double>(i + j) / static_cast<double>(attack_);
                k += run;
            } else if (i < gate_ && i < decayEnd_) {
                if (i == attack_) curve_ = 1.0;
                const int run = span(n - k, std::min(decayEnd_, gate_));
                for (int j = 0; j < run; ++j, curve_ *= decayStep_)
                    out[k + j] = sustain_ + (1.0 - sustain_) * (curve_ - tail_) * scale_;
                k += run;
            } else if (i < gate_) {
                const int run = span(n - k, gate_);
                std::fill(out + k, out + k + run, sustain_);
                k += run;
            } else if (i < silentFrom_) {
                if (i == gate_) curve_ = releaseStep_;
                const int run = span(n - k, silentFrom_);
                for (int j = 0; j < run; ++j, curve_ *= releaseStep_) out[k + j] = level_ * (curve_ - tail_) * scale_;
                k += run;
            } else { // the release's last frame lands on 0, and so do all after it
                std::fill(out + k, out + n, 0.0);
                i_ += n - k;
                k = n;
            }
        }
    }

private:
    // Frames from the current one up to `end`, at most `room`; advances past them.
    int span(int room, std::int64_t end) {
        const int run = static_cast<int>(std::min<std::int64_t>(room, end - i_));
        i_ += run;
        return run;
    }

    std::int64_t attack_, decayEnd_, gate_, silentFrom_;
    double sustain_, decayStep_, releaseStep_, tail_, scale_;
    double level_ = 0;
    std::int64_t i_ = 0;
    double curve_ = 1.0;
};

std::int64_t frames(double seconds) {
    return seconds > 0 ? static_cast<std::int64_t>(std::llround(seconds * kRate)) : 0;
}

// The base pitch of a voice: `fromHz` at its first frame moving to `toHz` at
// frame `length` (exponentially when both are positive, else linearly).
struct Glide {
    double fromHz, toHz;
    std::int64_t length;
};

// Frames between evaluations of a moving pitch; within a block it moves in a straight line.
constexpr int kControlFrames = 32;

// A voice's pitch in cycles per frame at frames 0, kControlFrames, 2 × kControlFrames ...
// in turn: the glide, bent by the pitch drop and the vibrato. The exponential
// curves advance by one multiply a step.
class PitchSteps {
public:
    PitchSteps(const Instrument& ins, const Glide& glide)
        : glide_(glide), expGlide_(glide.fromHz > 0 && glide.toHz > 0), drop_(ins.pitchDrop),
          vibratoHz_(ins.vibratoHz > 0 ? ins.vibratoHz : 0.0), vibratoSemis_(ins.vibratoCents / 100.0) {
        if (vibratoSemis_ == 0) vibratoHz_ = 0;
        if (glide.length <= 0) glide_.toHz = glide.fromHz; // nothing to glide over
        if (expGlide_ && glide_.toHz != glide_.fromHz)
            glideStep_ = std::pow(glide.toHz / glide.fromHz, kControlFrames / static_cast<double>(glide.length));
        const double dropTime = std::max(1e-4, static_cast<double>(ins.pitchDropTime));
        dropStep_ = std::exp(-kControlFrames / (kRate * dropTime));
    }

    /// The same pitch throughout.
    bool steady() const { return drop_ == 0 && vibratoHz_ == 0 && glide_.fromHz == glide_.toHz; }

    double next() {
        const auto i = static_cast<double>(step_++ * kControlFrames);
        double hz = glide_.fromHz;
        if (glide_.fromHz != glide_.toHz) {
            if (expGlide_) {
                hz = glideHz_;
                glideHz_ *= glideStep_;
            } else {
                hz += (glide_.toHz - glide_.fromHz) * i / static_cast<double>(glide_.length);
            }
        }
        double semis = 0;
        if (drop_ != 0) {
            semis += drop_ * dropLeft_;
            dropLeft_ *= dropStep_;
        }
        if (vibratoHz_ > 0) {
            const double turns = vibratoHz_ * i / kRate;
            semis += vibratoSemis_ * sineTurn(turns - std::floor(turns));
        }
        return hz * (semis != 0 ? std::exp2(semis / 12.0) : 1.0) / kRate;
    }

private:
    Glide glide_;
    bool expGlide_;
    double drop_, vibratoHz_, vibratoSemis_;
    double glideStep_ = 1, dropStep_ = 1;
    double glideHz_ = glide_.fromHz, dropLeft_ = 1;
    std::int64_t step_ = 0;
};

// Buffers reused from note to note.
struct VoiceScratch {
    std::vector<Oscillator> osc;
    std::vector<double> mult;
};

// `n` samples of an oscillator at `dt[k] × mult` cycles per frame, added to `out` (or written over it).
template <Waveform W, bool Add>
void oscillate(Oscillator& osc, double mult, const double* dt, int n, Noise& noise, double* out) {
    for (int k = 0; k < n; ++k) {
        const double v = osc.template next<W>(std::min(0.5, std::max(0.0, dt[k] * mult)), noise);
        out[k] = Add ? out[k] + v : v;
    }
}

template <bool Add>
void oscillate(Waveform w, Oscillator& osc, double mult, const double* dt, int n, Noise& noise, double* out) {
    switch (w) {
    case Waveform::Sine: return oscillate<Waveform::Sine, Add>(osc, mult, dt, n, noise, out);
    case Waveform::Square: return oscillate<Waveform::Square, Add>(osc, mult, dt, n, noise, out);
    case Waveform::Triangle: return oscillate<Waveform::Triangle, Add>(osc, mult, dt, n, noise, out);
    case Waveform::Saw: return oscillate<Waveform::Saw, Add>(osc, mult, dt, n, noise, out);
    case Waveform::Noise: return oscillate<Waveform::Noise, Add>(osc, mult, dt, n, noise, out);
    }
}

// Which part of a voice's sound to render. The filters and the envelope act
// on the oscillators' tone and the mixed-in noise alike and add up, so the
// parts rendered apart sum to the whole: a tone that repeats can be rendered
// once while each note's noise is its own.
enum class Part { Whole, Tone, Noise };

// Renders one note (or chord) of an instrument into `out` (mono, `out.size()`
// frames): `gate` frames held, then the release. Returns how many frames from
// the start can be non-zero; the rest are silence.
std::int64_t renderVoice(const Instrument& ins, const std::vector<double>& ratios, std::int64_t gate, float velocity,
                         std::uint32_t seed, const Glide& glide, Part part, VoiceScratch& scratch, std::vector<float>& out) {
    const auto len = static_cast<std::int64_t>(out.size());
    EnvelopeFrames env(frames(ins.envelope.attack), frames(ins.envelope.decay), gate, frames(ins.envelope.release),
                       std::clamp(static_cast<double>(ins.envelope.sustain), 0.0, 1.0));
    const std::int64_t audible = env.audibleFrames(len);
    std::fill(out.begin() + audible, out.end(), 0.0f);

    Noise noise(seed);
    const std::size_t voices = ratios.size() * (ins.detuneCents != 0 ? 2 : 1);
    auto& osc = scratch.osc;
    auto& mult = scratch.mult;
    osc.assign(voices, Oscillator{});
    mult.resize(voices);
    for (std::size_t n = 0, k = 0; n < ratios.size(); ++n) {
        mult[k++] = ratios[n];
        if (ins.detuneCents != 0) {
            osc[k].phase = 0.37; // start apart so the pair does not begin in phase
            mult[k++] = ratios[n] * std::exp2(ins.detuneCents / 1200.0);
        }
    }
    for (auto& o : osc) o.duty = std::clamp(static_cast<double>(ins.duty), 0.05, 0.95);
    const double noiseMix = std::clamp(static_cast<double>(ins.noise), 0.0, 1.0);
    const bool mixNoise = noiseMix > 0 && ins.waveform != Waveform::Noise;
    const bool tone = part != Part::Noise;
    // The tone's share of the mix, spread over the voices.
    const double toneGain = (mixNoise ? 1.0 - noiseMix : 1.0) / std::sqrt(static_cast<double>(voices));
    const double noiseGain = mixNoise && part != Part::Tone ? noiseMix : 0.0;
    const double gain = static_cast<double>(ins.volume) * static_cast<double>(velocity);
    OnePole lp, hpLow;
    lp.setCutoff(ins.lowpassHz);
    hpLow.setCutoff(ins.highpassHz);

    PitchSteps pitch(ins, glide);
    const bool steady = pitch.steady();

    // Whole blocks throughout (the last one's surplus frames are dropped), so
    // the loops over a block have a fixed count.
    constexpr int K = kControlFrames;
    double dt[K], s[K], e[K];
    float block[K];
    double dtEnd = pitch.next();
    if (steady) std::fill(std::begin(dt), std::end(dt), dtEnd);
    for (std::int64_t i0 = 0; i0 < audible; i0 += K) {
        if (tone) {
            if (!steady) {
                const double dt0 = dtEnd;
                dtEnd = pitch.next();
                const double slope = (dtEnd - dt0) / K;
                for (int k = 0; k < K; ++k) dt[k] = dt0 + slope * k;
            }
            oscillate<false>(ins.waveform, osc[0], mult[0], dt, K, noise, s);
            for (std::size_t v = 1; v < voices; ++v) oscillate<true>(ins.waveform, osc[v], mult[v], dt, K, noise, s);
            for (int k = 0; k < K; ++k) s[k] *= toneGain;
            if (noiseGain > 0)
                for (int k = 0; k < K; ++k) s[k] += noise.next() * noiseGain;
        } else {
            for (int k = 0; k < K; ++k) s[k] = noise.next() * noiseGain;
        }
        if (ins.lowpassHz > 0) lp.lowpass(s, K);
        if (ins.highpassHz > 0) hpLow.highpass(s, K, e);
        env.fill(e, K);
        for (int k = 0; k < K; ++k) block[k] = static_cast<float>(s[k] * e[k] * gain);
        std::copy_n(block, std::min<std::int64_t>(K, audible - i0), out.data() + i0);
    }
    return audible;
}

// Leaves samples up to 0.8 alone and bends louder ones smoothly towards 1,
// so a loud mix saturates softly instead of clipping.
void softLimit(std::vector<float>& s) {
    constexpr float knee = 0.8f, room = 1.0f - knee;
    auto bend = [&](float* x, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) {
            const float a = std::abs(x[k]);
            if (a > knee) x[k] = std::copysign(knee + room * std::tanh((a - knee) / room), x[k]);
        }
    };
    // Most stretches have nothing above the knee: a quick scan passes them.
    constexpr std::size_t chunk = 256;
    std::size_t from = 0;
    for (; from + chunk <= s.size(); from += chunk) {
        float* x = s.data() + from;
        int loud = 0;
        for (std::size_t k = 0; k < chunk; ++k) loud |= std::abs(x[k]) > knee;
        if (loud) bend(x, chunk);
    }
    bend(s.data() + from, s.size() - from);
}

// --- the master stage ----------------------------------------------------------------------

// Removes the DC with a high-pass at 20 Hz (y = x - x' + r y'). Around a loop the filter
// runs one lap first, so that it starts the real lap in its steady state: what it leaves
// then repeats with the loop, and sums to zero over it.
void removeDc(std::vector<float>& buf, int channels, bool circular) {
    const auto n = static_cast<std::int64_t>(buf.size()) / channels;
    if (n == 0) return;
    const double r = std::exp(-2.0 * kPi * 20.0 / kRate);
    for (int c = 0; c < channels; ++c) {
        double xPrev = 0, y = 0;
        auto at = [&](std::int64_t i) -> float& { return buf[static_cast<std::size_t>(i * channels + c)]; };
        if (circular) {
            xPrev = at(n - 1);
            for (std::int64_t i = 0; i < n; ++i) {
                const double x = at(i);
                y = x - xPrev + r * y;
                xPrev = x;
            }
        }
        for (std::int64_t i = 0; i < n; ++i) {
            const double x = at(i);
            y = x - xPrev + r * y;
            xPrev = x;
            at(i) = static_cast<float>(y);
        }
        // What rounding leaves of the mean goes too.
        double mean = 0;
        for (std::int64_t i = 0; i < n; ++i) mean += at(i);
        mean /= static_cast<double>(n);
        if (circular)
            for (std::int64_t i = 0; i < n; ++i) at(i) = static_cast<float>(at(i) - mean);
    }
}

// Holds every sample under `ceiling` with a gain that moves smoothly: the gain each frame
// needs, recovering at most as fast as the release allows, then the smallest of it over
// ±w frames, then the mean of that over ±w frames. Each value of the mean is a mean of
// values no larger than the need of the frame itself, so no frame stays above the ceiling,
// and the gain falls over 2w frames before a peak instead of jumping at it.
void limitPeaks(std::vector<float>& buf, int channels, double ceiling, bool circular) {
    const auto n = static_cast<std::int64_t>(buf.size()) / channels;
    if (n == 0) return;
    const auto ceil = static_cast<float>(ceiling);
    float most = 0;
    for (float x : buf) most = std::max(most, std::abs(x));
    if (most <= ceil) return;
    std::vector<float> need(static_cast<std::size_t>(n), 1.0f);
    for (std::int64_t i = 0; i < n; ++i) {
        float p = 0;
        for (int c = 0; c < channels; ++c) p = std::max(p, std::abs(buf[static_cast<std::size_t>(i * channels + c)]));
        if (p > ceil) need[static_cast<std::size_t>(i)] = ceil / p;
    }
    const auto recover = static_cast<float>(1.0 - std::exp(-1.0 / (0.06 * kRate))); // 60 ms
    auto wrap = [&](std::int64_t i) {
        if (!circular) return std::clamp<std::int64_t>(i, 0, n - 1);
        i %= n;
        return i < 0 ? i + n : i;
    };
    // `need` becomes the gain held after each peak (in place: each value needs only its own).
    {
        float g = 1.0f;
        for (int lap = circular ? 2 : 1; lap > 0; --lap)
            for (std::int64_t i = 0; i < n; ++i) {
                float& v = need[static_cast<std::size_t>(i)];
                g = std::min(v, g + (1.0f - g) * recover);
                if (lap == 1) v = g;
            }
    }
    const std::vector<float>& held = need;
    const std::int64_t w = 96; // 2 ms
    std::vector<float> low(static_cast<std::size_t>(n));
    {
        // The smallest over a sliding window, with a queue of rising values.
        std::vector<std::int64_t> q;
        q.reserve(static_cast<std::size_t>(2 * w + 2));
        std::size_t head = 0;
        for (std::int64_t j = -w; j < n + w; ++j) {
            const float v = held[static_cast<std::size_t>(wrap(j))];
            while (q.size() > head && held[static_cast<std::size_t>(wrap(q.back()))] >= v) q.pop_back();
            q.push_back(j);
            const std::int64_t i = j - w; // the window [i - w, i + w] is complete
            if (i < 0) continue;
            while (q[head] < i - w) ++head;
            low[static_cast<std::size_t>(i)] = held[static_cast<std::size_t>(wrap(q[head]))];
            if (head > 4096) { // keep the queue short
                q.erase(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(head));
                head = 0;
            }
        }
    }
    double sum = 0;
    for (std::int64_t k = -w; k <= w; ++k) sum += low[static_cast<std::size_t>(wrap(k))];
    const double span = static_cast<double>(2 * w + 1);
    for (std::int64_t i = 0; i < n; ++i) {
        // the mean may round a hair above a value it averages: never above the need
        const float g = std::min(static_cast<float>(sum / span), held[static_cast<std::size_t>(i)]);
        for (int c = 0; c < channels; ++c) buf[static_cast<std::size_t>(i * channels + c)] *= g;
        sum += static_cast<double>(low[static_cast<std::size_t>(wrap(i + w + 1))]) - low[static_cast<std::size_t>(wrap(i - w))];
    }
}

double integratedLoudness(const std::vector<float>& stereo) {
    LoudnessMeter m;
    m.add(stereo.data(), stereo.size() / 2);
    return m.integrated();
}

void scale(std::vector<float>& buf, double g) {
    for (float& x : buf) x = static_cast<float>(x * g);
}

// The master stage: DC out, the loudness set, the peaks held; the limiter takes a little
// loudness, so the level is set again and the peaks held again. The gain that moves with
// the peaks leaves a trace of DC, taken out last (a shift far smaller than the ceiling).
void masterStage(std::vector<float>& stereo, const MusicMaster& m, bool loop) {
    removeDc(stereo, 2, loop);
    const double ceiling = std::pow(10.0, m.peakDb / 20.0);
    for (int pass = 0; pass < 4; ++pass) {
        const double l = integratedLoudness(stereo);
        if (!std::isfinite(l)) return; // silence stays silence
        if (pass > 0 && std::abs(m.loudness - l) < 0.1) break;
        scale(stereo, std::pow(10.0, (m.loudness - l) / 20.0));
        limitPeaks(stereo, 2, ceiling, loop);
    }
    for (int c = 0; c < 2; ++c) {
        double mean = 0;
        for (std::size_t i = static_cast<std::size_t>(c); i < stereo.size(); i += 2) mean += stereo[i];
        mean /= static_cast<double>(stereo.size() / 2);
        for (std::size_t i = static_cast<std::size_t>(c); i < stereo.size(); i += 2) stereo[i] = static_cast<float>(stereo[i] - mean);
    }
    // That shift may lift a peak a hair over the ceiling: a gain over the whole clip takes it
    // back and keeps the mean at 0.
    double peak = 0;
    for (float x : stereo) peak = std::max(peak, static_cast<double>(std::abs(x)));
    if (peak > ceiling) scale(stereo, ceiling / peak);
}

// Adds a track's echo to `out`: repeats `delay` frames apart, each `feedback` of the one
// before, the first at `mix`; with ping-pong the repeats go to alternate sides. Around a
// loop the repeats wrap to its start; otherwise they end with the clip.
void addEcho(const std::vector<float>& track, std::vector<float>& out, const Echo& e, std::int64_t delay, bool loop) {
    const auto n = static_cast<std::int64_t>(track.size()) / 2;
    if (delay <= 0 || n == 0) return;
    double level = e.mix;
    for (int k = 1; level > 1e-3 && k < 64; ++k, level *= e.feedback) {
        const bool swap = e.pingPong && (k % 2 == 1);
        const std::int64_t shift = loop ? (delay * k) % n : delay * k;
        if (!loop && shift >= n) break;
        const auto g = static_cast<float>(level);
        // frames [0, n - shift) land on [shift, n); around a loop, the rest on [0, shift)
        auto add = [&](std::int64_t from, std::int64_t to, std::int64_t count) {
            const float* src = track.data() + 2 * from;
            float* dst = out.data() + 2 * to;
            const int a = swap ? 1 : 0, b = 1 - a;
            for (std::int64_t i = 0; i < count; ++i) {
                dst[2 * i] += g * src[2 * i + a];
                dst[2 * i + 1] += g * src[2 * i + b];
            }
        };
        add(0, shift, n - shift);
        if (loop) add(n - shift, 0, shift);
    }
}

struct Step {
    enum Kind { Rest, Hold, Notes } kind = Rest;
    std::vector<int> notes;
    float velocity = 1.0f;
};

std::vector<Step> parsePattern(const std::string& pattern, const Instrument& ins, std::size_t track) {
    std::vector<Step> steps;
    std::istringstream in(pattern);
    std::string tok;
    while (in >> tok) {
        if (tok == "|") continue;
        Step s;
        if (tok == ".") {
            s.kind = Step::Rest;
        } else if (tok == "-") {
            s.kind = Step::Hold;
        } else if (tok == "x" || tok == "X") {
            s.kind = Step::Notes;
            s.notes.push_back(ins.hitNote);
            s.velocity = tok == "x" ? 0.7f : 1.0f;
        } else {
            s.kind = Step::Notes;
            std::size_t start = 0;
            while (start <= tok.size()) {
                const std::size_t plus = tok.find('+', start);
                const std::string part = tok.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
                const int n = noteNumber(part);
                if (n < 0)
                    throw std::invalid_argument("tracks[" + std::to_string(track) + "].pattern: step " +
                                                std::to_string(steps.size() + 1) + ": \"" + tok +
                                                "\" is not a note, \".\", \"-\", \"x\" or \"X\"");
                s.notes.push_back(n);
                if (plus == std::string::npos) break;
                start = plus + 1;
            }
        }
        steps.push_back(std::move(s));
    }
    if (steps.empty()) throw std::invalid_argument("tracks[" + std::to_string(track) + "].pattern: no steps");
    return steps;
}

// Adds `n` mono samples to interleaved stereo at the gains `gl` and `gr`.
void addStereo(float* __restrict to, const float* __restrict from, std::int64_t n, float gl, float gr) {
    constexpr int chunk = 64; // whole chunks have a fixed count, which lets the compiler use vector steps
    std::int64_t k = 0;
    for (; k + chunk <= n; k += chunk)
        for (int j = 0; j < chunk; ++j) {
            to[2 * (k + j)] += from[k + j] * gl;
            to[2 * (k + j) + 1] += from[k + j] * gr;
        }
    for (; k < n; ++k) {
        to[2 * k] += from[k] * gl;
        to[2 * k + 1] += from[k] * gr;
    }
}

void addMono(float* __restrict to, const float* __restrict from, std::int64_t n) {
    constexpr int chunk = 64;
    std::int64_t k = 0;
    for (; k + chunk <= n; k += chunk)
        for (int j = 0; j < chunk; ++j) to[k + j] += from[k + j];
    for (; k < n; ++k) to[k] += from[k];
}

// One note of a track as rendered (before any fade at the end of a one-shot clip).
struct RenderedNote {
    std::vector<int> notes;
    std::int64_t gate = 0;
    float velocity = 0;
    std::int64_t audible = 0;
    std::vector<float> samples;
};

} // namespace

int noteNumber(const std::string& name) {
    if (name.size() < 2) return -1;
    static const int offsets[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const char letter = static_cast<char>(name[0] >= 'a' && name[0] <= 'g' ? name[0] - 32 : name[0]);
    if (letter < 'A' || letter > 'G') return -1;
    int n = offsets[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') { ++n; ++i; }
    else if (name[i] == 'b') { --n; ++i; }
    if (i >= name.size()) return -1;
    bool negative = false;
    if (name[i] == '-') { negative = true; ++i; }
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return -1;
    const int octave = (name[i] - '0') * (negative ? -1 : 1);
    const int midi = (octave + 1) * 12 + n;
    return midi >= 0 && midi <= 127 ? midi : -1;
}

double noteFrequency(int midiNote) { return 440.0 * std::exp2((midiNote - 69) / 12.0); }

std::int64_t musicLengthFrames(double bpm, int beats) {
    if (!(bpm > 0) || beats <= 0) return 0;
    return std::llround(static_cast<double>(beats) * 60.0 * kRate / bpm);
}

ClipPtr synthesizeEffect(const std::string& name, const EffectDesc& desc) { return std::make_shared<const AudioClip>(name, effectSamples(desc), 1); }

std::vector<float> effectSamples(const EffectDesc& desc) {
    const std::int64_t n = frames(desc.duration);
    std::vector<float> out(static_cast<std::size_t>(n), 0.0f);
    if (n > 0) {
        // A sound shorter than its attack and release shares its length between them.
        Instrument ins = desc.instrument;
        const float edges = ins.envelope.attack + ins.envelope.release;
        if (edges > desc.duration && edges > 0) {
            ins.envelope.attack *= desc.duration / edges;
            ins.envelope.release *= desc.duration / edges;
        }
        const std::int64_t release = std::min(n, frames(ins.envelope.release));
        VoiceScratch scratch;
        renderVoice(ins, {1.0}, n - release, 1.0f, mixSeed(desc.seed, 0), Glide{desc.startHz, desc.endHz, n}, Part::Whole, scratch,
                    out);
        if (desc.normalise) {
            removeDc(out, 1, false);
            double peak = 0;
            for (float x : out) peak = std::max(peak, static_cast<double>(std::abs(x)));
            if (peak > 0) scale(out, std::pow(10.0, desc.peakDb / 20.0) / peak);
        } else {
            softLimit(out);
        }
    }
    return out;
}

ClipPtr synthesizeMusic(const std::string& name, const MusicDesc& desc) { return std::make_shared<const AudioClip>(name, musicSamples(desc), 2); }

std::vector<float> musicSamples(const MusicDesc& desc) {
    const std::int64_t total = musicLengthFrames(desc.bpm, desc.beats);
    const std::int64_t steps = static_cast<std::int64_t>(std::max(0, desc.beats)) * std::max(1, desc.stepsPerBeat);
    std::vector<float> buf(static_cast<std::size_t>(2 * total), 0.0f);
    std::vector<double> ratios;
    VoiceScratch scratch;
    std::vector<RenderedNote> rendered; // the tones of a track's notes, kept to play again
    RenderedNote spare;                 // a tone that did not fit there
    RenderedNote once;                  // the note now played, when it has noise of its own
    std::vector<float> faded;
    std::vector<float> trackBuf; // a track with an echo, on its own
    for (std::size_t t = 0; t < desc.tracks.size() && total > 0; ++t) {
        const MusicTrack& tr = desc.tracks[t];
        const std::int64_t echoDelay = tr.echo.beats > 0 ? std::llround(tr.echo.beats * 60.0 * kRate / desc.bpm) : 0;
        if (echoDelay > 0) trackBuf.assign(buf.size(), 0.0f);
        float* dst = echoDelay > 0 ? trackBuf.data() : buf.data();
        const std::vector<Step> pattern = parsePattern(tr.pattern, tr.instrument, t);
        const float pan = std::clamp(tr.pan, -1.0f, 1.0f);
        const float gl = std::min(1.0f, 1.0f - pan) * tr.volume * desc.volume;
        const float gr = std::min(1.0f, 1.0f + pan) * tr.volume * desc.volume;
        const std::int64_t release = frames(tr.instrument.envelope.release);
        const bool tonal = tr.instrument.waveform != Waveform::Noise;
        const bool noisy = !tonal || tr.instrument.noise > 0;
        rendered.clear();
        std::int64_t keptFrames = 0; // frames held in `rendered`
        std::uint32_t noteIndex = 0;
        std::int64_t s = 0;
        while (s < steps) {
            const Step& st = pattern[static_cast<std::size_t>(s % static_cast<std::int64_t>(pattern.size()))];
            if (st.kind != Step::Notes) {
                ++s;
                continue;
            }
            std::int64_t len = 1;
            while (s + len < steps &&
                   pattern[static_cast<std::size_t>((s + len) % static_cast<std::int64_t>(pattern.size()))].kind == Step::Hold)
                ++len;
            const std::int64_t start = s * total / steps;
            const std::int64_t gate = (s + len) * total / steps - start;
            std::int64_t noteLen = gate + release;
            std::int64_t fade = 0;
            if (!desc.loop && start + noteLen > total) {
                noteLen = total - start;
                fade = std::min<std::int64_t>(noteLen, 240); // 5 ms
            }
            const std::uint32_t noteSeed = mixSeed(desc.seed, mixSeed(static_cast<std::uint32_t>(t), noteIndex++));
            const int root = st.notes.front();
            auto render = [&](Part part, RenderedNote& r) {
                r.notes = st.notes;
                r.gate = gate;
                r.velocity = st.velocity;
                r.samples.resize(static_cast<std::size_t>(noteLen));
                ratios.clear();
                for (int n : st.notes) ratios.push_back(std::exp2((n - root) / 12.0));
                const double rootHz = noteFrequency(root);
                r.audible = renderVoice(tr.instrument, ratios, gate, st.velocity, noteSeed, Glide{rootHz, rootHz, noteLen},
                                        part, scratch, r.samples);
            };
            // The tone of a note comes out the same every time it is played:
            // render it once per track, and only the noise (if any) per note.
            const RenderedNote* played = nullptr;
            if (tonal) {
                for (const RenderedNote& r : rendered)
                    if (r.notes == st.notes && r.gate == gate && r.velocity == st.velocity &&
                        static_cast<std::int64_t>(r.samples.size()) == noteLen) {
                        played = &r;
                        break;
                    }
                if (!played) {
                    RenderedNote* r = &spare;
                    if (keptFrames + noteLen <= 2 * total) { // keep no more than the clip's own size
                        r = &rendered.emplace_back();
                        keptFrames += noteLen;
                    }
                    render(noisy ? Part::Tone : Part::Whole, *r);
                    played = r;
                }
            }
            if (noisy) {
                render(tonal ? Part::Noise : Part::Whole, once);
                if (played) addMono(once.samples.data(), played->samples.data(), once.audible);
                played = &once;
            }
            const float* note = played->samples.data();
            const std::int64_t audible = played->audible;
            if (fade > 0) {
                faded.assign(played->samples.begin(), played->samples.end());
                for (std::int64_t k = 0; k < fade; ++k)
                    faded[static_cast<std::size_t>(noteLen - 1 - k)] *= static_cast<float>(k) / static_cast<float>(fade);
                note = faded.data();
            }
            // Only a looping clip has notes ringing past its end: they wrap around to its start.
            for (std::int64_t k = 0; k < audible;) {
                const std::int64_t at = (start + k) % total;
                const std::int64_t run = std::min(audible - k, total - at);
                addStereo(dst + 2 * at, note + k, run, gl, gr);
                k += run;
            }
            s += len;
        }
        if (echoDelay > 0) {
            for (std::size_t k = 0; k < buf.size(); ++k) buf[k] += trackBuf[k];
            addEcho(trackBuf, buf, tr.echo, echoDelay, desc.loop);
        }
    }
    if (desc.master.on) masterStage(buf, desc.master, desc.loop);
    else softLimit(buf);
    return buf;
}

void checkMusic(const MusicDesc& desc) {
    for (std::size_t t = 0; t < desc.tracks.size(); ++t) (void)parsePattern(desc.tracks[t].pattern, desc.tracks[t].instrument, t);
}

ClipPtr lazyEffect(const std::string& name, const EffectDesc& desc) {
    return std::make_shared<const AudioClip>(name, 1, frames(desc.duration), [desc] { return effectSamples(desc); });
}

ClipPtr lazyMusic(const std::string& name, const MusicDesc& desc) {
    checkMusic(desc);
    return std::make_shared<const AudioClip>(name, 2, musicLengthFrames(desc.bpm, desc.beats),
                                             [desc] { return musicSamples(desc); });
}

} // namespace Quarn::Engine
