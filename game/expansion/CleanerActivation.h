#pragma once
// A purchasable spot, simpler than a zone: bought only at the moment the player walks in with
// enough money, paid 15 a frame, then one object goes on and one goes off. No effects, sound or
// event. The bought state is kept under the switched-off object's name and restored at start.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/jobs/Job.h"
#include "engine/ui/Text.h"

namespace Game {

class MoneyManager;

class CleanerActivation : public engine::Component {
public:
    static constexpr std::int32_t kPayStep = 15;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // A payment cut short gives back the promise of what it has not taken.
    void OnDisable() override;

    // Scene-authored.
    engine::Ref<MoneyManager> moneyManager;
    engine::Ref<engine::Text> priceText;
    std::int32_t areaPrice = 50;  // what is still to pay
    engine::Ref<engine::GameObject> interactableObject;  // on when paid
    engine::Ref<engine::GameObject> DeactiveObject;      // off when paid
    std::string interactableObjectZonePrefsKey;          // an extra key, empty unless set

    // Built at the first run.
    std::string interactableObjectPrefsKey;
    std::string DeactivePrefsKey;

    bool isOpen = false;

private:
    engine::Job PayForArea();
    void UpdatePriceText();
    bool paying_ = false;
    void SwitchObjects();
};

}  // namespace Game
