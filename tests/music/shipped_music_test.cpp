// Every level's music as shipped: loops that meet themselves at the seam with no DC, a bass,
// a harmony and a melody in their own ranges, a stereo image, states that sound different
// from each other, and headroom for the runner's effects to stand out over them.
#include "platform/Files.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Meter.h"
#include "platform/audio/SoundData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace Quarn::Engine;

namespace {

struct Loop {
    std::string name;
    double bpm;
    ClipPtr clip;
    Spectrum spectrum;
};

// The music loops shipped, by the level they belong to: the part of the name before
// "Music" ("JungleMusicCalm", "Desert/MusicCalm"), or "" for the music of other scenes.
std::map<std::string, std::vector<Loop>> shippedLoops() {
    std::map<std::string, std::vector<Loop>> levels;
    const std::filesystem::path root = Files::assetDir() + "/sounds";
    for (const auto& f : std::filesystem::recursive_directory_iterator(root)) {
        if (f.path().extension() != ".json" || f.path().parent_path().filename() == "presets") continue;
        const std::string name = f.path().lexically_relative(root).replace_extension().generic_string();
        const Data d = Data::loadJsonFile(f.path().string());
        const Data* kind = d.find("kind");
        if (!kind || !kind->isString() || kind->asString() != "music") continue;
        const MusicDesc m = readMusic(d, DataPath(f.path().string()));
        if (!m.loop) continue;
        const ClipPtr c = Audio::clip(name);
        const auto music = name.find("Music");
        levels[music == std::string::npos ? "" : name.substr(0, music)].push_back({name, m.bpm, c, spectrum(*c)});
    }
    return levels;
}

} // namespace

TEST(ShippedMusic, LoopsSeamsDcRangesImageAndStates) {
    const auto levels = shippedLoops();
    ASSERT_TRUE(levels.count("Jungle")) << "the Jungle's music is shipped";
    ASSERT_TRUE(levels.count("Desert/")) << "the Desert's music is shipped";
    for (const auto& [level, loops] : levels) {
        const bool isLevel = !level.empty();
        if (isLevel) {
            EXPECT_GE(loops.size(), 3u) << level << ": calm, busier and boss loops";
        }
        // The runner's sounds of the level must stand 6 dB over the loudest of its music
        // (the other scenes' music too, against the Jungle's runner, whom the unlock scene shows).
        double effectPeak = 0;
        int effects = 0;
        for (const char* e : {"PlayerShot", "PlayerHurt", "PlayerDeath", "DropChime", "PowerChime"})
            if (const ClipPtr c = Audio::clip((isLevel ? level : std::string("Jungle")) + e)) {
                EXPECT_EQ(c->channels(), 1) << level + e << ": effects sit in the centre";
                effectPeak = effectPeak == 0 ? clipPeak(*c) : std::min(effectPeak, clipPeak(*c));
                ++effects;
            }
        EXPECT_EQ(effects, 5) << level;
        for (const Loop& l : loops) {
            const AudioClip& c = *l.clip;
            const LoopSeam seam = loopSeam(c);
            EXPECT_TRUE(seam.seamless()) << l.name << ": a step of " << seam.seamStep << " at the seam, " << seam.largestInnerStep
                                         << " at most inside";
            EXPECT_LE(std::abs(clipMean(c, 0)), 0.0005) << l.name;
            EXPECT_LE(std::abs(clipMean(c, 1)), 0.0005) << l.name;
            EXPECT_GE(toDb(effectPeak) - toDb(clipPeak(c)), 6.0) << l.name << " leaves the runner's effects no room";
            // A bass, a harmony and a melody with its overtones: not a beat alone.
            const Spectrum& s = l.spectrum;
            EXPECT_GE(s.shareBetween(0, 250), 0.15) << l.name << ": bass";
            EXPECT_GE(s.shareBetween(250, 1000), 0.1) << l.name << ": harmony and melody";
            EXPECT_GE(s.shareBetween(1000, 5000), 0.01) << l.name << ": overtones up to 5 kHz";
            EXPECT_LT(clipCorrelation(c), 0.99) << l.name << ": voices spread between the sides";
        }
        // The states differ: in tempo, or in where their energy lies.
        for (std::size_t a = 0; isLevel && a < loops.size(); ++a)
            for (std::size_t b = a + 1; b < loops.size(); ++b) {
                const Loop &x = loops[a], &y = loops[b];
                double spread = 0;
                for (std::size_t k = 0; k < x.spectrum.shares.size(); ++k) spread += std::abs(x.spectrum.shares[k] - y.spectrum.shares[k]);
                const double centroids = std::abs(x.spectrum.centroidHz - y.spectrum.centroidHz) /
                                         std::min(x.spectrum.centroidHz, y.spectrum.centroidHz);
                EXPECT_TRUE(x.bpm != y.bpm || centroids >= 0.1 || spread >= 0.1)
                    << x.name << " and " << y.name << " sound alike: same tempo, centroids " << x.spectrum.centroidHz << " and "
                    << y.spectrum.centroidHz << " Hz, band shares " << spread << " apart";
            }
    }
}
