#pragma once
// Scene components that give the navigation mesh its shape. A box on the object's transform
// (local center and size, scaled, turned by the object's yaw): NavSurface is walkable on its top
// face, NavObstacle cuts its footprint out. Switching one on or off, or resizing it, asks for a
// rebuild; moving its object does not (call NavigationWorld::MarkDirty after moving one).
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/nav/NavTypes.h"

namespace engine {

class NavShape : public Component {
public:
    Vector3 Center() const { return center_; }
    void SetCenter(const Vector3& localCenter);
    Vector3 Size() const { return size_; }
    void SetSize(const Vector3& localSize);
    NavBox WorldBox() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    explicit NavShape(Vector3 size) : size_(size) {}

private:
    void Changed();
    Vector3 center_;
    Vector3 size_;
};

class NavSurface final : public NavShape {
public:
    NavSurface() : NavShape({10, 0, 10}) {}
};

class NavObstacle final : public NavShape {
public:
    NavObstacle() : NavShape({1, 1, 1}) {}
};

}  // namespace engine
