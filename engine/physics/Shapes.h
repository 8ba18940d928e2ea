#pragma once
// World-space collision shapes and the exact tests between them. All in world units; boxes are
// oriented (OBB), capsules are a segment with a radius.
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Aabb {
    Vector3 min{};
    Vector3 max{};

    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
               o.min.z <= max.z;
    }
    bool Contains(const Vector3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
};

enum class ShapeType : std::uint8_t { Box, Sphere, Capsule };

struct WorldShape {
    ShapeType type = ShapeType::Sphere;
    Vector3 center{};                                       // box and sphere
    Vector3 axes[3] = {Vector3::Right, Vector3::Up, Vector3::Forward};  // box, unit length
    Vector3 half{};                                         // box half extents along axes
    Vector3 a{}, b{};                                       // capsule segment ends
    float radius = 0;                                       // sphere and capsule

    static WorldShape Box(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation);
    static WorldShape Sphere(const Vector3& center, float radius);
    static WorldShape Capsule(const Vector3& a, const Vector3& b, float radius);

    Aabb Bounds() const;
    bool Contains(const Vector3& point) const;
};

// Touching counts as overlapping. Capsule-box finds the segment's closest point to the box by
// bisection on the convex distance along the segment: exact up to float rounding (checked
// against dense sampling to 1e-4 units on shapes up to a few units).
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

Vector3 ClosestPointOnBox(const WorldShape& box, const Vector3& p);
Vector3 ClosestPointOnSegment(const Vector3& a, const Vector3& b, const Vector3& p);
// Squared distance between segments p1q1 and p2q2.
float SegmentSegmentSqrDistance(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2);
// Squared distance between a segment and a box, and the point on the segment it was found at.
float SegmentBoxSqrDistance(const Vector3& a, const Vector3& b, const WorldShape& box, Vector3* onSegment = nullptr);

// The vertical footprint of a shape on the ground (XZ) plane, used to push characters out:
// a rectangle for boxes, a rounded segment for spheres and capsules.
struct Footprint {
    bool isRect = false;
    float cx = 0, cz = 0;                // rect centre
    float ux = 1, uz = 0, vx = 0, vz = 1;  // rect axes (unit)
    float hu = 0, hv = 0;                // rect half sizes
    float ax = 0, az = 0, bx = 0, bz = 0;  // rounded segment
    float radius = 0;
    float minY = 0, maxY = 0;
};
Footprint FootprintOf(const WorldShape& shape);

// How far a circle (cx, cz, r) must move on XZ to leave the footprint; false when apart.
// `contactX/Z` is the footprint point nearest the circle centre.
struct CirclePush {
    float x = 0, z = 0;
    float depth = 0;
    float contactX = 0, contactZ = 0;
};
bool PushCircleOut(const Footprint& f, float cx, float cz, float r, CirclePush& out);

}  // namespace engine
