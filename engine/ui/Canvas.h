#pragma once
// Root of a user-interface tree, drawn over the whole screen (screen-space overlay).
//
// Layout works in canvas units; one canvas unit is ScaleFactor() pixels. With a reference
// resolution the factor follows the screen, blending width and height logarithmically, so a
// layout made at the reference size keeps its proportions on wider and taller phones; without
// one it is the constant scale factor.
// Canvases with a higher sorting order draw over lower ones; equal orders draw in scene order.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas : public Component {
public:
    float ScaleFactor() const;
    // Positive: ArgumentError("scaleFactor").
    void SetScaleFactor(float scale);
    Vector2 ReferenceResolution() const { return referenceResolution_; }
    // Both positive to scale with the screen; (0, 0) returns to the constant factor.
    // ArgumentError("referenceResolution") for anything else.
    void SetReferenceResolution(Vector2 resolution);
    // 0 matches the width, 1 the height; clamped.
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match) { match_ = Mathf::Clamp01(match); }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // The whole screen in canvas units, origin bottom-left.
    Rect CanvasRect() const;
    Vector2 ScreenSize() const;

private:
    float scaleFactor_ = 1;
    Vector2 referenceResolution_{};
    float match_ = 0;
    int sortingOrder_ = 0;
};

}  // namespace engine
