/*
 * Queues pointer events and, in the input stage of the frame, turns them into calls on widgets. A
 * press runs a hit test, finds the handler at or above the hit object and records it in presses_;
 * moves and the release then go to that recorded handler, wherever the pointer is. The hit test
 * takes the canvases from front to back and walks each tree against its drawing order. Handlers
 * may change the scene or queue input during a call, so the queue is swapped out first and the
 * handler is looked up again before a click.
 */
#include "engine/ui/UiInput.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {
IPointerHandler* AsHandler(Component* c) { return c ? dynamic_cast<IPointerHandler*>(c) : nullptr; }

// A handler that throws ends its own call only, as everywhere in the frame loop.
template <class F>
void Guarded(Component& c, const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error(c.Name() + "." + what + ": " + e.what());
    }
}
}  // namespace

UiInput::UiInput(Scene& scene) : scene_(scene) { scene.AddStageHandler(FrameStage::Input, *this); }

void UiInput::Queue(Kind kind, int pointerId, Vector2 position) {
    if (pointerId < 0) throw ArgumentError("pointerId");
    queue_.push_back({kind, pointerId, position});
}

void UiInput::PointerDown(int pointerId, Vector2 p) { Queue(Kind::Down, pointerId, p); }
void UiInput::PointerMove(int pointerId, Vector2 p) { Queue(Kind::Move, pointerId, p); }
void UiInput::PointerUp(int pointerId, Vector2 p) { Queue(Kind::Up, pointerId, p); }

void UiInput::OnStage(FrameStage stage) {
    if (stage == FrameStage::Input) ProcessEvents();
}

void UiInput::ProcessEvents() {
    // Handlers may queue more input; that waits for the next pass.
    drain_.clear();
    // drain_ has to be empty before this, as the swap makes it the new queue.
    drain_.swap(queue_);
    for (const Pending& e : drain_) {
        switch (e.kind) {
            case Kind::Down: HandleDown(e.pointerId, e.position); break;
            case Kind::Move: HandleMove(e.pointerId, e.position); break;
            case Kind::Up: HandleUp(e.pointerId, e.position); break;
        }
    }
    drain_.clear();
}

UiInput::Press* UiInput::FindPress(int pointerId) {
    for (Press& p : presses_)
        if (p.pointerId == pointerId) return &p;
    return nullptr;
}

const UiInput::Press* UiInput::FindPress(int pointerId) const {
    return const_cast<UiInput*>(this)->FindPress(pointerId);
}

bool UiInput::IsPointerDown(int pointerId) const { return FindPress(pointerId) != nullptr; }

IPointerHandler* UiInput::PressedHandler(int pointerId) const {
    const Press* p = FindPress(pointerId);
    return p ? AsHandler(p->handler.Get()) : nullptr;
}

void UiInput::HandleDown(int pointerId, Vector2 position) {
    // Keeps the first press, whose handler still waits for its release.
    if (FindPress(pointerId)) {
        Log::Warning("UiInput: pointer " + std::to_string(pointerId) + " pressed twice without a release");
        return;
    }
    Component* handler = HandlerFor(HitTest(position));
    // Recorded even without a handler, so IsPointerDown also holds for a press on empty space. It
    // goes in before the call, so the handler already finds its pointer down.
    presses_.push_back({pointerId, position, Ref<Component>(handler)});
    if (handler) {
        const PointerEvent e{pointerId, position, position};
        Guarded(*handler, "OnPointerDown", [&] { AsHandler(handler)->OnPointerDown(e); });
    }
}

void UiInput::HandleMove(int pointerId, Vector2 position) {
    const Press* press = FindPress(pointerId);
    if (!press) return;  // hovering: nothing listens to it
    Component* handler = press->handler.Get();
    if (!handler || !handler->IsActiveAndEnabled()) return;
    const PointerEvent e{pointerId, position, press->pressPosition};
    Guarded(*handler, "OnPointerDrag", [&] { AsHandler(handler)->OnPointerDrag(e); });
}

