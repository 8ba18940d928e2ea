#include "game/expansion/ZoneActivation.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/store/ProgressStore.h"
#include "game/expansion/ActiveKey.h"
#include "game/goods/GoodsHolder.h"
#include "game/money/MoneyManager.h"

namespace Game {

namespace {
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get()) o->SetActive(active);
}
}  // namespace

void ZoneActivation::Start() {
    RestoreOpened();
    UpdatePriceText();
    if (MoneyManager* manager = moneyManager.Get()) manager->UpdateMoneyUI();
}

void ZoneActivation::RestoreOpened() {
    if (restored_) return;
    restored_ = true;
    interactableObjectPrefsKey = ActiveKey(*this, interactableObject, "_active", "interactableObject");
    interactableObject2PrefsKey = ActiveKey(*this, interactableObject2, "_active2", "interactableObject2");
    DeactivePrefsKey = ActiveKey(*this, DeactiveObject, "_active", "DeactiveObject");

    engine::ProgressStore& store = engine::ProgressStore::Default();
    // The two object keys are kept for the record only; the switched-off object's key decides.
    if (!interactableObjectPrefsKey.empty()) (void)store.GetInt(interactableObjectPrefsKey, 0);
    if (!interactableObject2PrefsKey.empty()) (void)store.GetInt(interactableObject2PrefsKey, 0);
    isOpen = !DeactivePrefsKey.empty() && store.GetInt(DeactivePrefsKey, 0) == 1;

    // Restored silently: no effects, sound or Spawned.
    if (isOpen) {
        // An open zone never sells again; what stands on its square stays in its volume for good.
        SetWantsTriggerStay(false);
        SetActive(interactableObject, true);
        SetActive(interactableObject2, true);
        SetActive(DeactiveObject, false);
    }
}

void ZoneActivation::Update() {
    MoneyManager* manager = moneyManager.Get();
    if (!manager) {
        ReportMissing("moneyManager");
        return;
    }
    manager->UpdateMoneyUI();
    manager->SaveMoney();
}

void ZoneActivation::OnTriggerStay(engine::Collider& other) {
    if (isOpen || !other.CompareTag("Player")) return;
    MoneyManager* manager = moneyManager.Get();
    if (!manager || manager->Spendable() < areaPrice) return;
    isOpen = true;
    SetWantsTriggerStay(false);
    manager->Promise(areaPrice);
    paying_ = true;
    // Written before the first charge, so the flush of that charge stores the zone as open too.
    SaveOpened();
    StartJob(PayForArea());
}

void ZoneActivation::SaveOpened() {
    engine::ProgressStore& store = engine::ProgressStore::Default();
    for (const std::string* key : {&interactableObjectPrefsKey, &interactableObject2PrefsKey, &DeactivePrefsKey})
        if (!key->empty()) store.SetInt(*key, 1);
}

void ZoneActivation::OnDisable() {
    if (!paying_) return;
    paying_ = false;
    if (MoneyManager* manager = moneyManager.Get()) manager->Release(areaPrice);
}

engine::Job ZoneActivation::PayForArea() {
    while (areaPrice > 0) {
        MoneyManager* manager = moneyManager.Get();
        if (!manager) {
            ReportMissing("moneyManager");
            co_return;
        }
        manager->PayStep(areaPrice, kPayStep);
        UpdatePriceText();
        co_await engine::NextFrame{};
    }
    paying_ = false;

    Spawned.Raise(GetComponent<GoodsHolder>());

    SetActive(interactableObject, true);
    PlayOpenEffects();
    SetActive(interactableObject2, true);
    SetActive(DeactiveObject, false);
    if (engine::GameObject* audio = Audio.Get()) {
        audio->SetActive(true);
        // Timed by a repeating call rather than a job wait: the switched-off object is often the
        // zone itself, and its jobs stop with it.
        engine::Ref<engine::GameObject> sound(audio);
        InvokeRepeating(
            [sound] {
                if (engine::GameObject* a = sound.Get()) a->SetActive(false);
            },
            kAudioSeconds, 0);
    } else {
        ReportMissing("Audio");
    }
}

void ZoneActivation::PlayOpenEffects() {
    if (!openEffectPrefab) return;
    engine::Vector3 at = GetTransform().Position();
    if (const engine::Transform* point = spawnPoint.Get())
        at = point->Position();
    else
        ReportMissing("spawnPoint");
    openEffectPrefab->Instantiate(GetScene(), at, engine::Quaternion::Identity);
    if (openEffectPrefabConfetti) openEffectPrefabConfetti->Instantiate(GetScene(), at, engine::Quaternion::Identity);
}

void ZoneActivation::UpdatePriceText() {
    if (engine::Text* text = priceText.Get()) text->SetText("$" + std::to_string(areaPrice));
}

}  // namespace Game
