/*
 * Reads the floor, its wall and furniture boxes and the navigation settings, then builds them into
 * the scene. The data keeps the floor centred on the origin with its top at height zero, and wall
 * and furniture centres are given in that same space. Entrances are not in the data: they are
 * derived from gaps between walls and add visuals only. The size of the navigation mesh is checked
 * while reading, before anything is built.
 */
#include "content/prefabs/Floor.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "content/prefabs/Models.h"
#include "content/prefabs/Pieces.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavShapes.h"
#include "engine/ui/Visual.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// The floor's sides and the cells of its navigation mesh: Recast's build time and memory follow
// the cell count.
constexpr float kMinFloorSide = 4, kMaxFloorSide = 100;
// A 100 by 100 floor in cells of 0.1 comes to 1000 x 1000, exactly this limit, and passes; cells
// of 0.05 would make four million and be refused.
constexpr double kMaxNavCells = 1000000;
constexpr std::size_t kMaxBoxes = 64;

BoxArea ReadBox(const DataReader& r) {
    BoxArea b;
    b.center = r.Vec3("center", -kMaxCoordinate, kMaxCoordinate);
    b.size = r.Vec3("size", 0.01f, 2 * kMaxCoordinate);
    return b;
}

// Where two walls along x stand in line with a gap between them: a door frame over the gap and
// a mat inside it.
void BuildEntrances(engine::Scene& scene, const FloorData& data, const ModelsData& models) {
    // Tries every ordered pair, so two walls meet both ways round, but only left then right gives
    // a positive gap. With walls 8 long centred at x -6 and 6, the gap runs from -2 to 2 and is 4
    // wide; swapped, it runs from 10 to -10 and is dropped.
    for (std::size_t a = 0; a < data.walls.size(); ++a)
        for (std::size_t b = 0; b < data.walls.size(); ++b) {
            const BoxArea& l = data.walls[a];
            const BoxArea& r = data.walls[b];
            // Skips a wall paired with itself, walls running along z, and pairs whose centre lines
            // are more than 0.01 apart in z.
            if (a == b || l.size.x < l.size.z || r.size.x < r.size.z || std::fabs(l.center.z - r.center.z) > 0.01f) continue;
            const float from = l.center.x + l.size.x * 0.5f, to = r.center.x - r.size.x * 0.5f;
            if (!(to - from > 1 && to - from < 10)) continue;
            // The extra 0.1 makes the frame stand 0.05 proud of the thicker wall on both faces.
            const float height = std::min(l.size.y, r.size.y), depth = std::max(l.size.z, r.size.z) + 0.1f;
            auto model = std::make_shared<engine::VisualModel>();
            const Color frame{0.25f, 0.45f, 0.8f, 1};
            for (float x : {from + 0.12f, to - 0.12f}) model->Add(engine::VisualShape::Box, {0.24f, height * 0.85f, depth}, {x, height * 0.425f, 0}, frame);
            // Covers 0.82 to 1.0 of the height, overlapping the posts, which end at 0.85, so no
            // slit shows between them.
            model->Add(engine::VisualShape::Box, {to - from, height * 0.18f, depth}, {(from + to) * 0.5f, height * 0.91f, 0}, frame);
            model->Add(engine::VisualShape::Box, {(to - from) * 0.7f, height * 0.1f, depth + 0.04f}, {(from + to) * 0.5f, height * 0.91f, 0}, {1, 0.85f, 0.3f, 1});
            // Sliding glass leaves, open, against the wall on each side.
            for (float side : {-1.0f, 1.0f})
                model->Add(engine::VisualShape::Box, {(to - from) * 0.3f, height * 0.78f, 0.06f},
                           {side < 0 ? from + (to - from) * 0.05f : to - (to - from) * 0.05f, height * 0.4f, side * 0.0f - l.size.z * 0.5f - 0.06f}, models.glass);
            // The store's middle is at z 0, so inside is towards it: a wall at z -8 puts its mat
            // on the +z side. The 0.75 offset, less half the mat's 1.4 depth, leaves 0.05 between
            // frame and mat.
            const float inside = l.center.z < 0 ? 1.0f : -1.0f;
            model->Add(engine::VisualShape::RoundedBox, {(to - from) * 0.8f, 0.03f, 1.4f}, {(from + to) * 0.5f, 0.015f, inside * (depth * 0.5f + 0.75f)},
                       {0.55f, 0.2f, 0.2f, 1});
            engine::GameObject& o = scene.CreateObject("Entrance");
            // The boxes above already use world x, so the object is moved along z alone; setting x
            // here too would shift the entrance off its gap.
            o.GetTransform().SetPosition({0, 0, l.center.z});
            o.AddComponent<engine::Visual>(model).castsShadow = false;
        }
}

}  // namespace

void ReadFloor(const DataReader& root, StoreData& d) {
    const DataReader floor = root.Child("floor");
    FloorData& f = d.floor;
    f.size = floor.Vec3("size", {kMinFloorSide, 0.01f, kMinFloorSide}, {kMaxFloorSide, 5, kMaxFloorSide});
    for (const auto& w : floor.Items("walls", 0, kMaxBoxes)) f.walls.push_back(ReadBox(w));
    // Furniture is optional: without the key the list stays empty.
    if (floor.Has("furniture"))
        for (const auto& item : floor.Items("furniture", 0, kMaxBoxes)) f.furniture.push_back(ReadBox(item));
    f.color = floor.Colour("color");
    f.wallColor = floor.Colour("wallColor");
    f.furnitureColor = floor.Colour("furnitureColor");
    // The agents' radius keeps them this far from walls; the cell is the mesh's grain.
    f.navAgentRadius = floor.Number("navAgentRadius", 0.05f, 2);
    f.navCellSize = floor.Number("navCellSize", 0.05f, 1);
    // Rounded up on each side, as a partly covered cell still counts as a whole one.
    const double cells = std::ceil(double(f.size.x) / f.navCellSize) * std::ceil(double(f.size.z) / f.navCellSize);
    if (cells > kMaxNavCells) {
        char what[160];
        std::snprintf(what, sizeof what, "a %g x %g floor in cells of %g needs %.0f cells of the navigation mesh, at most %.0f",
                      double(f.size.x), double(f.size.z), double(f.navCellSize), cells, kMaxNavCells);
        floor.Fail("navCellSize", what);
    }
}

void BuildFloor(engine::Scene& scene, const FloorData& data, const ModelsData& models) {
    engine::GameObject& floor = scene.CreateObject("Floor");
    // Sinks the slab by half its thickness to bring its top to y 0: a 0.2 thick floor is centred
    // at -0.1. The tile model is raised by the same half, back to the surface.
    floor.GetTransform().SetPosition({0, -data.size.y * 0.5f, 0});
    auto& surface = floor.AddComponent<engine::NavSurface>();
    surface.SetSize(data.size);
    auto& tiles = floor.AddComponent<engine::Visual>(TiledFloorModel(data.size, models), Vector3{0, data.size.y * 0.5f, 0});
    tiles.castsShadow = false;
    tiles.color = data.color * Color{1.1f, 1.1f, 1.1f, 1};
    int i = 0;
    for (const auto& wall : data.walls) {
        GameObject& w = Solid(scene, "Wall " + std::to_string(i++), nullptr, wall.center, wall.size, data.wallColor);
        ShowModel(w, WallModel(wall.size, data.wallColor, true, models), 0);
    }
    BuildEntrances(scene, data, models);
    i = 0;
    for (const auto& f : data.furniture) Solid(scene, "Furniture " + std::to_string(i++), nullptr, f.center, f.size, data.furnitureColor);
}

}  // namespace content
