/*
 * Follows the sound of a headless run and turns it into files. open() notes which outputs are
 * asked for, attach() then hooks this object onto the device, and from there heard() gets the mix
 * block by block, feeding the WAV writer, the three meters, the margins and the set of loops.
 * finish() unhooks first, then closes the WAV file and writes the report from what has built up.
 * The group ids looked up in attach() tie taps() to heard(), which reads its buffers in the order
 * taps() gives them.
 */
#include "app/SoundRecording.h"

#include "platform/audio/Audio.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>

namespace Quarn::App {
namespace {
std::string num(double v) {
    // JSON has no infinity or NaN, so a level that is not finite, such as the decibels of pure
    // silence, becomes null.
    if (!std::isfinite(v)) return "null";
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}
std::string num4(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.5f", v);
    return b;
}
std::string quote(const std::string& s) {
    std::string o = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') o += '\\';
        o += c;
    }
    return o + "\"";
}
std::string meterJson(const Engine::LoudnessMeter& m) {
    return "{\"peakDbfs\":" + num(Engine::toDb(m.samplePeak())) + ",\"integratedLufs\":" + num(m.integrated()) +
           ",\"rangeLu\":" + num(m.range()) + ",\"maxMomentaryLufs\":" + num(m.maxMomentary()) +
           ",\"maxShortTermLufs\":" + num(m.maxShortTerm()) + ",\"dcLeft\":" + num4(m.mean(0)) + ",\"dcRight\":" + num4(m.mean(1)) +
           ",\"correlation\":" + num(m.correlation()) + "}";
}
} // namespace

// The margins count in frames, so the seconds are converted here: at 48000 frames a second, 0.2 s
// is 9600 frames.
SoundRecording::SoundRecording()
    : margins_(std::llround(kMarginBefore * Engine::kAudioSampleRate), std::llround(kMarginAfter * Engine::kAudioSampleRate)) {}

SoundRecording::~SoundRecording() { detach(); }

bool SoundRecording::open(const Options& o, std::string& error) {
    wantWav_ = !o.audioOut.empty();
    wantReport_ = !o.audioReport.empty();
    reportPath_ = o.audioReport;
    if (wantWav_ && !wav_.open(o.audioOut, 2, Engine::WavWriter::Format::Float32, error)) {
        error = "--audio-out: " + error;
        return false;
    }
    return true;
}

void SoundRecording::attach() {
    // wanted() reads the flags that open() sets, so open() has to come first.
    if (!wanted()) return;
    Engine::Mixer& m = Engine::Audio::mixer();
    music_ = m.findGroup("Music");
    effects_ = m.findGroup("SFX");
    device_ = Engine::Audio::headlessDevice();
    if (!device_) return;
    m.recordOnsets(true);
    device_->setListener(this);
}

void SoundRecording::detach() {
    if (!device_) return;
    // A device that is no longer the current one is not touched through the kept pointer. Clearing
    // device_ below lets the destructor call this again after finish().
    if (Engine::Audio::headlessDevice() == device_) device_->setListener(nullptr);
    Engine::Audio::mixer().recordOnsets(false);
    device_ = nullptr;
}

std::vector<Engine::Mixer::GroupId> SoundRecording::taps() const {
    if (!wantReport_) return {};
    // Both ids are returned even if a group was not found and is still -1, so music stays at index
    // 0 and effects at index 1 for heard().
    return {music_, effects_};
}

