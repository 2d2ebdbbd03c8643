/*
 * Produces repeatable random numbers from a state of four 32-bit words, which reseed fills and
 * next advances. The integer, float and normal draws are all built on next, so each one moves the
 * sequence on. The static Random functions forward to a single shared stream.
 */
#include "platform/Random.h"

#include <cmath>

namespace Quarn::Engine {
namespace {
std::uint32_t rotl(std::uint32_t v, int k) { return (v << k) | (v >> (32 - k)); }

RandomStream& source() {
    // Built on first use with seed 0, so a run that does not call Random::seed gets the same
    // sequence each time.
    static RandomStream shared(0);
    return shared;
}
} // namespace

void RandomStream::reseed(std::uint64_t x) {
    for (int i = 0; i < 2; ++i) {
        std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z = z ^ (z >> 31);
        s_[2 * i] = static_cast<std::uint32_t>(z);
        s_[2 * i + 1] = static_cast<std::uint32_t>(z >> 32);
    }
}

std::uint32_t RandomStream::next() {
    // The result is taken from the state before it is stepped, and the steps below depend on their
    // order, as later ones read words already changed.
    const std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

int RandomStream::range(int min, int max) {
    if (max <= min) return min;
    // Widening first keeps the full int range from overflowing: INT_MIN to INT_MAX gives
    // 4294967295.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Lemire's multiply-shift with rejection: unbiased.
    std::uint64_t m = static_cast<std::uint64_t>(next()) * span;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    if (low < span) {
        // This is 2^32 modulo span, the number of surplus products to redraw. For a span of 6 it
        // is 4, so low values 0 to 3 are rejected. It is below span, so the outer test can skip
        // the division.
        const std::uint32_t threshold = static_cast<std::uint32_t>((0x100000000ULL - span) % span);
        while (low < threshold) {
            m = static_cast<std::uint64_t>(next()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(min + static_cast<std::int64_t>(m >> 32));
}

float RandomStream::value() {
    // 24 random bits over 2^24 - 1 steps: both 0 and 1 can come out.
    return static_cast<float>(next() >> 8) / 16777215.0f;
}

float RandomStream::range(float min, float max) {
    float v = min + (max - min) * value();
    if (v > max) v = max; // guard rounding
    if (v < min) v = min;
    return v;
}

double RandomStream::normal(double mean, double sigma) {
    // Two uniform draws in (0, 1]: the logarithm never sees 0.
    const double u1 = (static_cast<double>(next()) + 1.0) / 4294967296.0;
    const double u2 = static_cast<double>(next()) / 4294967296.0;
    return mean + sigma * std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

void Random::seed(std::uint64_t seed) { source().reseed(seed); }
std::uint32_t Random::next() { return source().next(); }
int Random::range(int min, int max) { return source().range(min, max); }
float Random::value() { return source().value(); }
float Random::range(float min, float max) { return source().range(min, max); }

} // namespace Quarn::Engine
