/*
 * Each update tests the balance against four amounts independently of one another, so a single
 * large gain can switch several objects on in the same frame. A flag per amount keeps an object
 * from being switched on again if something else hides it later.
 */
#include "game/guidance/GuideTutorial.h"

namespace Game {

namespace {
void SwitchOn(const engine::Ref<engine::GameObject>& object) {
    if (engine::GameObject* o = object.Get()) o->SetActive(true);
}
}  // namespace

void GuideTutorial::Update() {
    const MoneyManager* money = moneyManager.Get();
    if (!money) {
        ReportMissing("moneyManager");
        return;
    }
    const std::int32_t balance = money->moneyAmount;
    if (!hasActivatedObject2 && balance > price1) {
        SwitchOn(targetObject2);
        // Set even when the object reference is empty, so an object assigned afterwards is not
        // switched on; the other three flags work the same way.
        hasActivatedObject2 = true;
    }
    if (!hasActivatedObject && balance > price) {
        SwitchOn(targetObject);
        hasActivatedObject = true;
    }
    if (!hasActivatedObject1 && balance > price2) {
        SwitchOn(arrowUpgrade);
        SwitchOn(UpgradeArrow);
        hasActivatedObject1 = true;
    }
    if (!hasActivatedObject3 && balance > price3) {
        SwitchOn(HrArrow);
        hasActivatedObject3 = true;
    }
}

}  // namespace Game
