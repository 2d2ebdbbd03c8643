/*
 * Keeps the named effect definitions and the state of what is playing, and works out how it looks
 * at the present game time. Definitions come in through define(), called directly or from the
 * first find(); play() turns one into particles, a flash, a shake and a sound. Nothing visual is
 * stepped per frame: start times are stored, and sparks(), flashOf() and shakeOffset() compute the
 * current look from them when asked. Particles, shake and voices share one Store, while a flash
 * lives on the sprites it was given to.
 */
#include "platform/gfx/Effects.h"

#include "platform/Data.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Time.h"
#include "platform/audio/Audio.h"
#include "platform/gfx/Animator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace Quarn::Engine {
namespace {

// The state at birth, not now: sparks() derives place, size and colour from the age, so pos and
// vel stay as play() set them.
struct Particle {
    Vec2 pos, vel;
    double born = 0;
    float life = 1;
    float gravity = 0;
    Color startColor, endColor;
    float startSize = 0.1f, endSize = 0.05f;
};

struct Store {
    bool read = false;
    std::map<std::string, EffectDef> defs;
    std::set<std::string> toldUnknown;
    std::vector<Particle> particles;
    // Counts on through reset() and clearLive(), so a burst's random numbers depend on how many
    // bursts came before it in the process.
    std::uint64_t bursts = 0;
    double shakeStart = -1;
    float shakeAmp = 0, shakeSeconds = 0;
    std::vector<Mixer::VoiceId> voices;
    std::size_t nextVoice = 0;
};
Store& store() {
    static auto* s = new Store(); // app lifetime
    return *s;
}

constexpr std::size_t kMostParticles = 2000;
constexpr std::size_t kVoices = 8;

Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

/// splitmix64 from a burst's own seed.
struct Rng {
    std::uint64_t s;
    // The top 24 bits of the mixed word over 2^24: from 0 up to, but not including, 1. A float
    // holds 24 bits exactly, so no rounding can reach 1.
    float next() {
        std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<float>(static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32) >> 8) / static_cast<float>(1u << 24);
    }
};

void readDefs() {
    Store& s = store();
    if (s.read) return;
    // Set before loading, so a missing or broken file is tried once and not again at every find();
    // reset() allows another try.
    s.read = true;
    const std::string file = Files::assetDir() + "/effects.json";
    if (!Files::exists(file)) return;
    try {
        Effects::define(Data::loadJsonFile(file), Files::displayPath(file));
    } catch (const DataError& e) {
        Log::write(e.what());
    }
}

// Plays through a ring of kVoices voices, created on first use: the ninth sound takes the first
// one's voice again and replaces its clip, even if that is still playing.
void playSound(const EffectDef& d) {
    if (d.sound.empty()) return;
    ClipPtr clip;
    try {
        clip = Audio::clip(d.sound);
    } catch (const DataError& e) {
        Store& s = store();
        // The prefix keeps a sound and an effect of the same name apart, as both are remembered in
        // this one set.
        if (s.toldUnknown.insert("sound:" + d.sound).second) Log::write(e.what());
        return;
    }
    if (!clip) return;
    Store& s = store();
    Mixer& m = Audio::mixer();
    if (s.voices.size() < kVoices) s.voices.resize(kVoices, 0);
    Mixer::VoiceId& v = s.voices[s.nextVoice++ % kVoices];
    if (!v || !m.voiceExists(v)) v = m.createVoice();
    m.setClip(v, clip);
    m.setLoop(v, false);
    m.setVolume(v, d.volume);
    const Mixer::GroupId sfx = m.findGroup("SFX");
    m.setGroup(v, sfx >= 0 ? sfx : Mixer::kMaster);
    m.play(v);
}

} // namespace

void BurstLook::describe(RecordInfo<BurstLook>& r) {
    r.field("count", &BurstLook::count)
        .field("speed", &BurstLook::speed)
        .field("speedJitter", &BurstLook::speedJitter)
        .field("direction", &BurstLook::direction)
        .field("spread", &BurstLook::spread)
        .field("gravity", &BurstLook::gravity)
        .field("lifetime", &BurstLook::lifetime)
        .field("lifetimeJitter", &BurstLook::lifetimeJitter)
        .field("startColor", &BurstLook::startColor)
        .field("endColor", &BurstLook::endColor)
        .field("startSize", &BurstLook::startSize)
        .field("endSize", &BurstLook::endSize);
}

