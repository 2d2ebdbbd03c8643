#pragma once
// Seedable random sources.
// Range rules: an integer range includes its minimum and excludes its maximum
// (an empty range gives the minimum); a float range includes both ends; a
// uniform value lies in [0, 1], both ends included.
#include <cstdint>

namespace Quarn::Engine {

/// One stream of random numbers (xoshiro128** seeded through splitmix64): the same
/// sequence on every platform for the same seed. The game's shared source is one;
/// a tool that must not disturb the game's sequence keeps a stream of its own.
class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed = 0) { reseed(seed); }
    void reseed(std::uint64_t seed);
    /// Raw 32 random bits.
    std::uint32_t next();
    /// Integer in [min, max); min when max <= min.
    int range(int min, int max);
    /// Float in [0, 1], both ends included.
    float value();
    /// Float in [min, max], both ends included.
    float range(float min, float max);
    /// Normally distributed (Box-Muller on two draws), mean and standard deviation given.
    double normal(double mean, double sigma);

private:
    std::uint32_t s_[4]{};
};

class Random {
public:
    /// Reseeds the shared source.
    static void seed(std::uint64_t seed);
    /// Integer in [min, max); min when max <= min.
    static int range(int min, int max);
    /// Float in [min, max], both ends included.
    static float range(float min, float max);
    /// Float in [0, 1], both ends included.
    static float value();
    /// Raw 32 random bits.
    static std::uint32_t next();
};

} // namespace Quarn::Engine
