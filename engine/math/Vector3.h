/*
 * Gives 3D code a plain value of three floats with arithmetic, products, interpolation and
 * projection. Lengths, distances and the zero tests all start from SqrMagnitude, and the angle and
 * projection helpers build on Dot and Cross. Static helpers return new values; only the compound
 * assignments and the member Normalize change a vector in place.
 */
#pragma once
// 3D vector. Left-handed: x right, y up, z forward.
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    static const Vector3 Zero;
    static const Vector3 One;
    static const Vector3 Up;
    static const Vector3 Down;
    static const Vector3 Forward;
    static const Vector3 Back;
    static const Vector3 Right;
    static const Vector3 Left;

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    // Exact comparison; use Distance or Mathf::Approximately for tolerances.
    constexpr bool operator==(const Vector3&) const = default;

    // The squares overflow to infinity once a component passes about 1.8e19, long before the
    // component itself would.
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // The game's zero test: magnitude below 1e-5, the same threshold Normalized uses.
    constexpr bool IsZero() const { return SqrMagnitude() < 1e-10f; }
    Vector3 Normalized() const {
        if (IsZero()) return {};
        return *this / Magnitude();
    }
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, since swapping a and b negates the result: Right cross Up is (0, 0, 1), which
    // is Forward. Parallel or zero inputs give zero.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Returns the unit copy and leaves the argument alone, unlike the member of the same name.
    static Vector3 Normalize(Vector3 v) { return v.Normalized(); }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

    // Steps at most maxDistanceDelta towards target and lands exactly on it.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
        Vector3 to = target - current;
        float sqrDistance = to.SqrMagnitude();
        // Squared lengths are compared so that the root is taken only when a partial step is
        // needed.
        if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta))
            return target;
        return current + to / std::sqrt(sqrDistance) * maxDistanceDelta;
    }

    // Unsigned angle in degrees; 0 if either vector is zero. atan2 keeps small angles precise.
    static float Angle(Vector3 from, Vector3 to) {
        // Sine and cosine both carry the product of the two lengths, which cancels inside atan2,
        // so neither input has to be normalized. For (1, 0, 0) and (0, 2, 0) they are 2 and 0,
        // giving 90 degrees. A magnitude is never negative, so the result stays within 0 to 180.
        float sine = Cross(from, to).Magnitude();
        float cosine = Dot(from, to);
        if (sine == 0.0f && cosine == 0.0f) return 0.0f;
        return std::atan2(sine, cosine) * Mathf::Rad2Deg;
    }

    // Dividing by the squared length makes up for an onNormal that is not unit length: (3, 4, 0)
    // on (2, 0, 0) scales it by 6 / 4 and gives (3, 0, 0).
    static Vector3 Project(Vector3 v, Vector3 onNormal) {
        float sqrMagnitude = onNormal.SqrMagnitude();
        // This cutoff is a length of about 1.2e-7, far below the 1e-5 of IsZero, so a vector that
        // Normalized turns to zero can still serve as a direction here.
        if (sqrMagnitude < FLT_EPSILON * FLT_EPSILON) return {};
        return onNormal * (Dot(v, onNormal) / sqrMagnitude);
    }
    // Removes the component along planeNormal (need not be unit length).
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
        float sqrMagnitude = planeNormal.SqrMagnitude();
        // Without a usable normal there is nothing to remove, so v comes back whole where Project
        // returns zero; the two results still add up to v.
        if (sqrMagnitude < FLT_EPSILON * FLT_EPSILON) return v;
        return v - planeNormal * (Dot(v, planeNormal) / sqrMagnitude);
    }
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

inline constexpr Vector3 Vector3::Zero{0, 0, 0};
inline constexpr Vector3 Vector3::One{1, 1, 1};
inline constexpr Vector3 Vector3::Up{0, 1, 0};
inline constexpr Vector3 Vector3::Down{0, -1, 0};
inline constexpr Vector3 Vector3::Forward{0, 0, 1};
inline constexpr Vector3 Vector3::Back{0, 0, -1};
inline constexpr Vector3 Vector3::Right{1, 0, 0};
inline constexpr Vector3 Vector3::Left{-1, 0, 0};

}  // namespace engine
