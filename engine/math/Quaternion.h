#pragma once
// Unit quaternion rotations. Angles are degrees. Euler angles apply z, then x, then y
// (q = qy * qx * qz), so yaw is y, pitch is x (positive looks down) and roll is z.
#include <cstring>

#include "engine/math/Vector3.h"

namespace engine {

struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    static const Quaternion Identity;

    // lhs * rhs applies rhs first, then lhs.
    constexpr Quaternion operator*(Quaternion r) const {
        return {w * r.x + x * r.w + y * r.z - z * r.y,
                w * r.y + y * r.w + z * r.x - x * r.z,
                w * r.z + z * r.w + x * r.y - y * r.x,
                w * r.w - x * r.x - y * r.y - z * r.z};
    }
    constexpr Quaternion& operator*=(Quaternion r) { return *this = *this * r; }

    // Rotates v; expects a unit quaternion.
    constexpr Vector3 operator*(Vector3 v) const {
        Vector3 axis{x, y, z};
        Vector3 t = Vector3::Cross(axis, v) * 2.0f;
        return v + t * w + Vector3::Cross(axis, t);
    }

    // Exact comparison (cheap change detection); use Angle for a tolerance. q and -q are the
    // same rotation but compare unequal here.
    constexpr bool operator==(const Quaternion&) const = default;
    // Bit for bit: a rotation that came out the same is the same, -0 and NaN included.
    static bool SameBits(const Quaternion& a, const Quaternion& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    Quaternion Normalized() const;  // identity for a zero quaternion
    void Normalize() { *this = Normalized(); }
    static Quaternion Normalize(Quaternion q) { return q.Normalized(); }

    // Euler angles in degrees, each in [0, 360). Near x = +-90 (gimbal lock) z reads back as 0
    // and y carries the whole turn around the vertical.
    Vector3 EulerAngles() const;

    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Identity for a zero axis; the axis need not be unit length.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Conjugate over the squared norm; identity for a zero quaternion.
    static Quaternion Inverse(Quaternion q);
    // Rotation angle in degrees (0..180) that takes a to b.
    static float Angle(Quaternion a, Quaternion b);

    // Shortest-path spherical interpolation; Slerp clamps t to 0..1.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
    // Normalized linear interpolation along the shortest path, t clamped to 0..1. Cheaper than Slerp.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t);

    // Rotation whose forward (z) is `forward` and whose up is as close to `up` as it can be.
    // A zero forward gives identity. When forward is parallel to up (or up is zero) the result is
    // the smallest turn from Forward to `forward`, so looking straight up pitches by -90.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up);
    // Smallest rotation taking direction `from` to direction `to`. Opposite directions turn 180
    // degrees around the vertical where possible. Identity if either is zero.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    // Turns from towards to by at most maxDegreesDelta and never past it. A negative delta turns
    // away, at most until the rotation is opposite.
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
};

inline constexpr Quaternion Quaternion::Identity{0, 0, 0, 1};

}  // namespace engine
