#include "game/upgrades/UpgradeManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"
#include "game/money/MoneyManager.h"
#include "game/tuning/MovementOptions.h"
#include "game/tuning/VariableClass.h"

namespace Game {

namespace {
constexpr const char* kCountKeys[] = {"ButtonClickCount", "ButtonClickCount2", "ButtonClickCount3"};
constexpr const char* kFillKeys[] = {"SavedFillAmount", "SavedFillAmount2", "SavedFillAmount3"};
constexpr const char* kPriceKeys[] = {"ButtonPrice", "ButtonPriceSpeed", "ButtonPriceMoney"};

std::string PriceLabel(std::int32_t price) { return "$" + std::to_string(price); }

void SetLabel(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.Get()) t->SetText(std::move(text));
}

void SetInteractable(const engine::Ref<engine::Button>& button, bool on) {
    if (engine::Button* b = button.Get()) b->SetInteractable(on);
}
}  // namespace

UpgradeManager::Line UpgradeManager::CapacityLine() {
    return {buttonClickCount, savedFillAmount, buttonPrice, kCapacityRaises, _fillingImage, _text, "Kapasite zaten maksimum!"};
}
UpgradeManager::Line UpgradeManager::SpeedLine() {
    return {buttonClickCount2, savedFillAmount2, buttonPriceSpeed, kSpeedRaises, _fillingImage2, _text2, "Hız zaten maksimum!"};
}
UpgradeManager::Line UpgradeManager::MoneyLine() {
    return {buttonClickCount3, savedFillAmount3, buttonPriceMoney, kMoneyRaises, _fillingImage3, _text3, "Para artırma zaten maksimum!"};
}

void UpgradeManager::Start() {
    LoadState();
    const Line lines[] = {CapacityLine(), SpeedLine(), MoneyLine()};
    for (const Line& line : lines) {
        SetLabel(line.label, line.count >= kMaxLevel ? "Max" : PriceLabel(line.price));
        if (engine::Image* bar = line.bar.Get()) bar->SetFillAmount(line.savedFill);
    }
    if (buttonClickCount < kMaxLevel && buttonPrice == 0) SetLabel(_text, "Free");
    VariableClass::LoadValues();
    if (MovementOptions* m = mover.Get()) m->LoadMoveSpeed();
}

void UpgradeManager::OnEnable() {
    if (engine::Button* b = _increaseCapacityButton.Get()) b->onClick.Subscribe(this, &UpgradeManager::IncreaseCapacity);
    if (engine::Button* b = _increaseSpeedButton.Get()) b->onClick.Subscribe(this, &UpgradeManager::IncreaseSpeed);
    if (engine::Button* b = _increaseMoneyButton.Get()) b->onClick.Subscribe(this, &UpgradeManager::IncreaseMoney);
}

void UpgradeManager::OnDisable() {
    if (engine::Button* b = _increaseCapacityButton.Get()) b->onClick.Unsubscribe(this, &UpgradeManager::IncreaseCapacity);
    if (engine::Button* b = _increaseSpeedButton.Get()) b->onClick.Unsubscribe(this, &UpgradeManager::IncreaseSpeed);
    if (engine::Button* b = _increaseMoneyButton.Get()) b->onClick.Unsubscribe(this, &UpgradeManager::IncreaseMoney);
}

void UpgradeManager::Update() {
    VariableClass::SaveValues();
    SaveState();
    const MoneyManager* manager = moneyManager.Get();
    if (!manager) return ReportMissing("moneyManager");
    // A maxed line keeps the rule too: pressing it then only writes its maxed message.
    SetInteractable(_increaseCapacityButton, manager->moneyAmount >= buttonPrice);
    SetInteractable(_increaseSpeedButton, manager->moneyAmount >= buttonPriceSpeed);
    SetInteractable(_increaseMoneyButton, manager->moneyAmount >= buttonPriceMoney);
}

