#pragma once
// Lines up the active children of a UiRect in a row or a column, in sibling order.
// Children keep their own size; the box takes over their anchors (top-left point) and anchored
// positions. The box lays out before every render (UiLayout), or at once with Rebuild().
//
//   auto& box = panel.AddComponent<engine::LayoutBox>(engine::LayoutDirection::Vertical);
//   box.SetSpacing(10);
//   box.SetPadding({20, 20, 20, 20});
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine {

enum class LayoutDirection { Horizontal, Vertical };
// Across the line: Start is the top of a row or the left of a column.
enum class LayoutAlign { Start, Center, End };

struct Padding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

class LayoutBox : public Component {
public:
    explicit LayoutBox(LayoutDirection direction = LayoutDirection::Vertical) : direction_(direction) {}

    LayoutDirection Direction() const { return direction_; }
    void SetDirection(LayoutDirection direction) { direction_ = direction; }
    float Spacing() const { return spacing_; }
    void SetSpacing(float spacing) { spacing_ = spacing; }
    const Padding& GetPadding() const { return padding_; }
    void SetPadding(const Padding& padding) { padding_ = padding; }
    LayoutAlign CrossAlign() const { return crossAlign_; }
    void SetCrossAlign(LayoutAlign align) { crossAlign_ = align; }

    // Positions the children now. Needs a UiRect on the same object (InvalidOperationError).
    void Rebuild();
    // Extent of the laid-out children plus padding, from the last rebuild.
    Vector2 ContentSize() const { return contentSize_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    LayoutDirection direction_;
    float spacing_ = 0;
    Padding padding_;
    LayoutAlign crossAlign_ = LayoutAlign::Start;
    Vector2 contentSize_{};
};

}  // namespace engine
