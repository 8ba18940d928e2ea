#pragma once
// Seedable PCG32 generator. The same seed gives the same sequence on every platform and compiler:
// only integer arithmetic and exactly rounded float operations, no std distributions.
#include <cstdint>

#include "engine/math/Vector2.h"

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed) { Seed(seed); }

    void Seed(std::uint64_t seed);

    // Uniform 32-bit value.
    std::uint32_t NextUInt();
    // Half-open [minInclusive, maxExclusive), unbiased; returns min when max <= min.
    int Range(int minInclusive, int maxExclusive);
    // Closed [minInclusive, maxInclusive]; the bounds may come in either order.
    float Range(float minInclusive, float maxInclusive);
    // Closed [0, 1], 2^24 evenly spaced values.
    float Value();
    // Uniform point with magnitude <= 1.
    Vector2 InsideUnitCircle();

private:
    std::uint64_t state_ = 0;
};

// Process-wide generator for gameplay; the game seeds it at start-up. Not thread-safe: jobs
// that need randomness should own a Random of their own.
Random& DefaultRandom();

}  // namespace engine
