#pragma once
// Arrows that lead through a chain of targets in order, turning at a steady rate towards the
// current one. When the chain's end index is reached the arrow closes and `arrow` is switched off.
//
//   ArrowMouse  moves on as soon as it comes within closeDistance; ends after 3 targets.
//   ArrowKey    hides within closeDistance and moves on only once the balance is at least
//               `price` (the player must afford the next step); ends after 2 targets.
//
// A chain with fewer targets than its end index ends after its last target.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/money/MoneyManager.h"

namespace Game {

class ArrowChain : public engine::Component {
public:
    void Update() override;

    void CloseObject();  // isClosed, scale 0
    void OpenObject();   // not closed, scale 1

    // Scene-authored.
    std::vector<engine::Ref<engine::Transform>> targets;
    float rotationSpeed = 360;  // the turn is rotationSpeed x 5 degrees a second
    float closeDistance = 1;
    engine::Ref<engine::GameObject> arrow;  // switched off at the end

    bool isClosed = false;
    int currentTargetIndex = 0;

    // Where the chain ends for this many targets.
    int EndIndex() const;

protected:
    ArrowChain(int endIndex, bool waitsForMoney) : endIndex_(endIndex), waitsForMoney_(waitsForMoney) {}
    // ArrowKey's balance test; ArrowMouse moves on at once.
    virtual bool MayMoveOn() { return true; }

private:
    int endIndex_;
    bool waitsForMoney_;
};

class ArrowMouse final : public ArrowChain {
public:
    ArrowMouse() : ArrowChain(3, false) {}
};

class ArrowKey final : public ArrowChain {
public:
    ArrowKey() : ArrowChain(2, true) {}

    engine::Ref<MoneyManager> moneyManager;
    std::int32_t price = 0;

protected:
    bool MayMoveOn() override;
};

}  // namespace Game
