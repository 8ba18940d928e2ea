/*
 * Places the active children of an object in a row or column inside its UiRect's padding. The box
 * is registered with UiLayout while enabled. Rebuild walks the children in order, moving a running
 * offset along the main axis, and ends by storing the total size they take up.
 */
#include "engine/ui/LayoutBox.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRect.h"

namespace engine {

void LayoutBox::OnEnable() { GetScene().Service<UiLayout>().Add(*this); }
void LayoutBox::OnDisable() { GetScene().Service<UiLayout>().Remove(*this); }

void LayoutBox::Rebuild() {
    const UiRect* self = GetComponent<UiRect>();
    if (!self) throw InvalidOperationError("LayoutBox needs a UiRect");
    const Rect area = self->CanvasRect();
    const bool row = direction_ == LayoutDirection::Horizontal;
    const float align = crossAlign_ == LayoutAlign::Start ? 0.0f : crossAlign_ == LayoutAlign::Center ? 0.5f : 1.0f;
    const float crossSpace = row ? area.height - padding_.top - padding_.bottom : area.width - padding_.left - padding_.right;

    float along = row ? padding_.left : padding_.top;  // distance from the left or top edge
    float widest = 0;
    bool any = false;
    for (Transform* childTransform : GetTransform().Children()) {
        GameObject& child = childTransform->GetGameObject();
        if (!child.ActiveSelf()) continue;
        UiRect* r = child.GetComponent<UiRect>();
        if (!r) continue;
        // Read the size before the anchors change, so stretched children keep theirs.
        const Vector2 size = r->CanvasRect().Size();
        // Spacing goes only between placed children; skipped ones leave no gap.
        if (any) along += spacing_;
        any = true;
        // With 100 units across and a child of 40, the offset is 0, 30 or 60 for the three
        // alignments.
        const float cross = (crossSpace - (row ? size.y : size.x)) * align;
        const float left = row ? along : padding_.left + cross;
        const float top = row ? padding_.top + cross : along;
        const Vector2 pivot = r->Pivot();
        r->SetAnchors({0, 1}, {0, 1});
        r->SetSizeDelta(size);
        // Offsets run down from the top-left anchor while y points up, hence the minus. A 100x40
        // child with a centred pivot at left 10, top 20 gets (60, -40).
        r->SetAnchoredPosition({left + pivot.x * size.x, -top - (1 - pivot.y) * size.y});
        along += row ? size.x : size.y;
        widest = std::max(widest, row ? size.y : size.x);
    }
    // With no children placed, the content size is just the padding.
    along += row ? padding_.right : padding_.bottom;
    const float crossTotal = widest + (row ? padding_.top + padding_.bottom : padding_.left + padding_.right);
    contentSize_ = row ? Vector2{along, crossTotal} : Vector2{crossTotal, along};
}

}  // namespace engine
