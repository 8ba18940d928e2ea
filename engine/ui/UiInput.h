#pragma once
// Pointer input for the user interface of one scene (mouse or touches, told apart by id).
//
//   auto& input = scene.Service<engine::UiInput>();
//   input.PointerDown(0, {540, 300});
//   input.PointerUp(0, {540, 300});   // a click, if both land on the same button
//   scene.Step(dt);                   // handled at the Input stage, before the physics and frame ticks
//
// Calls are queued and handled in order once per frame (request, then update), so handlers run
// inside the frame loop. A press goes to the topmost element under it: canvases in sorting
// order, each drawn depth-first in sibling order, the last drawn on top. Elements take part
// while they have a UiRect, sit under an active canvas, are active in the hierarchy and carry an
// enabled raycast-target Graphic or an enabled pointer handler (Button, Toggle, Joystick). The
// press goes to the nearest handler on that element or above it; drags and the release of that
// pointer follow it, and a release over the same handler is a click.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class Component;
class GameObject;
class IPointerHandler;

class UiInput final : public SceneService {
public:
    explicit UiInput(Scene& scene);

    // Pointer ids are 0 or more: ArgumentError("pointerId") otherwise.
    void PointerDown(int pointerId, Vector2 screenPosition);
    void PointerMove(int pointerId, Vector2 screenPosition);
    void PointerUp(int pointerId, Vector2 screenPosition);

    // Handles everything queued so far (the Input stage calls it).
    void ProcessEvents();
    // The topmost element under a screen point, or nullptr; answered at once from current state.
    GameObject* HitTest(Vector2 screenPosition) const;
    bool IsPointerDown(int pointerId) const;
    // The handler that took a pointer's press, or nullptr.
    IPointerHandler* PressedHandler(int pointerId) const;

    void OnStage(FrameStage stage) override;

private:
    enum class Kind { Down, Move, Up };
    struct Pending {
        Kind kind;
        int pointerId;
        Vector2 position;
    };
    struct Press {
        int pointerId;
        Vector2 pressPosition;
        Ref<Component> handler;  // the component that is the handler; empty when none took it
    };

    void Queue(Kind kind, int pointerId, Vector2 position);
    void HandleDown(int pointerId, Vector2 position);
    void HandleMove(int pointerId, Vector2 position);
    void HandleUp(int pointerId, Vector2 position);
    Press* FindPress(int pointerId);
    const Press* FindPress(int pointerId) const;
    GameObject* TopmostIn(GameObject& object, const Rect& parentRect, const Rect& canvasRect, Vector2 position) const;
    static bool TakesPointer(const GameObject& object);
    static Component* HandlerFor(GameObject* hit);

    Scene& scene_;
    std::vector<Pending> queue_, drain_;
    std::vector<Press> presses_;
    mutable std::vector<Canvas*> canvases_;
};

}  // namespace engine
