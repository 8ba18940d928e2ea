#include "content/prefabs/Floor.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "content/prefabs/Pieces.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavShapes.h"
#include "engine/ui/Visual.h"

namespace content {
namespace {

// The floor's sides and the cells of its navigation mesh: Recast's build time and memory follow
// the cell count.
constexpr float kMinFloorSide = 4, kMaxFloorSide = 100;
constexpr double kMaxNavCells = 1000000;
constexpr std::size_t kMaxBoxes = 64;

BoxArea ReadBox(const DataReader& r) {
    BoxArea b;
    b.center = r.Vec3("center", -kMaxCoordinate, kMaxCoordinate);
    b.size = r.Vec3("size", 0.01f, 2 * kMaxCoordinate);
    return b;
}

}  // namespace

void ReadFloor(const DataReader& root, StoreData& d) {
    const DataReader floor = root.Child("floor");
    FloorData& f = d.floor;
    f.size = floor.Vec3("size", {kMinFloorSide, 0.01f, kMinFloorSide}, {kMaxFloorSide, 5, kMaxFloorSide});
    for (const auto& w : floor.Items("walls", 0, kMaxBoxes)) f.walls.push_back(ReadBox(w));
    if (floor.Has("furniture"))
        for (const auto& item : floor.Items("furniture", 0, kMaxBoxes)) f.furniture.push_back(ReadBox(item));
    f.color = floor.Colour("color");
    f.wallColor = floor.Colour("wallColor");
    f.furnitureColor = floor.Colour("furnitureColor");
    // The agents' radius keeps them this far from walls; the cell is the mesh's grain.
    f.navAgentRadius = floor.Number("navAgentRadius", 0.05f, 2);
    f.navCellSize = floor.Number("navCellSize", 0.05f, 1);
    const double cells = std::ceil(double(f.size.x) / f.navCellSize) * std::ceil(double(f.size.z) / f.navCellSize);
    if (cells > kMaxNavCells) {
        char what[160];
        std::snprintf(what, sizeof what, "a %g x %g floor in cells of %g needs %.0f cells of the navigation mesh, at most %.0f",
                      double(f.size.x), double(f.size.z), double(f.navCellSize), cells, kMaxNavCells);
        floor.Fail("navCellSize", what);
    }
}

void BuildFloor(engine::Scene& scene, const FloorData& data) {
    engine::GameObject& floor = scene.CreateObject("Floor");
    floor.GetTransform().SetPosition({0, -data.size.y * 0.5f, 0});
    auto& surface = floor.AddComponent<engine::NavSurface>();
    surface.SetSize(data.size);
    floor.AddComponent<engine::Visual>(engine::VisualShape::Box, data.size, data.color).castsShadow = false;
    int i = 0;
    for (const auto& wall : data.walls) Solid(scene, "Wall " + std::to_string(i++), nullptr, wall.center, wall.size, data.wallColor);
    i = 0;
    for (const auto& f : data.furniture) Solid(scene, "Furniture " + std::to_string(i++), nullptr, f.center, f.size, data.furnitureColor);
}

}  // namespace content
