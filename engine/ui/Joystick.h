#pragma once
// On-screen "floating" joystick: its UiRect is the zone where it can be pressed (widgets drawn
// over it, such as buttons, take their presses first). It appears centred where a pointer
// goes down; dragging that pointer away from the centre steers.
//
//   auto& stick = zone.AddComponent<engine::Joystick>();
//   stick.SetMaxRadius(120);                 // canvas units for full deflection
//   engine::Vector2 d = stick.Direction();   // -1..1 each, zero while not held
//
// Deflection = offset / radius, its length clamped to 1; a length at or below the dead zone
// reads 0 (no rescaling above it). Keyboard axes are shaped the same way and count while no
// pointer holds the stick.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

enum class JoystickAxes { Both, Horizontal, Vertical };

class Joystick : public Component, public IPointerHandler {
public:
    // Zero while the component is disabled (keys too).
    Vector2 Direction() const;
    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }

    float DeadZone() const { return deadZone_; }
    // 0..1: ArgumentError("deadZone") otherwise.
    void SetDeadZone(float deadZone);
    float MaxRadius() const { return maxRadius_; }
    // Positive, canvas units: ArgumentError("radius") otherwise.
    void SetMaxRadius(float radius);
    JoystickAxes Axes() const { return axes_; }
    void SetAxes(JoystickAxes axes) { axes_ = axes; }

    // Desktop steering; each clamped to -1..1 first.
    void SetKeyboardAxes(float x, float y);

    bool IsHeld() const { return pointerId_ >= 0; }
    // For drawing, in screen pixels: the stick's centre (where it was pressed) and its handle.
    Vector2 Center() const { return center_; }
    Vector2 HandlePosition() const;

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDisable() override;

private:
    Vector2 Shape(Vector2 raw) const;
    float PixelRadius() const;
    void Release();

    float deadZone_ = 0;
    float maxRadius_ = 100;
    JoystickAxes axes_ = JoystickAxes::Both;
    int pointerId_ = -1;  // the pointer holding the stick; pointer ids are never negative
    Vector2 center_{};
    Vector2 pointerInput_{};
    Vector2 keyboardInput_{};
};

}  // namespace engine
