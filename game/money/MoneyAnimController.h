#pragma once
// On the player: pops a floating "$value" text where the player stands for every money item
// that touches the player's volume.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/jobs/Job.h"

namespace Game {

class MoneyAnimController : public engine::Component {
public:
    // The player's side hears a touch first: the item's pickup gives the item back at once, and
    // the text would never see it.
    MoneyAnimController() { SetExecutionOrder(-1); }

    void OnTriggerEnter(engine::Collider& other) override;
    // A "MoneyPrice" item goes a frame later: destroyed at once, it would leave the physics
    // step before its own pickup had credited it.
    engine::Job DestroyPriceItem(engine::Ref<engine::GameObject> item);

    // Scene-authored floating-text templates for "Money" and "MoneyPrice" items.
    std::shared_ptr<const engine::Template> moneyAnimPrefab;
    std::shared_ptr<const engine::Template> moneyAnimPricePrefab;
};

}  // namespace Game
