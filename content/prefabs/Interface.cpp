/*
 * Reads the joystick's limits and builds full-screen canvases and the joystick that lies on one.
 * BuildCanvas returns the transform that BuildJoystick takes as its parent, so the canvas comes
 * first.
 */
#include "content/prefabs/Interface.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace content {

void ReadInterface(const DataReader& root, StoreData& d) {
    const DataReader stick = root.Child("joystick");
    d.joystick.maxRadius = stick.Number("maxRadius", 10, 1000);
    d.joystick.deadZone = stick.Number("deadZone", 0, 0.9f);
}

engine::Transform& BuildCanvas(engine::Scene& scene, const std::string& name, int sortingOrder) {
    engine::GameObject& o = scene.CreateObject(name);
    auto& canvas = o.AddComponent<engine::Canvas>();
    canvas.SetSortingOrder(sortingOrder);
    canvas.SetReferenceResolution({1080, 1920});
    canvas.SetMatchWidthOrHeight(0.5f);
    auto& rect = o.AddComponent<engine::UiRect>();
    // Anchors at opposite corners with no extra size make the rect fill its parent at whatever
    // size that has.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    return o.GetTransform();
}

engine::Joystick& BuildJoystick(engine::Scene& scene, engine::Transform& canvas, const JoystickData& data) {
    engine::GameObject& o = scene.CreateObject("Joystick", &canvas);
    auto& rect = o.AddComponent<engine::UiRect>();
    // Stretched in the same way, so the stick's area covers the whole canvas rather than one
    // corner.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    auto& stick = o.AddComponent<engine::Joystick>();
    stick.SetMaxRadius(data.maxRadius);
    stick.SetDeadZone(data.deadZone);
    return stick;
}

}  // namespace content
