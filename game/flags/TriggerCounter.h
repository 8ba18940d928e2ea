#pragma once
// Flags earned by the player walking into a volume a number of times. Counted from zero at every
// start of the game and never stored; once earned they stay true for the run.
#include "engine/core/Component.h"

namespace Game {

class TriggerCounter : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;

    int requiredCollisions;  // scene-editable; each kind has its own default
    int collisionCount = 0;
    bool IsResearched = false;

protected:
    explicit TriggerCounter(int required) : requiredCollisions(required) {}
};

class ColliderBool final : public TriggerCounter {
public:
    ColliderBool() : TriggerCounter(4) {}
};

class ColliderCashierBool final : public TriggerCounter {
public:
    ColliderCashierBool() : TriggerCounter(2) {}
};

class ColliderHrBool final : public TriggerCounter {
public:
    ColliderHrBool() : TriggerCounter(4) {}
};

}  // namespace Game
