#pragma once
// A character the game moves by setting its transform (player, staff). After each physics step
// it stands outside every solid volume: it is pushed out sideways on the ground plane, so walking
// into a wall or a shelf stops at its face and sliding along it keeps working. The body is an
// upright cylinder; solids that do not overlap its height are ignored, as are colliders on the
// character's own object and its children.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

class PhysicsWorld;

class CharacterBody final : public Component {
public:
    float radius = 0.5f;
    float height = 2.0f;
    Vector3 center{0, 1, 0};  // local to the object

    void OnEnable() override;
    void OnDisable() override;

    // World centre on the ground plane and the scaled radius and vertical extent.
    void WorldCylinder(Vector3& worldCenter, float& worldRadius, float& bottom, float& top) const;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    // Where the last step found it clear of every solid, and the solids it was checked against.
    bool atRest_ = false;
    std::uint64_t restSolids_ = 0;
    Vector3 restCenter_{};
    float restRadius_ = 0, restBottom_ = 0, restTop_ = 0;
};

}  // namespace engine
