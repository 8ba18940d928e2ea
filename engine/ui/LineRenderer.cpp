/*
 * Keeps the points and widths of a polyline usable. The setters here check their input before they
 * write, so a refused call leaves the line as it was, and a count below two is turned away.
 */
#include "engine/ui/LineRenderer.h"

#include "engine/core/Errors.h"
#include "engine/core/Transform.h"

namespace engine {

void LineRenderer::SetPositionCount(std::size_t count) {
    if (count < 2) throw ArgumentError("count");
    positions_.resize(count);
}

Vector3 LineRenderer::GetPosition(std::size_t index) const {
    if (index >= positions_.size()) throw ArgumentError("index");
    return positions_[index];
}

void LineRenderer::SetPosition(std::size_t index, const Vector3& position) {
    if (index >= positions_.size()) throw ArgumentError("index");
    positions_[index] = position;
}

void LineRenderer::SetPositions(const std::vector<Vector3>& positions) {
    if (positions.size() < 2) throw ArgumentError("positions");
    positions_ = positions;
}

Vector3 LineRenderer::WorldPosition(std::size_t index) const {
    const Vector3 p = GetPosition(index);
    return useWorldSpace_ ? p : GetTransform().TransformPoint(p);
}

void LineRenderer::SetWidths(float start, float end) {
    // Negated comparisons refuse NaN as well; a plain width < 0 would let it through.
    if (!(start >= 0) || !(end >= 0)) throw ArgumentError("width");
    startWidth_ = start;
    endWidth_ = end;
}

}  // namespace engine
