/*
 * Turns anchors, pivot and size into a rectangle by working down from the nearest base: CanvasRect
 * asks the parent for its own rect first, recursing up until a Canvas or the screen supplies one,
 * and RectIn then places the child inside it. Nothing is cached, so a query costs one step per
 * nested UiRect and reflects the current fields.
 */
#include "engine/ui/UiRect.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"

namespace engine {

Rect UiRect::RectIn(const Rect& parent) const {
    const float spanMinX = parent.x + anchorMin_.x * parent.width;
    const float spanMaxX = parent.x + anchorMax_.x * parent.width;
    const float spanMinY = parent.y + anchorMin_.y * parent.height;
    const float spanMaxY = parent.y + anchorMax_.y * parent.height;
    // With parent {0, 0, 1000, 600}, both anchors and the pivot at (1, 0), size 200 x 80 and
    // position (-20, 20), the span is the point (1000, 0), the pivot lands on (980, 20) and the
    // result is {780, 20, 200, 80}.
    const float width = spanMaxX - spanMinX + sizeDelta_.x;
    const float height = spanMaxY - spanMinY + sizeDelta_.y;
    const float pivotX = Mathf::LerpUnclamped(spanMinX, spanMaxX, pivot_.x) + anchoredPosition_.x;
    const float pivotY = Mathf::LerpUnclamped(spanMinY, spanMaxY, pivot_.y) + anchoredPosition_.y;
    return {pivotX - pivot_.x * width, pivotY - pivot_.y * height, width, height};
}

Rect UiRect::CanvasRect() const {
    if (const Canvas* own = GetComponent<Canvas>()) return own->CanvasRect();
    const Transform* parent = GetTransform().Parent();
    if (parent) {
        const GameObject& p = parent->GetGameObject();
        if (const UiRect* r = p.GetComponent<UiRect>()) return RectIn(r->CanvasRect());
        if (const Canvas* c = p.GetComponent<Canvas>()) return RectIn(c->CanvasRect());
    }
    // A plain object in between: fall back to the whole canvas, or the screen without one.
    if (const Canvas* c = GetCanvas()) return RectIn(c->CanvasRect());
    const Screen& screen = GetScene().Service<Screen>();
    return RectIn({0, 0, float(screen.Width()), float(screen.Height())});
}

Canvas* UiRect::GetCanvas() const { return GetGameObject().GetComponentInParent<Canvas>(); }

float UiRect::ScaleFactor() const {
    const Canvas* canvas = GetCanvas();
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

Rect UiRect::ScreenRect() const { return CanvasRect().Scaled(ScaleFactor()); }

}  // namespace engine
