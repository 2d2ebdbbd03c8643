#include "platform/audio/Synth.h"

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

// A band-limited oscillator (polyBLEP for the edges of square and saw).
struct Oscillator {
    Waveform wave = Waveform::Sine;
    double phase = 0;
    double duty = 0.5;
    float held = 0; // sample-and-hold value of pitched noise
    Noise* noise = nullptr;

    float next(double hz) {
        double dt = hz / kRate;
        if (!(dt > 0)) dt = 0;
        if (dt > 0.5) dt = 0.5;
        double v = 0;
        switch (wave) {
        case Waveform::Sine: v = std::sin(2.0 * kPi * phase); break;
        case Waveform::Saw: v = 2.0 * phase - 1.0 - polyBlep(phase, dt); break;
        case Waveform::Square: {
            v = phase < duty ? 1.0 : -1.0;
            v += polyBlep(phase, dt);
            v -= polyBlep(std::fmod(phase + 1.0 - duty, 1.0), dt);
            break;
        }
        case Waveform::Triangle: v = 1.0 - 4.0 * std::abs(std::fmod(phase + 0.25, 1.0) - 0.5); break; // starts at 0
        case Waveform::Noise: {
            // White noise, or noise held at the pitch for a coarser, pitched grain.
            if (dt <= 0 || dt >= 0.5) return noise->next();
            if (phase + dt >= 1.0 || held == 0) held = noise->next();
            v = held;
            break;
        }
        }
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
        return static_cast<float>(v);
    }
};

struct OnePole {
    double a = 0, y = 0;
    void setCutoff(double hz) { a = hz > 0 ? 1.0 - std::exp(-2.0 * kPi * std::min(hz, kRate * 0.45) / kRate) : 1.0; }
    double lowpass(double x) { return y += a * (x - y); }
};

// Curve from 1 to 0 over x in [0, 1] that starts steep and lands exactly on 0.
double fall(double x) {
    constexpr double k = 4.0;
    static const double tail = std::exp(-k);
    return (std::exp(-k * x) - tail) / (1.0 - tail);
}

// Envelope in frames: `gate` frames held, then `release` frames to 0.
struct EnvelopeFrames {
    std::int64_t attack, decay, gate, release;
    double sustain;
    double at(std::int64_t i) const {
        auto held = [&](std::int64_t j) {
            if (j < attack) return static_cast<double>(j) / static_cast<double>(attack);
            j -= attack;
            if (j < decay) return sustain + (1.0 - sustain) * fall(static_cast<double>(j) / static_cast<double>(decay));
            return sustain;
        };
        if (i < gate) return held(i);
        if (release <= 0) return 0.0;
        const double level = held(gate);
        return level * fall(static_cast<double>(i - gate + 1) / static_cast<double>(release));
    }
};

std::int64_t frames(double seconds) {
    return seconds > 0 ? static_cast<std::int64_t>(std::llround(seconds * kRate)) : 0;
}