template <class Apply>
bool UpgradeManager::Buy(Line line, Apply apply) {
    if (line.count >= kMaxLevel) {
        engine::Log::Info(line.maxedMessage);
        return false;
    }
    MoneyManager* manager = moneyManager.Get();
    if (!manager) {
        ReportMissing("moneyManager");
        return false;
    }
    if (manager->moneyAmount < line.price) {
        engine::Log::Info("Yetersiz para!");
        return false;
    }
    apply();
    ++line.count;
    manager->moneyAmount -= line.price;
    manager->UpdateMoneyUI();
    manager->SaveMoney();
    if (line.count == kMaxLevel) {
        SetLabel(line.label, "Max");
    } else {
        line.price += line.raises[std::size_t(line.count - 1)];
        SetLabel(line.label, PriceLabel(line.price));
    }
    float fill = line.savedFill;
    if (const engine::Image* bar = line.bar.Get()) fill = bar->FillAmount();
    fill = std::clamp(fill + kBarStep, 0.0f, 1.0f);
    if (engine::Image* bar = line.bar.Get()) bar->SetFillAmount(fill);
    line.savedFill = fill;
    // Written now as well as every frame: a panel closed in the frame of the purchase has no
    // frame tick left to write them, and the balance is already stored as charged.
    SaveState();
    engine::ProgressStore::Default().Flush();
    return true;
}

void UpgradeManager::IncreaseCapacity() {
    Buy(CapacityLine(), [] {
        VariableClass::capacity += 2;
        engine::ProgressStore::Default().SetInt("Capacity", VariableClass::capacity);
        VariableClass::SaveValues();
    });
}

void UpgradeManager::IncreaseSpeed() {
    MovementOptions* m = mover.Get();
    if (!m && buttonClickCount2 < kMaxLevel) {
        // Charging for a speed that cannot be raised would take the money for nothing.
        return ReportMissing("mover");
    }
    Buy(SpeedLine(), [m] {
        m->_moveSpeed += 2;
        m->SaveMoveSpeed();
    });
}

void UpgradeManager::IncreaseMoney() {
    Buy(MoneyLine(), [] {
        VariableClass::MoneyValue += 10;
        VariableClass::MoneyValuePrice += 5;
        VariableClass::SaveValues();
        engine::ProgressStore& store = engine::ProgressStore::Default();
        store.SetInt("MoneyValue", VariableClass::MoneyValue);
        store.SetInt("MoneyValuePrice", VariableClass::MoneyValuePrice);
    });
}

void UpgradeManager::LoadState() {
    const engine::ProgressStore& store = engine::ProgressStore::Default();
    int* counts[] = {&buttonClickCount, &buttonClickCount2, &buttonClickCount3};
    float* fills[] = {&savedFillAmount, &savedFillAmount2, &savedFillAmount3};
    std::int32_t* prices[] = {&buttonPrice, &buttonPriceSpeed, &buttonPriceMoney};
    for (int i = 0; i < 3; ++i) {
        *counts[i] = store.GetInt(kCountKeys[i], 0);
        *fills[i] = store.GetFloat(kFillKeys[i], 0.0f);
        *prices[i] = store.GetInt(kPriceKeys[i], *prices[i]);
    }
}

void UpgradeManager::SaveState() const {
    engine::ProgressStore& store = engine::ProgressStore::Default();
    const int counts[] = {buttonClickCount, buttonClickCount2, buttonClickCount3};
    const float fills[] = {savedFillAmount, savedFillAmount2, savedFillAmount3};
    const std::int32_t prices[] = {buttonPrice, buttonPriceSpeed, buttonPriceMoney};
    for (int i = 0; i < 3; ++i) {
        store.SetInt(kCountKeys[i], counts[i]);
        store.SetFloat(kFillKeys[i], fills[i]);
        store.SetInt(kPriceKeys[i], prices[i]);
    }
}

}  // namespace Game
