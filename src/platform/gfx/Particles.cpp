/*
 * Simulates bursts of short-lived particles. play() appends a burst at the emitter's current
 * place, update() ages, moves and restyles the living ones and drops the expired, and stop()
 * clears them at once. Emitters enter a shared list on construction and leave it on destruction,
 * which is how all() can reach them, and they share one counter that seeds the bursts.
 */
#include "platform/gfx/Animator.h"

#include "platform/Object.h"
#include "platform/Time.h"

#include <algorithm>
#include <cmath>

namespace Quarn::Engine {

namespace {
// Never freed, so an emitter destroyed late in the program's exit still finds the list to leave.
std::vector<ParticleEmitter*>& emitterList() {
    static auto* list = new std::vector<ParticleEmitter*>(); // app lifetime
    return *list;
}
// Each burst seeds its own sequence from this counter, so particle looks repeat
// from run to run and never draw from the game's random source.
std::uint64_t burstCounter = 0;

Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
} // namespace

ParticleEmitter::ParticleEmitter() { emitterList().push_back(this); }

ParticleEmitter::~ParticleEmitter() {
    auto& l = emitterList();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

const std::vector<ParticleEmitter*>& ParticleEmitter::all() { return emitterList(); }

std::uint32_t ParticleEmitter::nextRandom() {
    // splitmix64
    std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

// Keeps 24 bits, which a float holds exactly, so the result stays below 1.
float ParticleEmitter::random01() { return static_cast<float>(nextRandom() >> 8) / static_cast<float>(1u << 24); }

// Adds to the particles still alive and does not replace them; the call is counted even when count
// is 0.
void ParticleEmitter::play() {
    ++playCount_;
    rng_ = ++burstCounter * 0xD1B54A32D192ED03ull;
    const int n = std::clamp(count, 0, 10000);
    // Taken once per burst: particles then move on their own and do not follow the object. Without
    // an object the offset itself is the origin.
    const Vec3 origin = objectPtr() ? object().transformPoint({offset.x, offset.y, 0}) : Vec3{offset.x, offset.y, 0};
    const float baseAngle = direction + (objectPtr() ? object().rotation() : 0.0f);
    const float width = std::clamp(spread, 0.0f, 360.0f);
    particles_.reserve(particles_.size() + static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The spread is centred on the base angle: 90 degrees with a spread of 60 gives angles
        // from 60 up to just under 120.
        const float a = (baseAngle + (random01() - 0.5f) * width) * kDegToRad;
        // Speed 10 with jitter 0.2 gives 8 up to just under 12. A random number is drawn even when
        // the jitter is 0, so changing a jitter does not shift the rest of the sequence.
        const float s = std::max(0.0f, speed * (1.0f + (random01() * 2 - 1) * std::clamp(speedJitter, 0.0f, 1.0f)));
        Particle p;
        p.pos = origin.xy();
        p.vel = {std::cos(a) * s, std::sin(a) * s};
        p.life = std::max(0.0f, lifetime * (1.0f + (random01() * 2 - 1) * std::clamp(lifetimeJitter, 0.0f, 1.0f)));
        p.size = startSize;
        p.color = startColor;
        // A lifetime of 0 adds nothing, so isPlaying() does not turn true for it.
        if (p.life > 0) particles_.push_back(p);
    }
}

void ParticleEmitter::stop() { particles_.clear(); }

bool ParticleEmitter::isPlaying() const { return !particles_.empty(); }

int ParticleEmitter::playCount() const { return playCount_; }

void ParticleEmitter::start() {
    if (playOnStart) play();
}

void ParticleEmitter::update() {
    if (particles_.empty()) return;
    const float dt = Time::deltaTime();
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so gravity already acts in the first step: from rest,
        // gravity 10 and dt 0.1 give a velocity of -1 and a move of -0.1.
        p.vel.y -= gravity * dt;
        p.pos = p.pos + p.vel * dt;
        const float t = p.life > 0 ? std::min(1.0f, p.age / p.life) : 1.0f;
        // Worked out afresh from the age, not accumulated: at age 0.5 of a life of 2, t is 0.25,
        // and a size going from 1 to 0 is 0.75.
        p.size = startSize + (endSize - startSize) * t;
        p.color = lerp(startColor, endColor, t);
    }
    // The tolerance keeps a particle from living one frame longer when summed float steps land
    // just short of its life.
    std::erase_if(particles_, [](const Particle& p) { return p.age + 1e-5f >= p.life; });
}

void ParticleEmitter::describe(ClassInfo<ParticleEmitter>& c) {
    c.field("count", &ParticleEmitter::count)
        .field("speed", &ParticleEmitter::speed)
        .field("speedJitter", &ParticleEmitter::speedJitter)
        .field("direction", &ParticleEmitter::direction)
        .field("spread", &ParticleEmitter::spread)
        .field("gravity", &ParticleEmitter::gravity)
        .field("lifetime", &ParticleEmitter::lifetime)
        .field("lifetimeJitter", &ParticleEmitter::lifetimeJitter)
        .field("startColor", &ParticleEmitter::startColor)
        .field("endColor", &ParticleEmitter::endColor)
        .field("startSize", &ParticleEmitter::startSize)
        .field("endSize", &ParticleEmitter::endSize)
        .field("offset", &ParticleEmitter::offset)
        .field("playOnStart", &ParticleEmitter::playOnStart)
        .op("play", &ParticleEmitter::play)
        .op("stop", &ParticleEmitter::stop);
}

} // namespace Quarn::Engine