void UiInput::HandleUp(int pointerId, Vector2 position) {
    Press* press = FindPress(pointerId);
    if (!press) return;
    // Copied out because the erase below invalidates press.
    const Ref<Component> pressed = press->handler;
    const PointerEvent e{pointerId, position, press->pressPosition};
    // The press ends before any callback, and also when the handler is gone, so the pointer can be
    // pressed again.
    presses_.erase(presses_.begin() + (press - presses_.data()));
    Component* handler = pressed.Get();
    if (!handler || !handler->IsActiveAndEnabled()) return;
    Guarded(*handler, "OnPointerUp", [&] { AsHandler(handler)->OnPointerUp(e); });
    // The up call may have hidden or destroyed things; look again.
    handler = pressed.Get();
    // Compares handlers, not hit objects: a press on a button's label and a release on its
    // background both lead up to the button and make a click.
    if (handler && HandlerFor(HitTest(position)) == handler)
        Guarded(*handler, "OnPointerClick", [&] { AsHandler(handler)->OnPointerClick(e); });
}

// Hit testing ----------------------------------------------------------------------------------

GameObject* UiInput::HitTest(Vector2 position) const {
    canvases_.clear();
    scene_.FindObjectsOfType<Canvas>(canvases_);
    // Nested canvases are drawn as part of the tree they sit in.
    std::erase_if(canvases_, [](Canvas* c) {
        const Transform* parent = c->GetTransform().Parent();
        return !c->IsActiveAndEnabled() || (parent && parent->GetGameObject().GetComponentInParent<Canvas>());
    });
    // Walked in reverse below, so the highest order is tried first and, because the sort is
    // stable, the one found last among equals.
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
    for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
        const Canvas& c = **it;
        const Rect whole = c.CanvasRect();
        // Hit in canvas units: one division here instead of scaling every rect.
        if (GameObject* hit = TopmostIn(c.GetGameObject(), whole, whole, position / c.ScaleFactor())) return hit;
    }
    return nullptr;
}

GameObject* UiInput::TopmostIn(GameObject& object, const Rect& parentRect, const Rect& canvasRect, Vector2 position) const {
    // Rects are worked out top-down on the way (the same rules as UiRect::CanvasRect), so each
    // element costs one anchor computation. A plain object in between passes the canvas on.
    const UiRect* rect = object.GetComponent<UiRect>();
    const bool isCanvas = object.GetComponent<Canvas>() != nullptr;
    // A canvas, even a nested one, covers the whole canvas area and ignores the placement of a
    // UiRect beside it.
    const Rect own = isCanvas ? canvasRect : rect ? rect->RectIn(parentRect) : canvasRect;
    // Reverse of the drawing order: later siblings, and children over their parent.
    const auto& children = object.GetTransform().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        GameObject& child = (*it)->GetGameObject();
        if (!child.ActiveInHierarchy()) continue;
        // Children are searched even when the position is outside this object's own rect, since
        // they may stick out of it.
        if (GameObject* hit = TopmostIn(child, own, canvasRect, position)) return hit;
    }
    // An object that does not take the pointer lets it fall through to whatever is drawn behind
    // it.
    return rect && own.Contains(position) && TakesPointer(object) ? &object : nullptr;
}

bool UiInput::TakesPointer(const GameObject& object) {
    const UiRect* rect = object.GetComponent<UiRect>();
    if (!rect || !rect->IsActiveAndEnabled()) return false;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& c = object.ComponentAt(i);
        if (!c.IsActiveAndEnabled()) continue;
        // For a graphic the raycast flag alone decides, even if its class is a handler too; any
        // other enabled handler makes the object solid without a graphic.
        if (auto* g = dynamic_cast<Graphic*>(&c)) {
            if (g->RaycastTarget()) return true;
        } else if (AsHandler(&c)) {
            return true;
        }
    }
    return false;
}

Component* UiInput::HandlerFor(GameObject* hit) {
    // The hit may be a mere picture, so the search climbs from it to the nearest object with an
    // enabled handler; within one object the first such component wins. If there is none the
    // result is null, and nothing behind the hit is tried.
    for (const Transform* t = hit ? &hit->GetTransform() : nullptr; t; t = t->Parent()) {
        const GameObject& o = t->GetGameObject();
        for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
            Component& c = o.ComponentAt(i);
            if (c.IsActiveAndEnabled() && AsHandler(&c)) return &c;
        }
    }
    return nullptr;
}

}  // namespace engine
