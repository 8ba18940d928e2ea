/*
 * Turns a component's local box into the world box a bake takes, and marks the scene's
 * NavigationWorld dirty when the shape changes.
 */
#include "engine/nav/NavShapes.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavigationWorld.h"

namespace engine {

void NavShape::SetCenter(const Vector3& localCenter) {
    center_ = localCenter;
    Changed();
}

void NavShape::SetSize(const Vector3& localSize) {
    size_ = localSize;
    Changed();
}

NavBox NavShape::WorldBox() const {
    const Transform& t = GetTransform();
    const Vector3 scale = t.LossyScale();
    NavBox box;
    box.center = t.TransformPoint(center_);
    // A mirrored scale would make a half extent negative: size 10 at scale -2 must give 10, not
    // -10.
    box.halfExtents = {std::fabs(size_.x * scale.x) * 0.5f, std::fabs(size_.y * scale.y) * 0.5f,
                       std::fabs(size_.z * scale.z) * 0.5f};
    box.yawDegrees = t.EulerAngles().y;
    return box;
}

void NavShape::OnEnable() { GetScene().Service<NavigationWorld>().MarkDirty(); }
void NavShape::OnDisable() { GetScene().Service<NavigationWorld>().MarkDirty(); }

void NavShape::Changed() {
    // A disabled shape is left out of the bake, and OnEnable marks the mesh dirty later.
    if (IsActiveAndEnabled()) GetScene().Service<NavigationWorld>().MarkDirty();
}

}  // namespace engine
