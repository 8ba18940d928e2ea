/*
 * Holds two floats as a plain value: operators and static helpers leave their operands alone,
 * while the compound assignments and Normalize change the object itself. Length, distance,
 * normalizing and stepping all rest on SqrMagnitude, so its float range limits theirs.
 */
#pragma once
// 2D vector for screen, UI and floor-plan positions.
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

struct Vector2 {
    float x = 0;
    float y = 0;

    // Only declared here, because the type is still incomplete inside its own body; the constexpr
    // definitions follow the struct.
    static const Vector2 Zero;
    static const Vector2 One;
    static const Vector2 Up;
    static const Vector2 Down;
    static const Vector2 Right;
    static const Vector2 Left;

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
    // Exact comparison; use Distance or Mathf::Approximately for tolerances.
    constexpr bool operator==(const Vector2&) const = default;

    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Same zero threshold as Vector3 (magnitude below 1e-5).
    constexpr bool IsZero() const { return SqrMagnitude() < 1e-10f; }
    Vector2 Normalized() const {
        // (3, 4) has length 5 and gives (0.6, 0.8), but a vector under the threshold gives zero,
        // so callers cannot count on unit length.
        if (IsZero()) return {};
        return *this / Magnitude();
    }
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // A t outside 0 to 1 extrapolates: from 0 to 10, t = 1.5 gives 15.
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
        Vector2 to = target - current;
        float sqrDistance = to.SqrMagnitude();
        // The zero test prevents 0/0 below, and the sign test is needed because squaring hides a
        // negative delta, which steps away from the target. From (0, 0) to (3, 4), a delta of 5
        // returns the target itself, while 2 gives about (1.2, 1.6).
        if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
            return target;
        return current + to / std::sqrt(sqrDistance) * maxDistanceDelta;
    }
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

inline constexpr Vector2 Vector2::Zero{0, 0};
inline constexpr Vector2 Vector2::One{1, 1};
inline constexpr Vector2 Vector2::Up{0, 1};
inline constexpr Vector2 Vector2::Down{0, -1};
inline constexpr Vector2 Vector2::Right{1, 0};
inline constexpr Vector2 Vector2::Left{-1, 0};

}  // namespace engine
