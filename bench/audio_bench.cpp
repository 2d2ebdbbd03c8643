// Mixing cost: 32 playing voices (looping stereo music and mono effects in
// groups under Master, with a snapshot transition running) for one second of
// output, 48000 frames filled in buffers of 512 frames as the sound device
// asks for them. Target: at most 20 ms per second of output (the median).
//
// Synthesis cost at load: a typical level music loop (four bars at 120 bpm,
// eight seconds, seven tracks: kick, snare, two toms, hats, a lead with
// vibrato, bass) and a one-second effect with a pitch sweep and vibrato.
// Target: at most 20 ms for the loop (the median).
#include "platform/audio/Mixer.h"
#include "platform/audio/SoundData.h"
#include "platform/audio/Synth.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace Quarn::Engine;

namespace {

void MixThirtyTwoVoicesForOneSecond(benchmark::State& state) {
    Mixer m;
    const auto music = m.addGroup("Music");
    const auto tracks = m.addGroup("Tracks", music);
    const auto sfx = m.addGroup("SFX");
    m.exposeVolume(music, "MusicVolume");
    m.setParameter("MusicVolume", -3.0f);
    const auto duck = m.addSnapshot("Duck", {{tracks, -12.0f}, {sfx, -2.0f}});

    MusicDesc md;
    md.bpm = 120;
    md.beats = 8;
    MusicTrack bass;
    instrumentPreset("bass", bass.instrument);
    bass.pattern = "C2 - . C2 Eb2 - G2 -";
    md.tracks = {bass};
    const ClipPtr loop = synthesizeMusic("loop", md);
    EffectDesc fx;
    fx.duration = 0.7f;
    fx.startHz = 300;
    fx.endHz = 900;
    const ClipPtr shot = synthesizeEffect("shot", fx);

    for (int i = 0; i < 32; ++i) {
        auto v = m.createVoice();
        const bool isMusic = i % 2 == 0;
        m.setClip(v, isMusic ? loop : shot);
        m.setLoop(v, true); // keep every voice playing for the whole second
        m.setGroup(v, isMusic ? tracks : sfx);
        m.setVolume(v, 0.03f);
        m.playScheduled(v, i * 0.001);
    }
    std::vector<float> buffer(2 * 512);
    for (auto _ : state) {
        m.transitionTo(duck, 0.5);
        for (int done = 0; done < 48000; done += 512) {
            const int n = std::min(512, 48000 - done);
            m.mix(buffer.data(), n);
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    if (m.playingVoiceCount() != 32) state.SkipWithError("voices stopped");
    state.counters["voices"] = m.playingVoiceCount();
}

MusicTrack track(const char* preset, const char* pattern, float pan = 0.0f) {
    MusicTrack t;
    instrumentPreset(preset, t.instrument);
    t.pattern = pattern;
    t.pan = pan;
    return t;
}

MusicDesc levelLoop() {
    MusicDesc md;
    md.bpm = 120;
    md.beats = 16;
    md.stepsPerBeat = 4;
    MusicTrack lowTom = track("tom", "A2 . E2 A2 . E2 C3 . A2 . E2 A2 . G2 E2 . | A2 . E2 A2 . E2 C3 . A2 . E2 A2 C3 C3 A2 A2");
    lowTom.instrument.lowpassHz = 1800;
    lowTom.instrument.volume = 0.55f;
    MusicTrack highTom = track("tom", ". A3 . . C4 . . A3 . . G3 . . A3 . . | . A3 . . C4 . . D4 . . C4 . A3 . G3 .", -0.3f);
    highTom.instrument.lowpassHz = 2600;
    highTom.instrument.volume = 0.4f;
    highTom.instrument.pitchDrop = 5;
    MusicTrack hat = track("hat", "x x X x x x X x x x X x x x X x");
    hat.instrument.highpassHz = 5000;
    hat.instrument.volume = 0.16f;
    MusicTrack lead = track("lead", "E5 - - - G5 - A5 - G5 - E5 - D5 - - - | C5 - D5 - E5 - - - A4 - - - - - - - | "
                                    "E5 - - - G5 - A5 - C6 - A5 - G5 - - - | A5 - G5 - E5 - D5 - E5 - - - - - - -", 0.2f);
    lead.instrument.waveform = Waveform::Triangle;
    lead.instrument.vibratoHz = 5;
    lead.instrument.vibratoCents = 18;
    lead.instrument.lowpassHz = 3000;
    MusicTrack bass = track("bass", "A1 . A1 . C2 . A1 . D2 . D2 . E2 . D2 . | A1 . A1 . G1 . G1 . E1 . E1 . G1 . E1 .");
    bass.instrument.lowpassHz = 420;
    md.tracks = {track("kick", "x . . x . . x . x . . x . . x . | x . . x . . x . x . . x . x x ."),
                 track("snare", ". . . . x . . . . . . . x . . . | . . . . x . . . . . . . x . . x"),
                 lowTom, highTom, hat, lead, bass,
                 track("pad", "A3+C4+E4 - - - - - - - - - - - - - - - | F3+A3+C4 - - - - - - - - - - - - - - -")};
    return md;
}

void SynthesizeLevelMusicLoop(benchmark::State& state) {
    const MusicDesc md = levelLoop();
    std::int64_t frames = 0;
    for (auto _ : state) {
        const ClipPtr clip = synthesizeMusic("loop", md);
        frames = clip->lengthSamples();
        benchmark::DoNotOptimize(clip->samples().data());
    }
    if (frames != musicLengthFrames(md.bpm, md.beats)) state.SkipWithError("wrong length");
    state.counters["clipSeconds"] = static_cast<double>(frames) / kAudioSampleRate;
}

void SynthesizeSweptEffect(benchmark::State& state) {
    EffectDesc fx;
    fx.instrument.waveform = Waveform::Triangle;
    fx.instrument.envelope = {0.01f, 0.3f, 0.6f, 0.35f};
    fx.instrument.vibratoHz = 6;
    fx.instrument.vibratoCents = 40;
    fx.instrument.volume = 0.45f;
    fx.startHz = 520;
    fx.endHz = 70;
    fx.duration = 1.0f;
    for (auto _ : state) {
        const ClipPtr clip = synthesizeEffect("fx", fx);
        benchmark::DoNotOptimize(clip->samples().data());
    }
}

} // namespace

BENCHMARK(SynthesizeLevelMusicLoop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SynthesizeSweptEffect)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(MixThirtyTwoVoicesForOneSecond)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

BENCHMARK_MAIN();
