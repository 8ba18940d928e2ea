#pragma once
// 4x4 matrix for camera view and projection. Column vectors: M * p, and A * B applies B first.
// Stored by row: m[row][column]. Clip space is the OpenGL one (-1..1 on all three axes), and
// camera space looks down -z, so that the projection is the plain OpenGL one.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Vector4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;
    constexpr bool operator==(const Vector4&) const = default;
};

struct Matrix4x4 {
    float m[4][4] = {};

    static const Matrix4x4 Identity;
    static const Matrix4x4 Zero;

    constexpr float operator()(int row, int column) const { return m[row][column]; }
    constexpr float& operator()(int row, int column) { return m[row][column]; }
    constexpr bool operator==(const Matrix4x4&) const = default;

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(const Vector4& v) const;

    // Full projective transform: divides by the resulting w.
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transforms only (ignores the bottom row); cheaper.
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    // Direction: no translation.
    Vector3 MultiplyVector(const Vector3& v) const;

    Matrix4x4 Transposed() const;
    float Determinant() const;
    // Zero matrix when singular.
    Matrix4x4 Inverse() const;

    static Matrix4x4 Translate(const Vector3& t);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& s);
    static Matrix4x4 TRS(const Vector3& t, const Quaternion& q, const Vector3& s);
    // Vertical field of view in degrees.
    static Matrix4x4 Perspective(float fieldOfView, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
};

}  // namespace engine
