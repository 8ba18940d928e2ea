#include "engine/math/Quaternion.h"

#include <cmath>

namespace engine {

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

// Intermediate maths runs in double so that angles read back and near-opposite directions
// stay precise to the last float bit.
struct DQuat {
    double x, y, z, w;
};

DQuat ToDouble(Quaternion q) { return {q.x, q.y, q.z, q.w}; }

Quaternion ToFloat(DQuat q) { return {float(q.x), float(q.y), float(q.z), float(q.w)}; }

DQuat NormalizedOrIdentity(DQuat q) {
    double norm = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (norm < 1e-30) return {0, 0, 0, 1};
    return {q.x / norm, q.y / norm, q.z / norm, q.w / norm};
}

// Degrees in [0, 360), also after rounding to float (359.99999999 would round up to 360).
float WrapDegrees(double radians) {
    double degrees = std::fmod(radians * kRadToDeg, 360.0);
    if (degrees < 0) degrees += 360.0;
    float result = float(degrees);
    return result >= 360.0f ? 0.0f : result;
}

// Rotation from an orthonormal basis (the columns of the rotation matrix).
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    double m00 = right.x, m01 = up.x, m02 = forward.x;
    double m10 = right.y, m11 = up.y, m12 = forward.y;
    double m20 = right.z, m21 = up.z, m22 = forward.z;
    double trace = m00 + m11 + m22;
    DQuat q;
    if (trace > 0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    return ToFloat(NormalizedOrIdentity(q));
}

}  // namespace

Quaternion Quaternion::Normalized() const { return ToFloat(NormalizedOrIdentity(ToDouble(*this))); }

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    double hx = xDegrees * 0.5 * kDegToRad, hy = yDegrees * 0.5 * kDegToRad, hz = zDegrees * 0.5 * kDegToRad;
    double sx = std::sin(hx), cx = std::cos(hx);
    double sy = std::sin(hy), cy = std::cos(hy);
    double sz = std::sin(hz), cz = std::cos(hz);
    // qy * qx * qz expanded.
    return ToFloat({cy * sx * cz + sy * cx * sz,
                    sy * cx * cz - cy * sx * sz,
                    cy * cx * sz - sy * sx * cz,
                    cy * cx * cz + sy * sx * sz});
}

