#include "platform/Random.h"

namespace Quarn::Engine {
namespace {
// xoshiro128** seeded through splitmix64: fast, and the same sequence on every platform.
struct Xoshiro {
    std::uint32_t s[4];
    void seed(std::uint64_t x) {
        for (int i = 0; i < 2; ++i) {
            std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            z = z ^ (z >> 31);
            s[2 * i] = static_cast<std::uint32_t>(z);
            s[2 * i + 1] = static_cast<std::uint32_t>(z >> 32);
        }
    }
    static std::uint32_t rotl(std::uint32_t v, int k) { return (v << k) | (v >> (32 - k)); }
    std::uint32_t next() {
        const std::uint32_t result = rotl(s[1] * 5, 7) * 9;
        const std::uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 11);
        return result;
    }
};
Xoshiro& source() {
    static Xoshiro x = [] {
        Xoshiro r{};
        r.seed(0);
        return r;
    }();
    return x;
}
} // namespace

void Random::seed(std::uint64_t seed) { source().seed(seed); }
std::uint32_t Random::next() { return source().next(); }

int Random::range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Lemire's multiply-shift with rejection: unbiased.
    std::uint64_t m = static_cast<std::uint64_t>(next()) * span;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    if (low < span) {
        const std::uint32_t threshold = static_cast<std::uint32_t>((0x100000000ULL - span) % span);
        while (low < threshold) {
            m = static_cast<std::uint64_t>(next()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(min + static_cast<std::int64_t>(m >> 32));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps: both 0 and 1 can come out.
    return static_cast<float>(next() >> 8) / 16777215.0f;
}

float Random::range(float min, float max) {
    float v = min + (max - min) * value();
    if (v > max) v = max; // guard rounding
    if (v < min) v = min;
    return v;
}

} // namespace Quarn::Engine
