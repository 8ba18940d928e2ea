/*
 * Builds the transforms and projections that take points to clip space, and applies them. The
 * builders start from the identity, a rotation or zeros and fill in the cells they need; operator*
 * chains the results. Determinant and Inverse share one set of 2x2 minors, so a change in their
 * numbering has to be carried through both.
 */
#include "engine/ui/Matrix4x4.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {
constexpr Matrix4x4 MakeIdentity() {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
    return r;
}
}  // namespace

const Matrix4x4 Matrix4x4::Identity = MakeIdentity();
const Matrix4x4 Matrix4x4::Zero{};

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j] + m[i][3] * o.m[3][j];
    return r;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
    auto row = [&](int i) { return m[i][0] * v.x + m[i][1] * v.y + m[i][2] * v.z + m[i][3] * v.w; };
    return {row(0), row(1), row(2), row(3)};
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    Vector4 r = *this * Vector4{p.x, p.y, p.z, 1};
    // With w at 0 the point lies at infinity; the factor 0 gives the origin instead of a division
    // by zero.
    const float w = r.w != 0 ? 1.0f / r.w : 0.0f;
    return {r.x * w, r.y * w, r.z * w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::Transposed() const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[j][i];
    return r;
}

// Cofactor expansion over 2x2 minors of the top and bottom row pairs; in double so that the
// inverse of a view-projection stays precise enough for round trips.
namespace {
// s holds the minors of rows 0 and 1, c those of rows 2 and 3. The index stands for the same
// column pair in both: 0 is columns 0 and 1, then 02, 03, 12, 13, and 5 is columns 2 and 3.
struct Minors {
    double s[6], c[6];
};
Minors MinorsOf(const float (&a)[4][4]) {
    Minors n;
    n.s[0] = double(a[0][0]) * a[1][1] - double(a[1][0]) * a[0][1];
    n.s[1] = double(a[0][0]) * a[1][2] - double(a[1][0]) * a[0][2];
    n.s[2] = double(a[0][0]) * a[1][3] - double(a[1][0]) * a[0][3];
    n.s[3] = double(a[0][1]) * a[1][2] - double(a[1][1]) * a[0][2];
    n.s[4] = double(a[0][1]) * a[1][3] - double(a[1][1]) * a[0][3];
    n.s[5] = double(a[0][2]) * a[1][3] - double(a[1][2]) * a[0][3];
    n.c[5] = double(a[2][2]) * a[3][3] - double(a[3][2]) * a[2][3];
    n.c[4] = double(a[2][1]) * a[3][3] - double(a[3][1]) * a[2][3];
    n.c[3] = double(a[2][1]) * a[3][2] - double(a[3][1]) * a[2][2];
    n.c[2] = double(a[2][0]) * a[3][3] - double(a[3][0]) * a[2][3];
    n.c[1] = double(a[2][0]) * a[3][2] - double(a[3][0]) * a[2][2];
    n.c[0] = double(a[2][0]) * a[3][1] - double(a[3][0]) * a[2][1];
    return n;
}
double DeterminantOf(const Minors& n) {
    // Each top minor meets the bottom minor of the two columns it leaves out, so the indexes add
    // up to 5. For Scale(2, 3, 4) only s[0] = 6 and c[5] = 4 are non-zero, which gives 24.
    return n.s[0] * n.c[5] - n.s[1] * n.c[4] + n.s[2] * n.c[3] + n.s[3] * n.c[2] - n.s[4] * n.c[1] + n.s[5] * n.c[0];
}
}  // namespace

float Matrix4x4::Determinant() const { return float(DeterminantOf(MinorsOf(m))); }

