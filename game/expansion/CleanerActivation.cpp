/*
 * Sells one spot: the player's entry promises the full price, marks the keys and starts a job that
 * pays in steps and then switches the objects. isOpen is set before the first payment, while
 * paying_ covers only the time a promise is outstanding. areaPrice counts down as it is paid, so
 * the price text shows the remainder.
 */
#include "game/expansion/CleanerActivation.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/store/ProgressStore.h"
#include "game/expansion/ActiveKey.h"
#include "game/money/MoneyManager.h"

namespace Game {

void CleanerActivation::Start() {
    interactableObjectPrefsKey = ActiveKey(*this, interactableObject, "_active", "interactableObject");
    DeactivePrefsKey = ActiveKey(*this, DeactiveObject, "_active", "DeactiveObject");

    engine::ProgressStore& store = engine::ProgressStore::Default();
    // Kept for the record; only the switched-off object's key decides.
    if (!interactableObjectPrefsKey.empty()) (void)store.GetInt(interactableObjectPrefsKey, 0);
    if (!interactableObjectZonePrefsKey.empty()) (void)store.GetInt(interactableObjectZonePrefsKey, 0);
    // An unset object leaves the key empty, and the spot then starts closed.
    isOpen = !DeactivePrefsKey.empty() && store.GetInt(DeactivePrefsKey, 0) == 1;

    UpdatePriceText();
    if (MoneyManager* manager = moneyManager.Get()) manager->UpdateMoneyUI();
    if (isOpen) SwitchObjects();
}

void CleanerActivation::Update() {
    MoneyManager* manager = moneyManager.Get();
    if (!manager) return ReportMissing("moneyManager");
    manager->UpdateMoneyUI();
    manager->SaveMoney();
}

void CleanerActivation::OnTriggerEnter(engine::Collider& other) {
    // Only the moment of entry counts: a player who waits inside while the balance grows must
    // step out and in again.
    if (isOpen || !other.CompareTag("Player")) return;
    MoneyManager* manager = moneyManager.Get();
    // An amount equal to the price is enough: 50 buys a spot at 50.
    if (!manager || manager->Spendable() < areaPrice) return;
    // Set before the job starts, so walking out and in during payment cannot start a second one.
    isOpen = true;
    manager->Promise(areaPrice);
    paying_ = true;
    // No flush here: the balance save of the first step carries these keys too.
    engine::ProgressStore& store = engine::ProgressStore::Default();
    for (const std::string* key : {&interactableObjectPrefsKey, &interactableObjectZonePrefsKey, &DeactivePrefsKey})
        if (!key->empty()) store.SetInt(*key, 1);
    StartJob(PayForArea());
}

void CleanerActivation::OnDisable() {
    if (!paying_) return;
    paying_ = false;
    // areaPrice is only the unpaid rest by now: after two steps of 15 from 50, 20 is released.
    if (MoneyManager* manager = moneyManager.Get()) manager->Release(areaPrice);
}

engine::Job CleanerActivation::PayForArea() {
    while (areaPrice > 0) {
        MoneyManager* manager = moneyManager.Get();
        if (!manager) {
            ReportMissing("moneyManager");
            co_return;
        }
        // PayStep lowers areaPrice, which ends the loop; 50 at 15 a step takes four passes.
        manager->PayStep(areaPrice, kPayStep);
        UpdatePriceText();
        co_await engine::NextFrame{};
    }
    // Cleared before the switch, because switching off this component's own object can lead to
    // OnDisable, which must find no open promise.
    paying_ = false;
    SwitchObjects();
}

void CleanerActivation::SwitchObjects() {
    if (engine::GameObject* on = interactableObject.Get()) on->SetActive(true);
    if (engine::GameObject* off = DeactiveObject.Get()) off->SetActive(false);
}

void CleanerActivation::UpdatePriceText() {
    if (engine::Text* text = priceText.Get()) text->SetText("$" + std::to_string(areaPrice));
}

}  // namespace Game
