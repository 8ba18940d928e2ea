/*
 * Tells touching items apart by tag, and spawns the matching text template at this object's
 * position. "Money" items are otherwise left alone, while "MoneyPrice" items are also destroyed by
 * a job.
 */
#include "game/money/MoneyAnimController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"

namespace Game {

namespace {
void Pop(engine::Component& at, const std::shared_ptr<const engine::Template>& prefab, const char* name) {
    if (!prefab) {
        at.ReportMissing(name);
        return;
    }
    prefab->Instantiate(at.GetScene(), at.GetTransform().Position(), engine::Quaternion::Identity);
}
}  // namespace

void MoneyAnimController::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Money")) {
        Pop(*this, moneyAnimPrefab, "moneyAnimPrefab");
    } else if (other.CompareTag("MoneyPrice")) {
        Pop(*this, moneyAnimPricePrefab, "moneyAnimPricePrefab");
        StartJob(DestroyPriceItem(engine::Ref<engine::GameObject>(&other.GetGameObject())));
    }
}

engine::Job MoneyAnimController::DestroyPriceItem(engine::Ref<engine::GameObject> item) {
    co_await engine::NextFrame{};
    // The reference is resolved only after the wait: if the item has been destroyed meanwhile,
    // there is nothing left to do.
    if (engine::GameObject* o = item.Get()) GetScene().Destroy(*o);
}

}  // namespace Game
