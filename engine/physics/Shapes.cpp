/*
 * Tests boxes, spheres and capsules against each other in world space and flattens them into
 * ground footprints that circles can be pushed out of. The WorldShape factories fill the fields
 * that the tests read; ShapesOverlap orders the pair and picks separating axes for two boxes, a
 * closest point for a sphere and a box, and segment distances for capsules. Distances stay squared
 * and are compared with squared radii. FootprintOf prepares the data for PushCircleOut, which
 * works on x and z only and leaves minY and maxY to its caller.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
float Clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Comp(const Vector3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// Works in A's frame and stops at the first axis where the projected centre distance exceeds the
// sum of both projected half sizes.
bool BoxBox(const WorldShape& A, const WorldShape& B) {
    // Separating axes: 3 + 3 face normals and 9 edge cross products. The epsilon keeps
    // near-parallel edges from producing a zero axis that would "separate" everything.
    constexpr float kEps = 1e-6f;
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Column j of R is B's axis j written in A's frame, so later steps need no world
            // vectors.
            R[i][j] = Vector3::Dot(A.axes[i], B.axes[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + kEps;
        }
    const Vector3 d = B.center - A.center;
    const float t[3] = {Vector3::Dot(d, A.axes[0]), Vector3::Dot(d, A.axes[1]), Vector3::Dot(d, A.axes[2])};
    const float a[3] = {A.half.x, A.half.y, A.half.z};
    const float b[3] = {B.half.x, B.half.y, B.half.z};
    for (int i = 0; i < 3; ++i) {
        // Half the length of B's shadow on A's axis i. A B with half sizes 1, turned 45 degrees
        // about A's z axis, gives 0.707 + 0.707 = 1.414 on x.
        const float rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
        if (std::fabs(t[i]) > a[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
        // Column j of R projects the centre offset onto B's axis j.
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + b[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The axis is A's axis i crossed with B's axis j, which has no component along i, so
            // only i1 and i2 appear. It is not normalised: both sides of the comparison carry the
            // same length factor.
            const float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
            const float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// Slab test of segment ab against the box: exact "does it pass through".
bool SegmentHitsBox(const Vector3& a, const Vector3& b, const WorldShape& box) {
    // The part of the segment, as fractions of its length, that lies inside every slab tested so
    // far.
    float t0 = 0, t1 = 1;
    const Vector3 da = a - box.center, dir = b - a;
    for (int i = 0; i < 3; ++i) {
        const float p = Vector3::Dot(da, box.axes[i]);
        const float v = Vector3::Dot(dir, box.axes[i]);
        const float h = Comp(box.half, i);
        // Parallel to this slab, dividing by v would fail, so the start point alone decides. A
        // zero-length segment takes this path on all three axes and becomes a point-in-box test.
        if (std::fabs(v) < 1e-12f) {
            if (p < -h || p > h) return false;
            continue;
        }
        // Solves p + v * t = -h and +h. With p = -3, v = 4 and h = 1 the segment is inside from t
        // = 0.5 to t = 1.
        float lo = (-h - p) / v, hi = (h - p) / v;
        // A negative v meets the +h face first.
        if (lo > hi) std::swap(lo, hi);
        t0 = std::max(t0, lo);
        t1 = std::min(t1, hi);
        if (t0 > t1) return false;
    }
    return true;
}
// A segment along one of the box's axes (an upright capsule by an upright box): the distance
// splits into a point against the rectangle across that axis and an interval along it. False
// when the segment is not that close to parallel.
bool ParallelSegmentBoxSqrDistance(const Vector3& a, const Vector3& b, const WorldShape& box, float& out) {
    const Vector3 da = a - box.center, dir = b - a;
    float p[3], v[3];
    // k becomes the axis the segment runs along. For a zero-length segment it stays 0 and the
    // tolerance is 0 too, so the result is a plain point distance.
    int k = 0;
    for (int i = 0; i < 3; ++i) {
        p[i] = Vector3::Dot(da, box.axes[i]);
        v[i] = Vector3::Dot(dir, box.axes[i]);
        if (std::fabs(v[i]) > std::fabs(v[k])) k = i;
    }
    // Off parallel by at most a millionth of the length: far below float rounding of the rest.
    const float tolerance = 1e-6f * std::fabs(v[k]);
    float d2 = 0;
    for (int i = 0; i < 3; ++i) {
        const float h = Comp(box.half, i);
        if (i == k) {
            const float lo = std::min(p[i], p[i] + v[i]), hi = std::max(p[i], p[i] + v[i]);
            // Gap between the segment's interval and -h..h, zero when they meet: 2..5 against h =
            // 1 gives 1.
            const float e = lo > h ? lo - h : (hi < -h ? -h - hi : 0.0f);
            d2 += e * e;
            continue;
        }
        if (std::fabs(v[i]) > tolerance) return false;
        // The midpoint evens out the small drift across the axis.
        const float q = p[i] + 0.5f * v[i];
        // Negative means inside the slab, which must add nothing to the distance.
        const float e = std::fabs(q) - h;
        if (e > 0) d2 += e * e;
    }
    out = d2;
    return true;
}
}  // namespace

// The tests project onto these axes without normalising, so the rotation has to yield unit
// vectors. Half extents lose their sign because the clamps and slab limits need -h <= h.
WorldShape WorldShape::Box(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation) {
    WorldShape s;
    s.type = ShapeType::Box;
    s.center = center;
    s.axes[0] = rotation * Vector3::Right;
    s.axes[1] = rotation * Vector3::Up;
    s.axes[2] = rotation * Vector3::Forward;
    s.half = {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    return s;
}

WorldShape WorldShape::Sphere(const Vector3& center, float radius) {
    WorldShape s;
    s.type = ShapeType::Sphere;
    s.center = center;
    // Both ends at the centre let Bounds, FootprintOf and the segment distance treat a sphere as a
    // capsule.
    s.a = s.b = center;
    s.radius = std::fabs(radius);
    return s;
}

WorldShape WorldShape::Capsule(const Vector3& a, const Vector3& b, float radius) {
    WorldShape s;
    s.type = ShapeType::Capsule;
    s.a = a;
    s.b = b;
    s.center = (a + b) * 0.5f;
    s.radius = std::fabs(radius);
    return s;
}

Aabb WorldShape::Bounds() const {
    if (type == ShapeType::Box) {
        Vector3 e;
        for (int i = 0; i < 3; ++i) {
            const Vector3 ax = axes[i] * Comp(half, i);
            // Summing absolute components gives the farthest corner on every world axis without
            // visiting all eight corners.
            e += Vector3{std::fabs(ax.x), std::fabs(ax.y), std::fabs(ax.z)};
        }
        return {center - e, center + e};
    }
    const Vector3 r{radius, radius, radius};
    const Vector3 lo{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    const Vector3 hi{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    return {lo - r, hi + r};
}

bool WorldShape::Contains(const Vector3& p) const {
    switch (type) {
        case ShapeType::Box: {
            const Vector3 d = p - center;
            for (int i = 0; i < 3; ++i)
                if (std::fabs(Vector3::Dot(d, axes[i])) > Comp(half, i)) return false;
            return true;
        }
        case ShapeType::Sphere: return (p - center).SqrMagnitude() <= radius * radius;
        case ShapeType::Capsule: return (p - ClosestPointOnSegment(a, b, p)).SqrMagnitude() <= radius * radius;
    }
    // Reached only when type holds none of the three enum values.
    return false;
}

// Clamps the point's coordinates in the box's frame. A point inside is not clamped and comes back
// as itself up to rounding, so its distance is about zero and a sphere centred in the box overlaps
// it.
Vector3 ClosestPointOnBox(const WorldShape& box, const Vector3& p) {
    const Vector3 d = p - box.center;
    Vector3 q = box.center;
    for (int i = 0; i < 3; ++i) {
        const float h = Comp(box.half, i);
        q += box.axes[i] * Clampf(Vector3::Dot(d, box.axes[i]), -h, h);
    }
    return q;
}

Vector3 ClosestPointOnSegment(const Vector3& a, const Vector3& b, const Vector3& p) {
    const Vector3 ab = b - a;
    const float len2 = ab.SqrMagnitude();
    // Guards the division below; the ends are so close that either one serves.
    if (len2 <= 1e-12f) return a;
    return a + ab * Clampf(Vector3::Dot(p - a, ab) / len2, 0, 1);
}

// Finds the closest points of the two infinite lines, s along the first and t along the second,
// then clamps them to the segments. Near-zero lengths are split off first because a and e are
// divisors.
float SegmentSegmentSqrDistance(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2) {
    const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = d1.SqrMagnitude(), e = d2.SqrMagnitude(), f = Vector3::Dot(d2, r);
    constexpr float kEps = 1e-12f;
    float s = 0, t = 0;
    if (a <= kEps && e <= kEps) return r.SqrMagnitude();
    if (a <= kEps) {
        t = Clampf(f / e, 0, 1);
    } else {
        const float c = Vector3::Dot(d1, r);
        if (e <= kEps) {
            s = Clampf(-c / a, 0, 1);
        } else {
            const float b = Vector3::Dot(d1, d2);
            const float denom = a * e - b * b;
            // denom falls to zero for parallel segments, where many pairs are equally close; s = 0
            // is taken and t is matched to it.
            s = denom > kEps ? Clampf((b * f - c * e) / denom, 0, 1) : 0;
            t = (b * s + f) / e;
            // The old s belonged to a t beyond the end, so it is solved again. For (0,0,0)-(4,0,0)
            // and (2,1,0)-(4,3,0), s = 0.25 gives t = -0.5; t becomes 0, s becomes 0.5, and the
            // squared distance is 1.
            if (t < 0) {
                t = 0;
                s = Clampf(-c / a, 0, 1);
            } else if (t > 1) {
                t = 1;
                s = Clampf((b - c) / a, 0, 1);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).SqrMagnitude();
}

float SegmentBoxSqrDistance(const Vector3& a, const Vector3& b, const WorldShape& box, Vector3* onSegment) {
    // A crossing segment has distance zero along a whole stretch, so the point reported is the one
    // nearest the box centre, not the entry point.
    if (SegmentHitsBox(a, b, box)) {
        if (onSegment) *onSegment = ClosestPointOnSegment(a, b, box.center);
        return 0;
    }
    // The squared distance from a point on the segment to the box is convex along the segment,
    // and its slope is 2 (p - closest) . (b - a); halving on the sign of the slope finds the
    // minimum to float precision.
    const Vector3 dir = b - a;
    auto slope = [&](float t) {
        const Vector3 p = a + dir * t;
        return Vector3::Dot(p - ClosestPointOnBox(box, p), dir);
    };
    float t = 0;
    // A slope that does not fall at the start puts the minimum at a, and t stays 0. This also
    // covers a zero-length segment.
    if (slope(0) < 0) {
        // Still falling or level at the far end, so b is nearest.
        if (slope(1) <= 0) {
            t = 1;
        } else {
            float lo = 0, hi = 1;
            // lo keeps a negative slope and hi a non-negative one, so the minimum stays between
            // them while the range shrinks to 2^-32.
            for (int it = 0; it < 32; ++it) {
                const float mid = 0.5f * (lo + hi);
                (slope(mid) < 0 ? lo : hi) = mid;
            }
            t = 0.5f * (lo + hi);
        }
    }
    const Vector3 p = a + dir * t;
    if (onSegment) *onSegment = p;
    return (p - ClosestPointOnBox(box, p)).SqrMagnitude();
}

bool ShapesOverlap(const WorldShape& s1, const WorldShape& s2) {
    const WorldShape* x = &s1;
    const WorldShape* y = &s2;
    // Boxes first, so the mixed cases below see the box as x.
    if (y->type == ShapeType::Box && x->type != ShapeType::Box) std::swap(x, y);
    if (x->type == ShapeType::Box) {
        if (y->type == ShapeType::Box) return BoxBox(*x, *y);
        const float r = y->radius;
        if (y->type == ShapeType::Sphere) return (y->center - ClosestPointOnBox(*x, y->center)).SqrMagnitude() <= r * r;
        float d2 = 0;
        // Tried first because it needs no search; a segment at a slant to the box falls through to
        // the bisection.
        if (ParallelSegmentBoxSqrDistance(y->a, y->b, *x, d2)) return d2 <= r * r;
        return SegmentBoxSqrDistance(y->a, y->b, *x) <= r * r;
    }
    const float r = x->radius + y->radius;
    if (x->type == ShapeType::Sphere && y->type == ShapeType::Sphere) return (x->center - y->center).SqrMagnitude() <= r * r;
    // Spheres are capsules with a zero-length segment.
    return SegmentSegmentSqrDistance(x->a, x->b, y->a, y->b) <= r * r;
}

Footprint FootprintOf(const WorldShape& shape) {
    Footprint f;
    const Aabb box = shape.Bounds();
    f.minY = box.min.y;
    f.maxY = box.max.y;
    if (shape.type != ShapeType::Box) {
        f.ax = shape.a.x;
        f.az = shape.a.z;
        f.bx = shape.b.x;
        f.bz = shape.b.z;
        f.radius = shape.radius;
        return f;
    }
    // The axis nearest the vertical stands up; the other two span the rectangle. A tilted box
    // gets a slightly generous rectangle, which is fine for furniture.
    int up = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(shape.axes[i].y) > std::fabs(shape.axes[up].y)) up = i;
    const int iu = (up + 1) % 3, iv = (up + 2) % 3;
    // Returns the horizontal length before normalising, which is 1 for a level axis. An axis with
    // no horizontal part falls back to +x.
    auto flat = [](const Vector3& v, float& x, float& z) {
        const float len = std::sqrt(v.x * v.x + v.z * v.z);
        x = len > 1e-6f ? v.x / len : 1;
        z = len > 1e-6f ? v.z / len : 0;
        return len;
    };
    const float lu = flat(shape.axes[iu], f.ux, f.uz);
    const float lv = flat(shape.axes[iv], f.vx, f.vz);
    // Keep the pair orthogonal (v is u turned a quarter) even for tilted boxes.
    const float side = f.vx * -f.uz + f.vz * f.ux >= 0 ? 1.0f : -1.0f;
    // side picks the quarter turn that points the same way as the flattened axis it replaces.
    f.vx = -f.uz * side;
    f.vz = f.ux * side;
    const Vector3 upAxis = shape.axes[up] * Comp(shape.half, up);
    // The second term is how far a leaning up axis reaches over the ground; it is zero when
    // upright. Half sizes 1, 2, 1 tilted 30 degrees about z give hv = 1 * 0.866 + 2 * 0.5 = 1.866.
    f.hu = Comp(shape.half, iu) * lu + std::fabs(upAxis.x * f.ux + upAxis.z * f.uz);
    f.hv = Comp(shape.half, iv) * lv + std::fabs(upAxis.x * f.vx + upAxis.z * f.vz);
    f.isRect = true;
    f.cx = shape.center.x;
    f.cz = shape.center.z;
    return f;
}

// Writes to out only when it returns true. Circles that merely touch get no push, unlike in
// ShapesOverlap.
bool PushCircleOut(const Footprint& f, float cx, float cz, float r, CirclePush& out) {
    if (f.isRect) {
        const float dx = cx - f.cx, dz = cz - f.cz;
        const float lu = dx * f.ux + dz * f.uz;
        const float lv = dx * f.vx + dz * f.vz;
        float pu = 0, pv = 0, qu = 0, qv = 0;
        if (std::fabs(lu) <= f.hu && std::fabs(lv) <= f.hv) {
            // Centre inside: leave through the nearer side.
            const float penU = f.hu - std::fabs(lu), penV = f.hv - std::fabs(lv);
            // A tie leaves along u. With hu = 2, hv = 1, r = 0.5 and the centre at (1.5, 0), penU
            // is 0.5 and the push is 1, ending at 2.5, just touching the side.
            if (penU <= penV) {
                pu = Mathf::Sign(lu) * (penU + r);
                qu = Mathf::Sign(lu) * f.hu;
                qv = lv;
                out.depth = penU + r;
            } else {
                pv = Mathf::Sign(lv) * (penV + r);
                qu = lu;
                qv = Mathf::Sign(lv) * f.hv;
                out.depth = penV + r;
            }
        } else {
            qu = Clampf(lu, -f.hu, f.hu);
            qv = Clampf(lv, -f.hv, f.hv);
            const float eu = lu - qu, ev = lv - qv;
            const float d2 = eu * eu + ev * ev;
            if (d2 >= r * r) return false;
            const float d = std::sqrt(d2);
            // Pushes from the nearest rectangle point towards the centre: eu = 3, ev = 4 and r = 6
            // give d = 5 and a push of (0.6, 0.8).
            pu = eu / d * (r - d);
            pv = ev / d * (r - d);
            out.depth = r - d;
        }
        // Turns the push and contact from rectangle coordinates back to world x and z.
        out.x = pu * f.ux + pv * f.vx;
        out.z = pu * f.uz + pv * f.vz;
        out.contactX = f.cx + qu * f.ux + qv * f.vx;
        out.contactZ = f.cz + qu * f.uz + qv * f.vz;
        return true;
    }
    // Rounded segment.
    const float sx = f.bx - f.ax, sz = f.bz - f.az;
    const float len2 = sx * sx + sz * sz;
    // A sphere, or an upright capsule, has no length on the ground and uses its first end.
    const float t = len2 > 1e-12f ? Clampf(((cx - f.ax) * sx + (cz - f.az) * sz) / len2, 0, 1) : 0;
    const float qx = f.ax + sx * t, qz = f.az + sz * t;
    const float ex = cx - qx, ez = cz - qz;
    const float reach = r + f.radius;
    const float d2 = ex * ex + ez * ez;
    if (d2 >= reach * reach) return false;
    const float d = std::sqrt(d2);
    // A centre on the segment itself has no direction to leave by, so +x is chosen.
    const float nx = d > 1e-6f ? ex / d : 1, nz = d > 1e-6f ? ez / d : 0;
    out.depth = reach - d;
    out.x = nx * out.depth;
    out.z = nz * out.depth;
    out.contactX = qx + nx * f.radius;
    out.contactZ = qz + nz * f.radius;
    return true;
}

}  // namespace engine
