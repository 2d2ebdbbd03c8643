// Mixing cost: 32 playing voices (looping stereo music and mono effects in
// groups under Master, with a snapshot transition running) for one second of
// output, 48000 frames filled in buffers of 512 frames as the sound device
// asks for them. Target: at most 20 ms per second of output (the median).
#include "platform/audio/Mixer.h"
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

} // namespace

BENCHMARK(MixThirtyTwoVoicesForOneSecond)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

BENCHMARK_MAIN();
