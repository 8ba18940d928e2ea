#pragma once
// A purchasable spot on the floor. With the player standing in it and the balance at least the
// price, the price is taken 15 a frame; once paid the zone switches its store parts on, plays
// its effects and sound, and reports the goods holder on its own object. The opened state is
// kept under keys built from the switched objects' names and restored at the next start.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/jobs/Job.h"
#include "engine/ui/Text.h"

namespace Game {

class GoodsHolder;
class MoneyManager;

class ZoneActivation : public engine::Component {
public:
    static constexpr std::int32_t kPayStep = 15;
    static constexpr float kAudioSeconds = 1.0f;

    // Once, when the payment has finished; null when the zone's object has no holder.
    engine::Event<GoodsHolder*> Spawned;

    void Start() override;
    // Reads the saved opened state and, if open, switches the store parts on silently. Once; the
    // store's build calls it so that the navigation bake already sees what the save opened.
    void RestoreOpened();
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
    // A payment cut short gives back the promise of what it has not taken.
    void OnDisable() override;

    // Scene-authored.
    engine::Ref<MoneyManager> moneyManager;
    engine::Ref<engine::Text> priceText;
    std::int32_t areaPrice = 50;  // what is still to pay
    engine::Ref<engine::GameObject> interactableObject;
    engine::Ref<engine::GameObject> interactableObject2;
    engine::Ref<engine::GameObject> DeactiveObject;
    std::shared_ptr<const engine::Template> openEffectPrefab;  // may be empty: then no effects
    std::shared_ptr<const engine::Template> openEffectPrefabConfetti;
    engine::Ref<engine::GameObject> Audio;
    engine::Ref<engine::Transform> spawnPoint;

    // Built at the first run.
    std::string interactableObjectPrefsKey;
    std::string interactableObject2PrefsKey;
    std::string DeactivePrefsKey;

    bool isOpen = false;

private:
    engine::Job PayForArea();
    void UpdatePriceText();
    bool paying_ = false;
    bool restored_ = false;
    void PlayOpenEffects();
    void SaveOpened();
};

}  // namespace Game
