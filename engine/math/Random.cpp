#include "engine/math/Random.h"

namespace engine {

namespace {

// PCG32 (XSH RR) with the reference stream constant.
constexpr std::uint64_t kMultiplier = 6364136223846793005ull;
constexpr std::uint64_t kIncrement = 1442695040888963407ull;

// Spreads nearby seeds (1, 2, 3 from the command line) over the whole state space.
std::uint64_t SplitMix64(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    state_ = 0;
    NextUInt();
    state_ += SplitMix64(seed);
    NextUInt();
}

std::uint32_t Random::NextUInt() {
    std::uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    auto xorShifted = std::uint32_t(((old >> 18) ^ old) >> 27);
    auto rotation = std::uint32_t(old >> 59);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    auto span = std::uint32_t(std::int64_t(maxExclusive) - std::int64_t(minInclusive));
    // Lemire's multiply-and-reject: unbiased, and rejects only when the low word falls short.
    std::uint64_t product = std::uint64_t(NextUInt()) * span;
    auto low = std::uint32_t(product);
    if (low < span) {
        std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = std::uint64_t(NextUInt()) * span;
            low = std::uint32_t(product);
        }
    }
    return int(std::int64_t(minInclusive) + std::int64_t(product >> 32));
}

float Random::Value() {
    // Division is exactly rounded everywhere, and 0 and 16777215 map to exactly 0 and 1.
    return float(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    double v = Value();
    // Both products are exact in double (24-bit by 24-bit), so a fused multiply-add on some
    // compiler or CPU cannot change the result, and nothing overflows.
    double value = double(minInclusive) * (1.0 - v) + double(maxInclusive) * v;
    double low = minInclusive < maxInclusive ? minInclusive : maxInclusive;
    double high = minInclusive < maxInclusive ? maxInclusive : minInclusive;
    if (value < low) value = low;
    if (value > high) value = high;
    return float(value);
}

Vector2 Random::InsideUnitCircle() {
    // Rejection keeps the draw uniform and avoids sin/cos, whose last bits differ between libms.
    for (;;) {
        float x = Range(-1.0f, 1.0f);
        float y = Range(-1.0f, 1.0f);
        double sqrLength = double(x) * x + double(y) * y;  // exact squares: no fma drift
        if (sqrLength <= 1.0) return {x, y};
    }
}

Random& DefaultRandom() {
    static Random instance(0x5EEDull);
    return instance;
}

}  // namespace engine
