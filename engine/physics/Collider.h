#pragma once
// Volumes on scene objects. A trigger reports enter, stay and exit to the components of both
// objects; a solid (non-trigger) volume also blocks character bodies. The shape follows the
// object's world position, rotation and lossy scale, read again at the physics step after any
// of them changed.
//
//   auto& zone = shelf.AddComponent<engine::BoxCollider>();
//   zone.size = {2, 1, 1};
//   zone.isTrigger = true;
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Shapes.h"

namespace engine {

class PhysicsWorld;

class Collider : public Component {
public:
    bool isTrigger = false;
    Vector3 center{};  // local to the object

    // The shape now, from the object's current transform.
    virtual WorldShape ComputeWorldShape() const = 0;
    Aabb Bounds() const { return ComputeWorldShape().Bounds(); }
    int Layer() const;
    // Known to the scene's physics world (enabled on an active object).
    bool IsRegistered() const { return seq_ != 0; }
    // The fields above (and a subclass's) are read when the collider joins the world and when
    // its transform changes; after changing them on a collider in the world, call this so that
    // the next step reads them.
    void MarkChanged();

    // Joining and leaving the world is tied to enabled-and-active; subclasses cannot opt out.
    void OnEnable() final;
    void OnDisable() final;

protected:
    Collider() = default;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    std::uint32_t seq_ = 0;   // registration sequence, new on every registration
    std::uint32_t slot_ = 0;  // place in the world's list
    std::uint32_t watch_ = 0;  // the world's record of its transform
};

class BoxCollider final : public Collider {
public:
    Vector3 size{1, 1, 1};
    WorldShape ComputeWorldShape() const override;
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
    // The radius scales with the largest scale axis, so that a stretched object stays inside its
    // sphere (a sphere cannot stretch).
    WorldShape ComputeWorldShape() const override;
};

enum class Axis { X, Y, Z };

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    Axis direction = Axis::Y;
    WorldShape ComputeWorldShape() const override;
};

}  // namespace engine
