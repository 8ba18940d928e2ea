#include "game/upgrades/HrManager.h"

#include <algorithm>

#include "engine/store/ProgressStore.h"
#include "game/money/MoneyManager.h"
#include "game/staff/StaffCharacter.h"
#include "game/tuning/VariableClass.h"

namespace Game {

namespace {
const PurchaseKeys kCapacityKeys{"ButtonClickCountHr", "SavedFillAmountHr", "ButtonPriceHr"};
const PurchaseKeys kSpeedKeys{"ButtonClickCount2Hr", "SavedFillAmount2Hr", "ButtonPriceSpeedHr"};
const PurchaseKeys kHireKeys{"ButtonClickCount3Hr", "SavedFillAmount3Hr", "ButtonPriceEmplooyeHr"};
}  // namespace

PurchaseLine HrManager::CapacityLine() {
    return {buttonClickCountHr, savedFillAmountHr, buttonPriceHr, kCapacityRaises, kUpgradeLevels, _fillingImageHr, _textHr, kCapacityKeys};
}
PurchaseLine HrManager::SpeedLine() {
    return {buttonClickCount2Hr, savedFillAmount2Hr, buttonPriceSpeedHr, kSpeedRaises, kUpgradeLevels, _fillingImage2Hr, _text2Hr, kSpeedKeys};
}
PurchaseLine HrManager::HireLine() {
    return {buttonClickCount3Hr, savedFillAmount3Hr, buttonPriceEmplooyeHr, kHireRaises, kHires, _fillingImage3Hr, _text3Hr, kHireKeys};
}

void HrManager::Start() {
    VariableClass::LoadValues();
    const engine::ProgressStore& store = engine::ProgressStore::Default();
    PurchaseLine lines[] = {CapacityLine(), SpeedLine(), HireLine()};
    for (PurchaseLine& line : lines) line.Load(store);
    // Only the hire line can start free.
    for (std::size_t i = 0; i < 3; ++i) lines[i].Show(i == 2);
    // The index is not stored, but the members hired before are switched on again at start, by
    // the store controller's records. The stored hire count is the receipt: a member whose record
    // a stop lost (between the charge and the controller's next write) was paid for all the same.
    const int first = std::max(currentStaffIndex, 0);
    for (int i = first; i < first + buttonClickCount3Hr && i < int(staffObjects.size()); ++i)
        if (engine::GameObject* member = staffObjects[std::size_t(i)].Get(); member && !member->ActiveSelf()) member->SetActive(true);
    SkipHiredMembers();
}

void HrManager::OnEnable() {
    if (engine::Button* b = _increaseCapacityButtonHr.Get()) b->onClick.Subscribe(this, &HrManager::StaffCapasity);
    if (engine::Button* b = _increaseSpeedButtonHr.Get()) b->onClick.Subscribe(this, &HrManager::IncreaseSpeed);
    if (engine::Button* b = _increaseMoneyButtonHr.Get()) b->onClick.Subscribe(this, &HrManager::IncreaseEmplooye);
}

void HrManager::OnDisable() {
    if (engine::Button* b = _increaseCapacityButtonHr.Get()) b->onClick.Unsubscribe(this, &HrManager::StaffCapasity);
    if (engine::Button* b = _increaseSpeedButtonHr.Get()) b->onClick.Unsubscribe(this, &HrManager::IncreaseSpeed);
    if (engine::Button* b = _increaseMoneyButtonHr.Get()) b->onClick.Unsubscribe(this, &HrManager::IncreaseEmplooye);
}

void HrManager::Update() {
    VariableClass::SaveValues();
    SaveState();
    const MoneyManager* manager = moneyManager.Get();
    if (!manager) {
        ReportMissing("moneyManager");
        return;
    }
    // Used-up lines keep the rule too; pressing them then does nothing.
    SetInteractable(_increaseCapacityButtonHr, manager->Spendable() >= buttonPriceHr);
    SetInteractable(_increaseSpeedButtonHr, manager->Spendable() >= buttonPriceSpeedHr);
    SetInteractable(_increaseMoneyButtonHr, manager->Spendable() >= buttonPriceEmplooyeHr);
}

template <class Apply>
void HrManager::Buy(PurchaseLine line, Apply apply) {
    MoneyManager* manager = moneyManager.Get();
    if (!manager) {
        ReportMissing("moneyManager");
        return;
    }
    if (line.UsedUp() || manager->Spendable() < line.price) return;
    if (!apply()) return;
    line.Complete(*manager);
    // Written now as well as every frame: the panel may close before its next frame tick.
    SaveState();
    engine::ProgressStore::Default().Flush();
}

void HrManager::StaffCapasity() {
    Buy(CapacityLine(), [] {
        VariableClass::capacityStaff += 1;
        VariableClass::SaveValues();
        return true;
    });
}

void HrManager::IncreaseSpeed() {
    Buy(SpeedLine(), [this] {
        StaffCharacter* staff = staffController.Get();
        if (!staff) {
            // Charging for a speed that cannot be raised would take the money for nothing.
            ReportMissing("staffController");
            return false;
        }
        staff->maxSpeed *= kSpeedFactor;
        staff->SaveSpeed();
        return true;
    });
}

void HrManager::IncreaseEmplooye() {
    Buy(HireLine(), [this] {
        SkipHiredMembers();
        if (currentStaffIndex < 0 || currentStaffIndex >= int(staffObjects.size())) return false;
        engine::GameObject* member = staffObjects[std::size_t(currentStaffIndex)].Get();
        if (!member) {
            ReportMissing("staffObjects");
            return false;
        }
        member->SetActive(true);
        ++currentStaffIndex;
        return true;
    });
}

void HrManager::SkipHiredMembers() {
    if (currentStaffIndex < 0) currentStaffIndex = 0;
    while (currentStaffIndex < int(staffObjects.size())) {
        const engine::GameObject* member = staffObjects[std::size_t(currentStaffIndex)].Get();
        if (!member || !member->ActiveSelf()) break;
        ++currentStaffIndex;
    }
}

void HrManager::SaveState() {
    engine::ProgressStore& store = engine::ProgressStore::Default();
    for (const PurchaseLine& line : {CapacityLine(), SpeedLine(), HireLine()}) line.Save(store);
}

}  // namespace Game