Matrix4x4 Matrix4x4::Inverse() const {
    const Minors n = MinorsOf(m);
    const double det = DeterminantOf(n);
    if (det == 0) return Zero;
    const double inv = 1.0 / det;
    const auto& a = m;
    const auto& s = n.s;
    const auto& c = n.c;
    double r[4][4];
    // The adjugate: cofactors already transposed, not yet divided by the determinant. Columns 0
    // and 1 are built from c, columns 2 and 3 from s. For Scale(2, 3, 4) r[0][0] is 3 * 4 = 12,
    // and 12 / 24 gives 0.5.
    r[0][0] = (a[1][1] * c[5] - a[1][2] * c[4] + a[1][3] * c[3]);
    r[0][1] = (-a[0][1] * c[5] + a[0][2] * c[4] - a[0][3] * c[3]);
    r[0][2] = (a[3][1] * s[5] - a[3][2] * s[4] + a[3][3] * s[3]);
    r[0][3] = (-a[2][1] * s[5] + a[2][2] * s[4] - a[2][3] * s[3]);
    r[1][0] = (-a[1][0] * c[5] + a[1][2] * c[2] - a[1][3] * c[1]);
    r[1][1] = (a[0][0] * c[5] - a[0][2] * c[2] + a[0][3] * c[1]);
    r[1][2] = (-a[3][0] * s[5] + a[3][2] * s[2] - a[3][3] * s[1]);
    r[1][3] = (a[2][0] * s[5] - a[2][2] * s[2] + a[2][3] * s[1]);
    r[2][0] = (a[1][0] * c[4] - a[1][1] * c[2] + a[1][3] * c[0]);
    r[2][1] = (-a[0][0] * c[4] + a[0][1] * c[2] - a[0][3] * c[0]);
    r[2][2] = (a[3][0] * s[4] - a[3][1] * s[2] + a[3][3] * s[0]);
    r[2][3] = (-a[2][0] * s[4] + a[2][1] * s[2] - a[2][3] * s[0]);
    r[3][0] = (-a[1][0] * c[3] + a[1][1] * c[1] - a[1][2] * c[0]);
    r[3][1] = (a[0][0] * c[3] - a[0][1] * c[1] + a[0][2] * c[0]);
    r[3][2] = (-a[3][0] * s[3] + a[3][1] * s[1] - a[3][2] * s[0]);
    r[3][3] = (a[2][0] * s[3] - a[2][1] * s[1] + a[2][2] * s[0]);
    Matrix4x4 out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out.m[i][j] = float(r[i][j] * inv);
    return out;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
    Matrix4x4 r = Identity;
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    // Expects a unit quaternion, otherwise the result is no pure rotation. A quarter turn about z
    // has z = w = 0.7071, so zz and wz are both 1 and the x axis lands on y.
    const float x2 = q.x * 2, y2 = q.y * 2, z2 = q.z * 2;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 r = Identity;
    r.m[0][0] = 1 - (yy + zz); r.m[0][1] = xy - wz;       r.m[0][2] = xz + wy;
    r.m[1][0] = xy + wz;       r.m[1][1] = 1 - (xx + zz); r.m[1][2] = yz - wx;
    r.m[2][0] = xz - wy;       r.m[2][1] = yz + wx;       r.m[2][2] = 1 - (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
    Matrix4x4 r = Identity;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& t, const Quaternion& q, const Vector3& s) {
    Matrix4x4 r = Rotate(q);
    // Equals Translate * Rotate * Scale without two full products: scaling first means one factor
    // per column of the rotation, and the translation stays unscaled.
    for (int i = 0; i < 3; ++i) {
        r.m[i][0] *= s.x;
        r.m[i][1] *= s.y;
        r.m[i][2] *= s.z;
    }
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fieldOfView, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    const float depth = zNear - zFar;
    Matrix4x4 r;
    r.m[0][0] = f / aspect;
    r.m[1][1] = f;
    // Maps z = -zNear to -1 and z = -zFar to 1 after the divide by w, which is -z. With near 1 and
    // far 3 this row holds -2 and -3: z = -1 gives -1 / 1, z = -3 gives 3 / 3.
    r.m[2][2] = (zFar + zNear) / depth;
    r.m[2][3] = 2.0f * zFar * zNear / depth;
    r.m[3][2] = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    // Each axis is scaled to length 2 and centred on 0, so opposite bounds must differ. From left
    // 0 to right 10 the scale is 0.2 and the shift -1: x = 10 becomes 1.
    Matrix4x4 r = Identity;
    r.m[0][0] = 2.0f / (right - left);
    r.m[1][1] = 2.0f / (top - bottom);
    r.m[2][2] = -2.0f / (zFar - zNear);
    r.m[0][3] = -(right + left) / (right - left);
    r.m[1][3] = -(top + bottom) / (top - bottom);
    r.m[2][3] = -(zFar + zNear) / (zFar - zNear);
    return r;
}

}  // namespace engine
