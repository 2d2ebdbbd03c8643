#pragma once
// The one seedable random source of the game.
// Range rules: an integer range includes its minimum and excludes its maximum
// (an empty range gives the minimum); a float range includes both ends; a
// uniform value lies in [0, 1], both ends included.
#include <cstdint>

namespace Quarn::Engine {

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