// Renders one note (or chord) of an instrument into `out` (mono, `out.size()` frames).
// `gate` frames held, then the release; `hz(i)` gives the base pitch at frame i.
template <class PitchFn>
void renderVoice(const Instrument& ins, const std::vector<double>& ratios, std::int64_t gate, float velocity,
                 std::uint32_t seed, PitchFn hz, std::vector<float>& out) {
    const auto len = static_cast<std::int64_t>(out.size());
    EnvelopeFrames env{frames(ins.envelope.attack), frames(ins.envelope.decay), gate, frames(ins.envelope.release),
                       std::clamp(static_cast<double>(ins.envelope.sustain), 0.0, 1.0)};
    Noise noise(seed);
    const std::size_t voices = ratios.size() * (ins.detuneCents != 0 ? 2 : 1);
    std::vector<Oscillator> osc(voices);
    std::vector<double> mult(voices);
    for (std::size_t n = 0, k = 0; n < ratios.size(); ++n) {
        osc[k].wave = ins.waveform;
        mult[k++] = ratios[n];
        if (ins.detuneCents != 0) {
            osc[k].wave = ins.waveform;
            osc[k].phase = 0.37; // start apart so the pair does not begin in phase
            mult[k++] = ratios[n] * std::exp2(ins.detuneCents / 1200.0);
        }
    }
    for (auto& o : osc) {
        o.duty = std::clamp(static_cast<double>(ins.duty), 0.05, 0.95);
        o.noise = &noise;
    }
    const double voiceGain = 1.0 / std::sqrt(static_cast<double>(voices));
    const double noiseMix = std::clamp(static_cast<double>(ins.noise), 0.0, 1.0);
    OnePole lp, hpLow;
    lp.setCutoff(ins.lowpassHz);
    hpLow.setCutoff(ins.highpassHz);
    const double dropTime = std::max(1e-4, static_cast<double>(ins.pitchDropTime));
    for (std::int64_t i = 0; i < len; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double semis = 0;
        if (ins.pitchDrop != 0) semis += ins.pitchDrop * std::exp(-t / dropTime);
        if (ins.vibratoHz > 0 && ins.vibratoCents != 0)
            semis += ins.vibratoCents / 100.0 * std::sin(2.0 * kPi * ins.vibratoHz * t);
        const double base = hz(i) * (semis != 0 ? std::exp2(semis / 12.0) : 1.0);
        double s = 0;
        for (std::size_t k = 0; k < voices; ++k) s += osc[k].next(base * mult[k]);
        s *= voiceGain;
        if (noiseMix > 0 && ins.waveform != Waveform::Noise) s = s * (1.0 - noiseMix) + noise.next() * noiseMix;
        if (ins.lowpassHz > 0) s = lp.lowpass(s);
        if (ins.highpassHz > 0) s = s - hpLow.lowpass(s);
        out[static_cast<std::size_t>(i)] = static_cast<float>(s * env.at(i) * ins.volume * velocity);
    }
}

