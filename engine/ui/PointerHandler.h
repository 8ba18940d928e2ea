#pragma once
// What UiInput tells the widget a pointer pressed on. A component implements the calls it needs.
#include "engine/math/Vector2.h"

namespace engine {

struct PointerEvent {
    int pointerId = 0;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 pressPosition;  // where this pointer went down
};

class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    // Only the handler that took the press hears the drag and the release of that pointer.
    virtual void OnPointerDown(const PointerEvent& /*e*/) {}
    virtual void OnPointerDrag(const PointerEvent& /*e*/) {}
    virtual void OnPointerUp(const PointerEvent& /*e*/) {}
    // After OnPointerUp, when the release lands on the same handler that took the press.
    virtual void OnPointerClick(const PointerEvent& /*e*/) {}
};

}  // namespace engine
