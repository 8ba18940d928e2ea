#include "content/prefabs/Floor.h"

#include <string>

#include "content/prefabs/Pieces.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavShapes.h"
#include "engine/ui/Visual.h"

namespace content {
namespace {

BoxArea ReadBox(const DataReader& r) {
    BoxArea b;
    b.center = r.Vec3("center");
    b.size = r.Vec3("size");
    if (b.size.x <= 0 || b.size.y <= 0 || b.size.z <= 0) r.Fail("size", "every side must be positive");
    return b;
}

}  // namespace

void ReadFloor(const DataReader& root, StoreData& d) {
    const DataReader floor = root.Child("floor");
    FloorData& f = d.floor;
    f.size = floor.Vec3("size");
    if (f.size.x < 4 || f.size.z < 4) floor.Fail("size", "the floor must be at least 4 x 4");
    for (const auto& w : floor.Items("walls")) f.walls.push_back(ReadBox(w));
    if (floor.Has("furniture"))
        for (const auto& item : floor.Items("furniture")) f.furniture.push_back(ReadBox(item));
    f.color = floor.Colour("color");
    f.wallColor = floor.Colour("wallColor");
    f.furnitureColor = floor.Colour("furnitureColor");
    // The agents' radius keeps them this far from walls; the cell is the mesh's grain.
    f.navAgentRadius = floor.Number("navAgentRadius", 0.05f, 2);
    f.navCellSize = floor.Number("navCellSize", 0.05f, 1);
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
