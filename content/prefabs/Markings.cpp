#include "content/prefabs/Markings.h"

#include "content/prefabs/Pieces.h"
#include "engine/ui/Visual.h"

namespace content {

using engine::Vector3;

void ReadMarkings(const DataReader& root, StoreData& d) {
    if (!root.Has("markings")) return;
    const DataReader m = root.Child("markings");
    MarkingsData& k = d.markings;
    if (m.Has("color")) k.color = m.Colour("color");
    if (m.Has("registerColor")) k.registerColor = m.Colour("registerColor");
    k.lineWidth = m.Number("lineWidth", 0.02f, 1, k.lineWidth);
}

engine::GameObject& PaintFloorMark(engine::Scene& scene, engine::GameObject& parent, engine::Vector2 size, engine::Color color,
                                   float fillAlpha, const Vector3& localCentre, float lineWidth) {
    // Above the 4 cm pads, thin enough to read as paint.
    engine::GameObject& mark = Child(scene, "FloorMark", parent, localCentre + Vector3{0, 0.05f, 0});
    auto paint = [&](const Vector3& at, const Vector3& extent, engine::Color c) {
        engine::GameObject& o = Child(scene, "Paint", mark, at);
        o.AddComponent<engine::Visual>(engine::VisualShape::Box, extent, c).castsShadow = false;
    };
    if (fillAlpha > 0) paint({}, {size.x, 0.01f, size.y}, {color.r, color.g, color.b, fillAlpha});
    const float hx = (size.x - lineWidth) * 0.5f, hz = (size.y - lineWidth) * 0.5f;
    for (const float side : {-1.0f, 1.0f}) {
        paint({side * hx, 0.005f, 0}, {lineWidth, 0.012f, size.y}, color);
        paint({0, 0.005f, side * hz}, {size.x - 2 * lineWidth, 0.012f, lineWidth}, color);
    }
    return mark;
}

}  // namespace content
