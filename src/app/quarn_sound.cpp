// quarn-sound: synthesises sound descriptions and prints what they measure, for whoever
// writes or checks the game's music and effects.
//
//   quarn-sound [--assets DIR] [--wav FILE.wav] [--raw] NAME...
//
// NAME is a sound of the asset folder (assets/sounds/NAME.json). For each, one JSON line:
// its length, peak, loudness (integrated, range), DC, the correlation of its channels, the
// seam of the loop, the spectral centroid and the share of its power in each band. With
// --wav (one NAME) the clip is written as a 48 kHz float WAV file too. --raw leaves out a
// music clip's master stage: the mix as its tracks make it (what the master stage starts
// from: its peak to loudness ratio tells how hard the limiter works).
//
// Exit status: 0 done, 1 a sound that cannot be read or a file that cannot be written,
// 2 bad arguments.
#include "platform/Data.h"
#include "platform/Files.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Meter.h"
#include "platform/audio/SoundData.h"
#include "platform/audio/Wav.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {
using namespace Quarn::Engine;

constexpr const char* kUsage = "usage: quarn-sound [--assets DIR] [--wav FILE.wav] [--raw] NAME...";

std::string num(double v, const char* f = "%.2f") {
    if (!std::isfinite(v)) return "null";
    char b[32];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

std::string figures(const AudioClip& c) {
    std::vector<float> st(2 * static_cast<std::size_t>(c.lengthSamples()));
    for (std::int64_t i = 0; i < c.lengthSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            st[static_cast<std::size_t>(2 * i + ch)] = c.samples()[static_cast<std::size_t>(i * c.channels() + std::min(ch, c.channels() - 1))];
    LoudnessMeter m;
    m.add(st.data(), st.size() / 2);
    const LoopSeam seam = loopSeam(c);
    const Spectrum sp = spectrum(c);
    std::string s = "{\"name\":\"" + c.name() + "\",\"seconds\":" + num(c.lengthSeconds(), "%.4f") +
                    ",\"peakDbfs\":" + num(toDb(clipPeak(c))) + ",\"integratedLufs\":" + num(m.integrated()) +
                    ",\"rangeLu\":" + num(m.range()) + ",\"dcLeft\":" + num(clipMean(c, 0), "%.5f") +
                    ",\"dcRight\":" + num(clipMean(c, 1), "%.5f") + ",\"correlation\":" + num(clipCorrelation(c)) +
                    ",\"seamStep\":" + num(seam.seamStep, "%.5f") + ",\"largestInnerStep\":" + num(seam.largestInnerStep, "%.5f") +
                    ",\"centroidHz\":" + num(sp.centroidHz, "%.0f") + ",\"bands\":{";
    for (std::size_t k = 0; k < sp.shares.size(); ++k)
        s += (k ? ",\"" : "\"") + num(sp.edgesHz[k], "%.0f") + "-" + num(sp.edgesHz[k + 1], "%.0f") + "\":" + num(sp.shares[k], "%.4f");
    return s + "}}";
}
} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> names;
    std::string wav;
    bool raw = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--assets" || a == "--wav") && i + 1 < argc) {
            if (a == "--assets") Files::setAssetDir(argv[++i]);
            else wav = argv[++i];
        } else if (a == "--raw") {
            raw = true;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "%s\n", kUsage);
            return 2;
        } else {
            names.push_back(a);
        }
    }
    if (names.empty() || (!wav.empty() && names.size() != 1)) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    for (const auto& name : names) {
        ClipPtr c;
        try {
            const std::string path = Files::assetDir() + "/sounds/" + name + ".json";
            if (raw && Files::exists(path)) {
                const Data d = Data::loadJsonFile(path);
                if (const Data* k = d.find("kind"); k && k->isString() && k->asString() == "music") {
                    MusicDesc m = readMusic(d, DataPath(path));
                    m.master.on = false;
                    c = synthesizeMusic(name, m);
                }
            }
            if (!c) c = Audio::clip(name);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quarn-sound: %s\n", e.what());
            return 1;
        }
        if (!c) {
            std::fprintf(stderr, "quarn-sound: no sound \"%s\" in %s/sounds\n", name.c_str(), Files::assetDir().c_str());
            return 1;
        }
        std::printf("%s\n", figures(*c).c_str());
        if (!wav.empty()) {
            WavWriter w;
            std::string error;
            if (!w.open(wav, c->channels(), WavWriter::Format::Float32, error)) {
                std::fprintf(stderr, "quarn-sound: %s\n", error.c_str());
                return 1;
            }
            w.write(c->samples().data(), static_cast<std::size_t>(c->lengthSamples()));
            if (!w.close(error)) {
                std::fprintf(stderr, "quarn-sound: %s\n", error.c_str());
                return 1;
            }
        }
    }
    return 0;
}