Vector3 Quaternion::EulerAngles() const {
    DQuat q = NormalizedOrIdentity(ToDouble(*this));
    double m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    double m01 = 2 * (q.x * q.y - q.w * q.z);
    double m02 = 2 * (q.x * q.z + q.w * q.y);
    double m10 = 2 * (q.x * q.y + q.w * q.z);
    double m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    double m12 = 2 * (q.y * q.z - q.w * q.x);
    double m22 = 1 - 2 * (q.x * q.x + q.y * q.y);

    // R = Ry * Rx * Rz gives m12 = -sin(x), (m02, m22) = cos(x) * (sin y, cos y) and
    // (m10, m11) = cos(x) * (sin z, cos z).
    double cosX = std::hypot(m02, m22);
    double x, y, z;
    // Below this, float input cannot tell y from z; snapping z to 0 costs under 1e-4 degrees.
    if (cosX > 1e-6) {
        x = std::atan2(-m12, cosX);
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else if (m12 < 0) {  // x = +90: only y - z is defined
        x = 0.5 * 3.14159265358979323846;
        y = std::atan2(m01, m00);
        z = 0;
    } else {  // x = -90: only y + z is defined
        x = -0.5 * 3.14159265358979323846;
        y = std::atan2(-m01, m00);
        z = 0;
    }
    return {WrapDegrees(x), WrapDegrees(y), WrapDegrees(z)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    double length = std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
    if (length < 1e-5) return Identity;
    double half = degrees * 0.5 * kDegToRad;
    double s = std::sin(half) / length;
    return ToFloat({axis.x * s, axis.y * s, axis.z * s, std::cos(half)});
}

Quaternion Quaternion::Inverse(Quaternion q) {
    float sqrNorm = Dot(q, q);
    if (sqrNorm < 1e-30f) return Identity;
    return {-q.x / sqrNorm, -q.y / sqrNorm, -q.z / sqrNorm, q.w / sqrNorm};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // Relative rotation conj(a) * b; atan2 keeps small angles precise where acos of the dot
    // product would read them as 0.
    DQuat p = ToDouble(a), q = ToDouble(b);
    double rx = p.w * q.x - p.x * q.w - p.y * q.z + p.z * q.y;
    double ry = p.w * q.y - p.y * q.w - p.z * q.x + p.x * q.z;
    double rz = p.w * q.z - p.z * q.w - p.x * q.y + p.y * q.x;
    double rw = p.w * q.w + p.x * q.x + p.y * q.y + p.z * q.z;
    double sine = std::sqrt(rx * rx + ry * ry + rz * rz);
    return float(2.0 * std::atan2(sine, std::fabs(rw)) * kRadToDeg);
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    DQuat p = NormalizedOrIdentity(ToDouble(a)), q = NormalizedOrIdentity(ToDouble(b));
    // q and -q are the same rotation; take the one on p's side for the short way round.
    if (p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
    DQuat diff{p.x - q.x, p.y - q.y, p.z - q.z, p.w - q.w};
    DQuat sum{p.x + q.x, p.y + q.y, p.z + q.z, p.w + q.w};
    // Angle between the unit quaternions, precise at both ends unlike acos(dot).
    double theta = 2.0 * std::atan2(std::sqrt(diff.x * diff.x + diff.y * diff.y + diff.z * diff.z + diff.w * diff.w),
                                    std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z + sum.w * sum.w));
    double sinTheta = std::sin(theta);
    double wp, wq;
    if (sinTheta < 1e-9) {
        wp = 1.0 - t;
        wq = t;
    } else {
        wp = std::sin((1.0 - t) * theta) / sinTheta;
        wq = std::sin(t * theta) / sinTheta;
    }
    return ToFloat(NormalizedOrIdentity(
        {p.x * wp + q.x * wq, p.y * wp + q.y * wq, p.z * wp + q.z * wq, p.w * wp + q.w * wq}));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    float s = 1.0f - t;
    return Quaternion{a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t, a.w * s + b.w * t}.Normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.IsZero()) return Identity;
    Vector3 right = Vector3::Cross(up.Normalized(), f);
    if (right.SqrMagnitude() < 1e-10f) return FromToRotation(Vector3::Forward, f);
    right.Normalize();
    return FromBasis(right, Vector3::Cross(f, right), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    // In double so that directions a few float ulps from opposite still get the exact axis.
    double fx = from.x, fy = from.y, fz = from.z, tx = to.x, ty = to.y, tz = to.z;
    double fLength = std::sqrt(fx * fx + fy * fy + fz * fz), tLength = std::sqrt(tx * tx + ty * ty + tz * tz);
    if (fLength < 1e-5 || tLength < 1e-5) return Identity;
    fx /= fLength, fy /= fLength, fz /= fLength;
    tx /= tLength, ty /= tLength, tz /= tLength;
    // Half-angle form: (from x to, 1 + from . to) is twice the rotation's quaternion scaled.
    DQuat q{fy * tz - fz * ty, fz * tx - fx * tz, fx * ty - fy * tx, 1.0 + fx * tx + fy * ty + fz * tz};
    if (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w > 1e-20) return ToFloat(NormalizedOrIdentity(q));
    // Exactly opposite: any perpendicular axis works; prefer a turn around the vertical.
    double ax = -fy * fx, ay = 1.0 - fy * fy, az = -fy * fz;  // Up minus its part along from
    if (ax * ax + ay * ay + az * az < 1e-12) {
        ax = 1.0 - fx * fx, ay = -fx * fy, az = -fx * fz;  // from is vertical: use Right
    }
    return ToFloat(NormalizedOrIdentity({ax, ay, az, 0.0}));
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    float t = maxDegreesDelta / angle;
    if (t >= 1.0f) return to;
    float minT = 1.0f - 180.0f / angle;  // turning away stops at the opposite rotation
    if (t < minT) t = minT;
    return SlerpUnclamped(from, to, t);
}

}  // namespace engine
