#include "engine/ui/Joystick.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace engine {

Vector2 Joystick::Direction() const {
    // A switched-off stick steers nothing, keys included: that is how play is held still.
    if (!IsEnabled()) return {};
    if (IsHeld()) return pointerInput_;
    return keyboardInput_;
}

void Joystick::SetDeadZone(float deadZone) {
    if (!(deadZone >= 0 && deadZone <= 1)) throw ArgumentError("deadZone");
    deadZone_ = deadZone;
}

void Joystick::SetMaxRadius(float radius) {
    if (!(radius > 0)) throw ArgumentError("radius");
    maxRadius_ = radius;
}

void Joystick::SetKeyboardAxes(float x, float y) {
    keyboardInput_ = Shape({Mathf::Clamp(x, -1.0f, 1.0f), Mathf::Clamp(y, -1.0f, 1.0f)});
}

Vector2 Joystick::Shape(Vector2 v) const {
    if (axes_ == JoystickAxes::Horizontal) v.y = 0;
    if (axes_ == JoystickAxes::Vertical) v.x = 0;
    const float length = v.Magnitude();
    if (length <= deadZone_) return {};
    return length > 1 ? v / length : v;
}

float Joystick::PixelRadius() const {
    // The radius is in canvas units so the stick keeps its size relative to the layout.
    if (const UiRect* r = GetComponent<UiRect>()) return maxRadius_ * r->ScaleFactor();
    const Canvas* c = GetGameObject().GetComponentInParent<Canvas>();
    return maxRadius_ * (c ? c->ScaleFactor() : 1.0f);
}

Vector2 Joystick::HandlePosition() const {
    return IsHeld() ? center_ + pointerInput_ * PixelRadius() : center_;
}

void Joystick::OnPointerDown(const PointerEvent& e) {
    if (IsHeld()) return;  // a second finger in the zone does not take the stick over
    pointerId_ = e.pointerId;
    center_ = e.position;
    pointerInput_ = {};
}

void Joystick::OnPointerDrag(const PointerEvent& e) {
    if (e.pointerId != pointerId_) return;
    pointerInput_ = Shape((e.position - center_) / PixelRadius());
}

void Joystick::OnPointerUp(const PointerEvent& e) {
    if (e.pointerId == pointerId_) Release();
}

void Joystick::OnDisable() { Release(); }

void Joystick::Release() {
    pointerId_ = -1;
    pointerInput_ = {};
}

}  // namespace engine
