/*
 * Builds unit-sized triangle meshes by appending vertices and indices to a MeshData. Round shapes
 * describe a profile and let Revolve sweep it around y, with Disc closing flat ends; flat-sided
 * ones go through Quad or Polygon, and Ring lays out its own grid. The helpers that append to a
 * mesh first note the current vertex count and offset their indices by it, so they can be called
 * one after another on the same mesh. Vertices are shared only within a smooth surface: where two
 * faces meet at a crease each has its own copies, since a vertex carries one normal.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Errors.h"
#include "engine/math/Mathf.h"

namespace engine::MeshBuilder {
namespace {

// The corners must run counter-clockwise about n, because the split into a-b-c and a-c-d keeps
// their order and nothing here checks it against the normal. Box makes six calls, giving 24
// vertices and 36 indices.
void Quad(MeshData& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
    const auto base = std::uint32_t(m.vertices.size());
    for (const Vector3& p : {a, b, c, d}) m.vertices.push_back({p, n});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution around y from a profile of (radius, y, normal radius, normal y),
// listed bottom to top; smooth normals along the profile.
struct ProfilePoint {
    float radius, y, normalRadius, normalY;
};

// Lays out one row of vertices per profile point, then joins neighbouring rows. The column at
// angle 0 is repeated at the full turn, so the index arithmetic needs no wrap-around: with 16
// segments a row has 17 vertices. A row of radius 0, such as a cone's tip, still gets a full row
// so that each side keeps its own normal; half the triangles touching it have no area.
void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
    const auto base = std::uint32_t(m.vertices.size());
    const int columns = segments + 1;
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * Mathf::PI * float(s) / float(segments);
            const float cx = std::cos(a), sz = std::sin(a);
            m.vertices.push_back({{p.radius * cx, p.y, p.radius * sz}, Vector3{p.normalRadius * cx, p.normalY, p.normalRadius * sz}.Normalized()});
        }
    for (std::size_t r = 0; r + 1 < profile.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t i0 = base + std::uint32_t(r * columns + s), i1 = i0 + 1;
            const std::uint32_t j0 = i0 + std::uint32_t(columns), j1 = j0 + 1;
            // Angle grows from +x towards +z, which seen from outside runs clockwise; wind accordingly.
            m.indices.insert(m.indices.end(), {i0, j0, i1, i1, j0, j1});
        }
}

// A fan around a centre vertex, with a rim of radius 0.5 that repeats its first point at the end.
// It does not reuse the rim made by Revolve, whose normals point sideways. The index order swaps
// with the direction so that both discs face outwards.
void Disc(MeshData& m, float y, bool up, int segments) {
    const auto centre = std::uint32_t(m.vertices.size());
    const Vector3 n{0, up ? 1.0f : -1.0f, 0};
    m.vertices.push_back({{0, y, 0}, n});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * Mathf::PI * float(s) / float(segments);
        m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)}, n});
    }
    for (int s = 0; s < segments; ++s) {
        const std::uint32_t a = centre + 1 + std::uint32_t(s), b = a + 1;
        if (up)
            m.indices.insert(m.indices.end(), {centre, b, a});
        else
            m.indices.insert(m.indices.end(), {centre, a, b});
    }
}

// Appends rings + 1 points, both ends included, from the lower end to the upper one as Revolve
// expects.
void Hemisphere(std::vector<ProfilePoint>& profile, float centreY, float radius, float yScale, bool top, int rings) {
    for (int r = 0; r <= rings; ++r) {
        const float t = float(r) / float(rings);
        // Bottom cap: from the pole (-90 degrees) up to the equator; top cap: equator to pole.
        const float phi = top ? t * 0.5f * Mathf::PI : -0.5f * Mathf::PI + t * 0.5f * Mathf::PI;
        const float cr = std::cos(phi), sy = std::sin(phi);
        // Normals of a surface squeezed along y by yScale: scale the normal's y by 1/yScale.
        profile.push_back({radius * cr, centreY + radius * sy * yScale, cr, sy / yScale});
    }
}

// A flat convex polygon from its corners in any order, wound about the outward normal `n`.
void Polygon(MeshData& m, std::vector<Vector3> corners, Vector3 n) {
    Vector3 centre{};
    for (const Vector3& c : corners) centre += c;
    centre *= 1.0f / float(corners.size());
    // u and v span the polygon's plane, with u towards the first corner, so atan2 gives the angle
    // of a corner about n. Both are worked out before the sort changes which corner is first. A
    // corner opposite u may land at either end of the order through rounding, which leaves the
    // cycle the same.
    const Vector3 u = (corners.front() - centre).Normalized(), v = Vector3::Cross(n, u);
    std::sort(corners.begin(), corners.end(), [&](const Vector3& a, const Vector3& b) {
        return std::atan2(Vector3::Dot(a - centre, v), Vector3::Dot(a - centre, u)) < std::atan2(Vector3::Dot(b - centre, v), Vector3::Dot(b - centre, u));
    });
    const auto base = std::uint32_t(m.vertices.size());
    for (const Vector3& c : corners) m.vertices.push_back({c, n});
    // A fan from the first sorted corner, valid because the polygon is convex: 4 corners give 2
    // triangles, 3 give 1.
    for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) m.indices.insert(m.indices.end(), {base, base + i, base + i + 1});
}

}  // namespace

MeshData RoundedBox(float bevel) {
    // Written as a negated range so that NaN is refused too.
    if (!(bevel > 0 && bevel < 0.5f)) throw ArgumentError("bevel");
    // The hull of the 24 points with one coordinate at the face and two pulled in: each of the
    // 26 directions (faces, edges, corners) keeps the points furthest along it.
    const float a = 0.5f - bevel, h = 0.5f;
    std::vector<Vector3> points;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-h, h})
            for (float p : {-a, a})
                for (float q : {-a, a}) {
                    Vector3 c = axis == 0 ? Vector3{s, p, q} : axis == 1 ? Vector3{p, s, q} : Vector3{p, q, s};
                    points.push_back(c);
                }
    MeshData m;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz) {
                if (!dx && !dy && !dz) continue;
                const Vector3 n = Vector3{float(dx), float(dy), float(dz)}.Normalized();
                // The greatest reach along n selects the face. With bevel 0.12 the points mix 0.5
                // and 0.38: direction (1,0,0) keeps 4 points, an edge direction such as (1,1,0)
                // keeps 4, and a corner such as (1,1,1) keeps 3. The small tolerance below keeps
                // corners that tie except for rounding.
                float best = -1e9f;
                for (const Vector3& p : points) best = std::max(best, Vector3::Dot(p, n));
                std::vector<Vector3> face;
                for (const Vector3& p : points)
                    if (Vector3::Dot(p, n) > best - 1e-4f) face.push_back(p);
                Polygon(m, face, n);
            }
    return m;
}

MeshData Wedge() {
    const float h = 0.5f;
    MeshData m;
    Polygon(m, {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0});
    Polygon(m, {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}}, {0, 0, -1});
    // The slope drops 1 in y over 1 in z, so its normal leans equally towards +y and +z.
    Polygon(m, {{-h, h, -h}, {h, h, -h}, {h, -h, h}, {-h, -h, h}}, Vector3{0, 1, 1}.Normalized());
    Polygon(m, {{h, -h, -h}, {h, h, -h}, {h, -h, h}}, {1, 0, 0});
    Polygon(m, {{-h, -h, -h}, {-h, h, -h}, {-h, -h, h}}, {-1, 0, 0});
    return m;
}

MeshData Ring(float tube, int segments, int sides) {
    if (segments < 3) throw ArgumentError("segments");
    if (sides < 3) throw ArgumentError("sides");
    if (!(tube > 0 && tube <= 0.5f)) throw ArgumentError("tube");
    // r is the tube's radius and major the distance from the axis to the tube's centre, so the
    // outer edge lies at 0.5. For tube 0.2: r 0.1, major 0.4 and yScale 5, which stretches the
    // tube's height from 0.2 to 1. At tube 0.5 the hole closes to a point.
    const float r = tube * 0.5f, major = 0.5f - r, yScale = 0.5f / r;
    MeshData m;
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * Mathf::PI * float(s) / float(segments);
        const float ca = std::cos(a), sa = std::sin(a);
        for (int k = 0; k <= sides; ++k) {
            const float b = 2.0f * Mathf::PI * float(k) / float(sides);
            const float cb = std::cos(b), sb = std::sin(b);
            const Vector3 p{(major + r * cb) * ca, r * sb * yScale, (major + r * cb) * sa};
            m.vertices.push_back({p, Vector3{cb * ca, sb / yScale, cb * sa}.Normalized()});
        }
    }
    const int columns = sides + 1;
    for (int s = 0; s < segments; ++s)
        for (int k = 0; k < sides; ++k) {
            const auto i0 = std::uint32_t(s * columns + k), i1 = i0 + 1;
            const auto j0 = i0 + std::uint32_t(columns), j1 = j0 + 1;
            m.indices.insert(m.indices.end(), {i0, i1, j0, i1, j1, j0});
        }
    return m;
}

// The side runs inwards 0.5 while rising 1, and the normal (1, 0.5) is at right angles to that;
// Revolve brings it to unit length.
MeshData Cone(int segments) {
    if (segments < 3) throw ArgumentError("segments");
    MeshData m;
    // The side's normal leans up by the slope: radius 0.5 over height 1.
    Revolve(m, {{0.5f, -0.5f, 1, 0.5f}, {0.0f, 0.5f, 1, 0.5f}}, segments);
    Disc(m, -0.5f, false, segments);
    return m;
}

MeshData Box() {
    MeshData m;
    const float h = 0.5f;
    Quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    Quad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
    Quad(m, {h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}, {1, 0, 0});
    Quad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
    Quad(m, {-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}, {0, 1, 0});
    Quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
    return m;
}

MeshData Cylinder(int segments) {
    if (segments < 3) throw ArgumentError("segments");
    MeshData m;
    Revolve(m, {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}}, segments);
    Disc(m, 0.5f, true, segments);
    Disc(m, -0.5f, false, segments);
    return m;
}

MeshData Sphere(int segments, int rings) {
    if (segments < 3) throw ArgumentError("segments");
    if (rings < 2) throw ArgumentError("rings");
    MeshData m;
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        // Goes from the bottom pole to the top one in equal angles; on a sphere the normal is the
        // position's own direction.
        const float phi = -0.5f * Mathf::PI + Mathf::PI * float(r) / float(rings);
        profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)});
    }
    Revolve(m, profile, segments);
    return m;
}

MeshData Capsule(float heightOverWidth, int segments, int capRings) {
    if (segments < 3) throw ArgumentError("segments");
    if (capRings < 1) throw ArgumentError("capRings");
    // NaN fails the comparison with itself and becomes 1, as do ratios below 1.
    const float ratio = std::max(1.0f, heightOverWidth == heightOverWidth ? heightOverWidth : 1.0f);
    // Built at width 1 and height `ratio`, then squeezed by 1/ratio along y.
    const float yScale = 1.0f / ratio;
    // Half the length of the straight side before squeezing. For ratio 2: half 0.5, yScale 0.5,
    // cap centres at y -0.25 and 0.25, and caps 0.25 high, which reach -0.5 and 0.5. The side
    // needs no points of its own, since Revolve joins the two equators.
    const float half = 0.5f * (ratio - 1.0f);
    std::vector<ProfilePoint> profile;
    Hemisphere(profile, -half * yScale, 0.5f, yScale, false, capRings);
    Hemisphere(profile, half * yScale, 0.5f, yScale, true, capRings);
    MeshData m;
    Revolve(m, profile, segments);
    return m;
}

}  // namespace engine::MeshBuilder