// Builds all definitions in a local map and stores them only at the end, so a document that fails
// partway changes nothing. The code after each fail() relies on its throwing.
void Effects::define(const Data& doc, const std::string& file) {
    const DataPath root(file);
    if (!doc.isObject()) root.fail("expected an object of named effects");
    NoRefsContext ctx("an effect");
    std::map<std::string, EffectDef> defs;
    for (const auto& [name, d] : doc.members()) {
        const DataPath p = root.member(name);
        if (!d.isObject()) p.fail("expected an effect (an object)");
        EffectDef e;
        for (const auto& member : d.members()) {
            const std::string& k = member.first;
            const Data& v = member.second;
            const DataPath q = p.member(k);
            auto number = [&](float& out, float lo, float hi) {
                if (!v.isNumber() || v.asNumber() < lo || v.asNumber() > hi)
                    q.fail("expected a number from " + std::to_string(lo) + " to " + std::to_string(hi));
                out = static_cast<float>(v.asNumber());
            };
            if (k == "burst") {
                readRecord(&e.burst, RecordInfo<BurstLook>::get().list, v, ctx, q);
                // Bounds a single burst; four bursts of 500 fill the kMostParticles of the store.
                if (e.burst.count < 0 || e.burst.count > 500) q.member("count").fail("expected 0 to 500 particles");
                e.burstSet = true;
            } else if (k == "sound") {
                if (!v.isString()) q.fail("expected a sound name");
                e.sound = v.asString();
            } else if (k == "volume") number(e.volume, 0, 4);
            else if (k == "flash") FieldCodec<Color>::read(e.flash, v, ctx, q);
            else if (k == "flashSeconds") number(e.flashSeconds, 0, 5);
            else if (k == "shake") number(e.shake, 0, 2);
            else if (k == "shakeSeconds") number(e.shakeSeconds, 0, 5);
            else q.fail("unknown key (burst, sound, volume, flash, flashSeconds, shake, shakeSeconds)");
        }
        defs[name] = e;
    }
    Store& s = store();
    // Merges by name: an effect already there is replaced whole, others stay. Setting read then
    // keeps find() from loading effects.json over what was defined here.
    for (auto& [k, v] : defs) s.defs[k] = v;
    s.read = true;
}

// The pointer stays good while other effects are added, since map nodes do not move; a later
// define() of the same name changes what it points to, and reset() leaves it dangling.
const EffectDef* Effects::find(const std::string& name) {
    readDefs();
    auto& defs = store().defs;
    auto it = defs.find(name);
    return it == defs.end() ? nullptr : &it->second;
}

void Effects::reset() {
    Store& s = store();
    s.defs.clear();
    s.read = false;
    s.toldUnknown.clear();
    clearLive();
}

// A negative shakeStart alone means no shake, so shakeSeconds can stay. Flashes are not touched,
// being kept on the sprites.
void Effects::clearLive() {
    Store& s = store();
    s.particles.clear();
    s.shakeStart = -1;
    s.shakeAmp = 0;
}

void Effects::play(const std::string& name, Vec2 at, SceneObject* on) {
    const EffectDef* d = find(name);
    Store& s = store();
    if (!d) {
        if (s.toldUnknown.insert(name).second) Log::write("Effects: no effect named \"" + name + "\" in effects.json");
        return;
    }
    if (d->burstSet) {
        const BurstLook& b = d->burst;
        Rng rng{++s.bursts * 0xD1B54A32D192ED03ull};
        const double now = Time::timeAsDouble();
        const float width = std::clamp(b.spread, 0.0f, 360.0f);
        // Stops quietly at the store's limit: with 1995 particles held, a burst of 8 gives 5. Each
        // particle draws angle, speed and life in this order, and reordering the draws changes how
        // every burst looks.
        for (int i = 0; i < b.count && s.particles.size() < kMostParticles; ++i) {
            // Centred on direction: 90 with a width of 120 gives angles from 30 to just under 150
            // degrees.
            const float a = (b.direction + (rng.next() - 0.5f) * width) * kDegToRad;
            // Jitter is a share of the speed either way: 3 with 0.5 gives 1.5 to just under 4.5.
            const float sp = std::max(0.0f, b.speed * (1.0f + (rng.next() * 2 - 1) * std::clamp(b.speedJitter, 0.0f, 1.0f)));
            Particle p;
            p.pos = at;
            p.vel = {std::cos(a) * sp, std::sin(a) * sp};
            p.born = now;
            // The floor keeps life above zero, as sparks() divides by it.
            p.life = std::max(0.01f, b.lifetime * (1.0f + (rng.next() * 2 - 1) * std::clamp(b.lifetimeJitter, 0.0f, 1.0f)));
            p.gravity = b.gravity;
            p.startColor = b.startColor;
            p.endColor = b.endColor;
            p.startSize = b.startSize;
            p.endSize = b.endSize;
            s.particles.push_back(p);
        }
    }
    if (on && d->flash.a > 0 && d->flashSeconds > 0) flash(*on, d->flash, d->flashSeconds);
    if (d->shake > 0 && d->shakeSeconds > 0) shake(d->shake, d->shakeSeconds);
    playSound(*d);
}

