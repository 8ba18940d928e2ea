#pragma once
// Pose changes of a goods as holders take it: a short swell and an upright turn when it lands
// on a carry stack, the shelf's display rotation and scale when it goes onto a shelf. The
// flight itself is the holder's move; this only animates rotation and scale alongside it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Game {

class Goods;

class ItemAnimations : public engine::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnAddedToInventory(float duration);
    void OnAddedToShelf(float duration);

    // Authored per product template.
    engine::Vector3 _targetShelfRotation{};  // world Euler angles, degrees
    engine::Vector3 _targetInventoryScale{1, 1, 1};
    engine::Vector3 _targetShelfScale{1, 1, 1};

private:
    engine::Ref<Goods> _item;
    engine::Vector3 _startScale{1, 1, 1};
};

}  // namespace Game
