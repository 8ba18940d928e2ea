#pragma once
// Layout rectangle of a user-interface element, anchored to its parent so that a panel keeps
// its place on every screen shape:
//   the anchors mark fractions of the parent rect (anchorMin = anchorMax: a point, otherwise
//   the element stretches with the parent); sizeDelta is the size beyond the anchor span;
//   anchoredPosition is where the pivot sits, relative to the pivot's point in the anchor span.
// The parent rect is the UiRect of the parent object, or the canvas, or the screen in pixels
// when the element is under neither. A UiRect on a Canvas object is the whole canvas.
// Rotation and scale of the transform play no part in layout or hit testing.
//
//   auto& r = button.AddComponent<engine::UiRect>();
//   r.SetAnchors({1, 0}, {1, 0});          // bottom-right corner
//   r.SetPivot({1, 0});
//   r.SetSizeDelta({200, 80});
//   r.SetAnchoredPosition({-20, 20});      // 20 units in from the corner
//   engine::Rect pixels = r.ScreenRect();
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;

class UiRect : public Component {
public:
    Vector2 AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 position) { anchoredPosition_ = position; }
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 size) { sizeDelta_ = size; }
    Vector2 AnchorMin() const { return anchorMin_; }
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMin(Vector2 anchor) { anchorMin_ = anchor; }
    void SetAnchorMax(Vector2 anchor) { anchorMax_ = anchor; }
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 pivot) { pivot_ = pivot; }

    // This element's rect inside a given parent rect: the anchor arithmetic alone.
    Rect RectIn(const Rect& parent) const;
    // In the units of its canvas (pixels when there is none), origin bottom-left of the screen.
    Rect CanvasRect() const;
    // In screen pixels.
    Rect ScreenRect() const;
    // The canvas this element belongs to (on this object or above), or nullptr.
    Canvas* GetCanvas() const;
    // Pixels per layout unit: the canvas's scale factor, 1 without a canvas.
    float ScaleFactor() const;

private:
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100, 100};
    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
};

}  // namespace engine
