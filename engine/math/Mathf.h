#pragma once
// Scalar helpers shared by the vector, quaternion and gameplay code. Single precision throughout.
#include <cfloat>
#include <climits>
#include <cmath>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Infinity = HUGE_VALF;

inline constexpr float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}
inline constexpr int Clamp(int value, int min, int max) {
    return value < min ? min : (value > max ? max : value);
}
inline constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

inline constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

// Where value sits between a and b, clamped to 0..1; 0 when a == b.
inline constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

// Relative tolerance for large values, a small absolute one near zero.
inline bool Approximately(float a, float b) {
    float scale = std::fabs(a) > std::fabs(b) ? std::fabs(a) : std::fabs(b);
    float tolerance = 1e-6f * scale;
    if (tolerance < FLT_EPSILON * 8) tolerance = FLT_EPSILON * 8;
    return std::fabs(b - a) < tolerance;
}

// 0 counts as positive.
inline constexpr float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

// Wraps t into [0, length).
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Goes 0 -> length -> 0 as t grows.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

namespace detail {
// Saturates instead of the undefined float -> int overflow.
inline int SaturateToInt(double value) {
    if (value != value) return 0;
    if (value >= double(INT_MAX)) return INT_MAX;
    if (value <= double(INT_MIN)) return INT_MIN;
    return int(value);
}
}  // namespace detail

inline int FloorToInt(float value) { return detail::SaturateToInt(std::floor(double(value))); }
inline int CeilToInt(float value) { return detail::SaturateToInt(std::ceil(double(value))); }

// Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4), independent of the FPU rounding mode.
inline int RoundToInt(float value) {
    double v = value;
    double floor = std::floor(v);
    double fraction = v - floor;  // exact in double for every float
    double rounded = floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1.0;
    return detail::SaturateToInt(rounded);
}

}  // namespace engine::Mathf