// Leaves samples up to 0.8 alone and bends louder ones smoothly towards 1,
// so a loud mix saturates softly instead of clipping.
void softLimit(std::vector<float>& s) {
    constexpr float knee = 0.8f, room = 1.0f - knee;
    for (float& x : s) {
        const float a = std::abs(x);
        if (a > knee) x = std::copysign(knee + room * std::tanh((a - knee) / room), x);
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

bool instrumentPreset(const std::string& name, Instrument& out) {
    Instrument i;
    if (name == "kick") {
        i.waveform = Waveform::Sine;
        i.envelope = {0.001f, 0.28f, 0.0f, 0.02f};
        i.volume = 0.75f;
        i.pitchDrop = 24.0f;
        i.pitchDropTime = 0.035f;
        i.hitNote = 28; // E1, about 41 Hz
    } else if (name == "snare") {
        i.waveform = Waveform::Triangle;
        i.envelope = {0.001f, 0.16f, 0.0f, 0.02f};
        i.volume = 0.45f;
        i.noise = 0.75f;
        i.pitchDrop = 7.0f;
        i.pitchDropTime = 0.03f;
        i.highpassHz = 180.0f;
        i.hitNote = 50; // D3
    } else if (name == "hat") {
        i.waveform = Waveform::Noise;
        i.envelope = {0.001f, 0.045f, 0.0f, 0.01f};
        i.volume = 0.22f;
        i.highpassHz = 7000.0f;
        i.hitNote = 120;
    } else if (name == "openhat") {
        i.waveform = Waveform::Noise;
        i.envelope = {0.001f, 0.22f, 0.0f, 0.05f};
        i.volume = 0.18f;
        i.highpassHz = 6000.0f;
        i.hitNote = 120;
    } else if (name == "tom") {
        i.waveform = Waveform::Sine;
        i.envelope = {0.001f, 0.22f, 0.0f, 0.02f};
        i.volume = 0.6f;
        i.pitchDrop = 9.0f;
        i.pitchDropTime = 0.06f;
        i.noise = 0.04f;
        i.lowpassHz = 3000.0f;
        i.hitNote = 45; // A2
    } else if (name == "bass") {
        i.waveform = Waveform::Saw;
        i.envelope = {0.004f, 0.12f, 0.6f, 0.05f};
        i.volume = 0.35f;
        i.lowpassHz = 700.0f;
    } else if (name == "lead") {
        i.waveform = Waveform::Square;
        i.duty = 0.3f;
        i.envelope = {0.008f, 0.1f, 0.65f, 0.09f};
        i.volume = 0.16f;
        i.lowpassHz = 4500.0f;
        i.vibratoHz = 5.5f;
        i.vibratoCents = 12.0f;
    } else if (name == "pluck") {
        i.waveform = Waveform::Triangle;
        i.envelope = {0.002f, 0.25f, 0.0f, 0.05f};
        i.volume = 0.35f;
        i.detuneCents = 6.0f;
    } else if (name == "pad") {
        i.waveform = Waveform::Saw;
        i.envelope = {0.25f, 0.4f, 0.7f, 0.4f};
        i.volume = 0.09f;
        i.detuneCents = 9.0f;
        i.lowpassHz = 1800.0f;
    } else if (name == "bell") {
        i.waveform = Waveform::Sine;
        i.envelope = {0.002f, 0.6f, 0.15f, 0.3f};
        i.volume = 0.25f;
        i.detuneCents = 3.0f;
    } else {
        return false;
    }
    out = i;
    return true;
}

ClipPtr synthesizeEffect(const std::string& name, const EffectDesc& desc) {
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
        const double a = desc.startHz, b = desc.endHz;
        const bool expSweep = a > 0 && b > 0;
        const double dn = static_cast<double>(n);
        auto hz = [&](std::int64_t i) {
            const double x = static_cast<double>(i) / dn;
            return expSweep ? a * std::pow(b / a, x) : a + (b - a) * x;
        };
        renderVoice(ins, {1.0}, n - release, 1.0f, mixSeed(desc.seed, 0), hz, out);
        softLimit(out);
    }
    return std::make_shared<const AudioClip>(name, std::move(out), 1);
}

ClipPtr synthesizeMusic(const std::string& name, const MusicDesc& desc) {
    const std::int64_t total = musicLengthFrames(desc.bpm, desc.beats);
    const std::int64_t steps = static_cast<std::int64_t>(std::max(0, desc.beats)) * std::max(1, desc.stepsPerBeat);
    std::vector<float> buf(static_cast<std::size_t>(2 * total), 0.0f);
    std::vector<float> note;
    for (std::size_t t = 0; t < desc.tracks.size() && total > 0; ++t) {
        const MusicTrack& tr = desc.tracks[t];
        const std::vector<Step> pattern = parsePattern(tr.pattern, tr.instrument, t);
        const float pan = std::clamp(tr.pan, -1.0f, 1.0f);
        const float gl = std::min(1.0f, 1.0f - pan) * tr.volume * desc.volume;
        const float gr = std::min(1.0f, 1.0f + pan) * tr.volume * desc.volume;
        const std::int64_t release = frames(tr.instrument.envelope.release);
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
            note.assign(static_cast<std::size_t>(noteLen), 0.0f);
            const int root = st.notes.front();
            std::vector<double> ratios;
            for (int n : st.notes) ratios.push_back(std::exp2((n - root) / 12.0));
            const double rootHz = noteFrequency(root);
            renderVoice(tr.instrument, ratios, gate, st.velocity, mixSeed(desc.seed, mixSeed(static_cast<std::uint32_t>(t), noteIndex++)),
                        [rootHz](std::int64_t) { return rootHz; }, note);
            for (std::int64_t k = 0; k < fade; ++k)
                note[static_cast<std::size_t>(noteLen - 1 - k)] *= static_cast<float>(k) / static_cast<float>(fade);
            for (std::int64_t k = 0; k < noteLen; ++k) {
                const std::int64_t at = (start + k) % total; // only a looping clip wraps past its end
                buf[static_cast<std::size_t>(2 * at)] += note[static_cast<std::size_t>(k)] * gl;
                buf[static_cast<std::size_t>(2 * at + 1)] += note[static_cast<std::size_t>(k)] * gr;
            }
            s += len;
        }
    }
    softLimit(buf);
    return std::make_shared<const AudioClip>(name, std::move(buf), 2);
}

} // namespace Quarn::Engine
