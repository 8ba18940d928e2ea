#pragma once
// Low-poly meshes made in code, centred on the origin with unit extents (-0.5..0.5 on each
// axis), so a Visual's size scales them straight to its full extents.
#include <cstdint>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;  // unit length
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

namespace MeshBuilder {
MeshData Box();
// Segments around: at least 3, ArgumentError("segments") otherwise.
MeshData Cylinder(int segments = 20);
// Apex at the top (y 0.5), base disc at the bottom: an arrow's head.
MeshData Cone(int segments = 20);
// Rings from pole to pole: at least 2, ArgumentError("rings") otherwise.
MeshData Sphere(int segments = 20, int rings = 12);
// A capsule whose height is `heightOverWidth` times its width (at least 1: a sphere), squeezed
// to unit height so that scaling by (w, w * heightOverWidth, w) keeps the caps round.
MeshData Capsule(float heightOverWidth, int segments = 20, int capRings = 6);
// A box with its edges and corners bevelled by `bevel` (0..0.5 of each side, flat shaded).
MeshData RoundedBox(float bevel = 0.12f);
// Full height at the back (-z), sloping down to the front edge at the bottom.
MeshData Wedge();
// A torus lying in the xz plane, its tube `tube` of the outer width (0..0.5), squeezed so the
// tube spans the unit height: scaling y by the tube's width keeps it round.
MeshData Ring(float tube = 0.2f, int segments = 20, int sides = 8);
}  // namespace MeshBuilder

}  // namespace engine