void SoundRecording::heard(std::int64_t first, const float* master, const std::vector<const float*>& taps, int frames) {
    if (base_ < 0) base_ = first;
    if (wantWav_) wav_.write(master, static_cast<std::size_t>(frames));
    if (!wantReport_) {
        // attach() turns onset recording on for a WAV file alone too, so the onsets are taken and
        // dropped here.
        Engine::Audio::mixer().takeOnsets();
        return;
    }
    Engine::Mixer& m = Engine::Audio::mixer();
    for (const auto& on : m.takeOnsets()) {
        // Onsets carry the sound clock's frame, while the margins count from the first frame
        // heard: with base_ at 4800, an onset at 14400 is passed on as 9600. Effects are tested
        // first, so a clip is never noted as both an effect and a loop by the same onset.
        if (effects_ >= 0 && m.isInSubtree(on.group, effects_)) margins_.onset(on.frame - base_, on.clip);
        else if (music_ >= 0 && m.isInSubtree(on.group, music_) && on.loop) loops_.insert(on.clip);
    }
    // Two floats a frame stand in for a missing group. The buffer is only read after this, so it
    // stays zero whatever the block's size.
    silence_.resize(2 * static_cast<std::size_t>(frames), 0.0f);
    const float* mu = music_ >= 0 ? taps[0] : silence_.data();
    const float* fx = effects_ >= 0 ? taps[1] : silence_.data();
    master_.add(master, static_cast<std::size_t>(frames));
    musicMeter_.add(mu, static_cast<std::size_t>(frames));
    effectsMeter_.add(fx, static_cast<std::size_t>(frames));
    margins_.add(mu, fx, static_cast<std::size_t>(frames));
}

std::string SoundRecording::reportJson() const {
    // One figure or one sound a line, so that the file reads as it is.
    std::string s = "{\"seconds\": " + num(static_cast<double>(master_.frames()) / Engine::kAudioSampleRate);
    s += ",\n \"master\": " + meterJson(master_) + ",\n \"music\": " + meterJson(musicMeter_) + ",\n \"effects\": " +
         meterJson(effectsMeter_);
    s += ",\n \"effectMargins\": {";
    bool first = true;
    for (const auto& [name, f] : margins_.figures()) {
        s += (first ? "\n  " : ",\n  ") + quote(name) + ": {\"count\":" + std::to_string(f.count) + ",\"worstDb\":" + num(f.worstDb) +
             ",\"medianDb\":" + num(f.medianDb) + ",\"peakDbfs\":" + num(f.effectPeakDb) + "}";
        first = false;
    }
    s += "},\n \"loops\": {";
    first = true;
    for (const auto& name : loops_) {
        const Engine::ClipPtr c = Engine::Audio::clip(name);
        // A skipped clip leaves first as it was, so no stray comma comes before the next entry.
        if (!c) continue;
        const Engine::LoopSeam seam = Engine::loopSeam(*c);
        s += (first ? "\n  " : ",\n  ") + quote(name) + ": {\"seamStep\":" + num4(seam.seamStep) + ",\"largestInnerStep\":" +
             num4(seam.largestInnerStep) + ",\"seamless\":" + (seam.seamless() ? "true" : "false") +
             ",\"dcLeft\":" + num4(Engine::clipMean(*c, 0)) + ",\"dcRight\":" + num4(Engine::clipMean(*c, 1)) +
             ",\"peakDbfs\":" + num(Engine::toDb(Engine::clipPeak(*c))) + "}";
        first = false;
    }
    return s + "}\n}";
}

bool SoundRecording::writeReport(std::string& error) const {
    // Written in place, as the event log is: the path may name a pipe or a device.
    std::FILE* f = std::fopen(reportPath_.c_str(), "w");
    if (!f) {
        error = "cannot write " + reportPath_ + ": " + std::strerror(errno);
        return false;
    }
    const std::string text = reportJson() + "\n";
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    int why = ok ? 0 : errno;
    if (std::fflush(f) != 0 && ok) {
        ok = false;
        why = errno;
    }
    // fclose() comes first in the condition so that it runs even after an earlier failure; the
    // reason kept is that of the first step that failed.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (!ok) error = "cannot write " + reportPath_ + ": " + std::strerror(why ? why : EIO);
    return ok;
}

bool SoundRecording::finish(std::string& error) {
    detach();
    // Before the report, which reads the margins' figures.
    margins_.finish();
    if (wantWav_ && !wav_.close(error)) {
        error = "--audio-out: " + error;
        return false;
    }
    if (wantReport_ && !writeReport(error)) {
        error = "--audio-report: " + error;
        return false;
    }
    return true;
}

} // namespace Quarn::App
