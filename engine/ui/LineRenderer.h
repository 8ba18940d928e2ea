#pragma once
// A polyline of two or more points with a width and a colour that may change from start to end.
// Points are world positions, or local to the object when useWorldSpace is off.
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

class LineRenderer : public Component {
public:
    std::size_t PositionCount() const { return positions_.size(); }
    // At least two: ArgumentError("count"). New points start at the origin.
    void SetPositionCount(std::size_t count);
    // ArgumentError("index") past the end.
    Vector3 GetPosition(std::size_t index) const;
    void SetPosition(std::size_t index, const Vector3& position);
    // Also sets the count; at least two points.
    void SetPositions(const std::vector<Vector3>& positions);
    const std::vector<Vector3>& Positions() const { return positions_; }
    // The point in world space whatever the flag says (what the window draws).
    Vector3 WorldPosition(std::size_t index) const;

    bool UseWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool on) { useWorldSpace_ = on; }

    float StartWidth() const { return startWidth_; }
    float EndWidth() const { return endWidth_; }
    // Never negative: ArgumentError("width").
    void SetWidth(float width) { SetWidths(width, width); }
    void SetWidths(float start, float end);

    Color StartColor() const { return startColor_; }
    Color EndColor() const { return endColor_; }
    void SetColor(Color color) { SetColors(color, color); }
    void SetColors(Color start, Color end) {
        startColor_ = start;
        endColor_ = end;
    }

private:
    std::vector<Vector3> positions_ = std::vector<Vector3>(2);
    bool useWorldSpace_ = true;
    float startWidth_ = 1;
    float endWidth_ = 1;
    Color startColor_ = Color::White;
    Color endColor_ = Color::White;
};

}  // namespace engine
