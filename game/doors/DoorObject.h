#pragma once
// A scripted door: the leaf turns to enterRotation (its world angle about the vertical axis)
// while the player or staff walk into the door's trigger volume, and back to exitRotation when
// one walks out, always the short way round. Shoppers and everything else leave it alone.
// Characters are not counted: one leaving closes the door even if another is still inside.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Game {

class DoorObject : public engine::Component {
public:
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Who opens the door.
    static bool Opens(const engine::Collider& other);

    // Scene-authored.
    engine::Ref<engine::Transform> objeToRotate;  // the leaf
    float dönmeHızı = 15;      // degrees a second
    float enterRotation = -90;  // open, degrees
    float exitRotation = 0;     // closed

    bool isRotating = false;
    float targetRotation = 0;

private:
    void TurnTo(float angle);
};

}  // namespace Game