void Effects::flash(SceneObject& o, Color c, float seconds) {
    if (seconds <= 0 || c.a <= 0) return;
    std::vector<SpriteRenderer*> sprites = o.getComponentsInChildren<SpriteRenderer>();
    for (SpriteRenderer* sr : sprites) {
        sr->flashColor = c;
        sr->flashStart = Time::timeAsDouble();
        sr->flashSeconds = seconds;
    }
}

Color Effects::flashOf(const SpriteRenderer& sr) {
    if (sr.flashSeconds <= 0 || sr.flashStart < 0) return {0, 0, 0, 0};
    const double u = (Time::timeAsDouble() - sr.flashStart) / sr.flashSeconds;
    if (u < 0 || u >= 1) return {0, 0, 0, 0};
    Color c = sr.flashColor;
    // Falls slowly at first, then faster: halfway through, 1 - 0.25 leaves 75% of the alpha.
    c.a *= static_cast<float>(1 - u * u);
    return c;
}

void Effects::shake(float amplitude, float seconds) {
    Store& s = store();
    const double now = Time::timeAsDouble();
    // What is left of the shake going on now.
    float left = 0;
    if (s.shakeStart >= 0 && s.shakeSeconds > 0) {
        const double u = (now - s.shakeStart) / s.shakeSeconds;
        if (u < 1) left = s.shakeAmp * static_cast<float>(1 - u);
    }
    // A weaker shake is dropped, an equal or stronger one starts afresh. With 0.2 over 0.4 s, 0.15
    // is left after 0.1 s: a new 0.1 is ignored, a new 0.16 takes over.
    if (amplitude < left) return;
    s.shakeStart = now;
    s.shakeAmp = amplitude;
    s.shakeSeconds = seconds;
}

Vec2 Effects::shakeOffset() {
    Store& s = store();
    if (s.shakeStart < 0 || s.shakeSeconds <= 0) return {0, 0};
    const double t = Time::timeAsDouble() - s.shakeStart;
    const double u = t / s.shakeSeconds;
    if (u < 0 || u >= 1) return {0, 0};
    // Fades by the square of the time left: halfway through, a quarter of the amplitude remains on
    // each axis.
    const double k = s.shakeAmp * (1 - u) * (1 - u);
    // Two unrelated frequencies, so that it trembles rather than swings.
    return {static_cast<float>(k * std::sin(t * 2 * 3.14159265 * 29.0)), static_cast<float>(k * std::cos(t * 2 * 3.14159265 * 23.0))};
}

std::vector<Effects::Spark> Effects::sparks() {
    Store& s = store();
    const double now = Time::timeAsDouble();
    // Also drops particles born later than now, which happens when game time has been set back.
    std::erase_if(s.particles, [&](const Particle& p) { return now - p.born >= p.life || now < p.born; });
    std::vector<Spark> out;
    out.reserve(s.particles.size());
    for (const Particle& p : s.particles) {
        const float t = static_cast<float>(now - p.born), u = std::clamp(t / p.life, 0.0f, 1.0f);
        // Closed-form fall with y up: rising at 4 under gravity 6, after 0.5 s it is 2 - 0.75 =
        // 1.25 above its start.
        out.push_back({{p.pos.x + p.vel.x * t, p.pos.y + p.vel.y * t - 0.5f * p.gravity * t * t},
                       p.startSize + (p.endSize - p.startSize) * u, lerp(p.startColor, p.endColor, u)});
    }
    return out;
}

// Counts what is stored; particles past their life are removed only when sparks() runs.
std::size_t Effects::liveParticles() { return store().particles.size(); }

} // namespace Quarn::Engine
