#pragma once
// Base of drawn user-interface elements (text, image): a tint colour and whether pointer
// presses stop at it. An enabled raycast-target graphic on an active object blocks the widgets
// drawn below it even when nothing on it handles the press (a panel's background).
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class Graphic : public Component {
public:
    Color GetColor() const { return color_; }
    // Plain setter, so a colour tween can drive it.
    void SetColor(Color color) { color_ = color; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

protected:
    Graphic() = default;

private:
    Color color_ = Color::White;
    bool raycastTarget_ = true;
};

}  // namespace engine
