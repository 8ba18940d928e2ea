#include "game/money/MoneyManager.h"

#include <algorithm>
#include <cmath>

#include "engine/store/ProgressStore.h"

namespace Game {
namespace {
// Saved many times a frame (every open zone and the cleaner spot save the balance each frame).
const engine::ProgressStore::Key kMoney{MoneyManager::kMoneyKey};
}  // namespace

void MoneyManager::Start() {
    EnsureLoaded();
    UpdateMoneyUI();
}

void MoneyManager::EnsureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    moneyAmount = engine::ProgressStore::Default().GetInt(kMoneyKey, startMoney);
}

void MoneyManager::UpdateMoneyUI() {
    EnsureLoaded();
    engine::Text* text = moneyText.Get();
    if (!text) return;
    if (moneyAmount == shownAmount_ && !shownText_.empty() && text->GetText() == shownText_) return;
    shownAmount_ = moneyAmount;
    shownText_ = FormatMoney(moneyAmount);
    text->SetText(shownText_);
}

std::string MoneyManager::FormatMoney(std::int32_t amount) {
    // The quotients are taken in single precision, then rounded half away from zero on the
    // float's exact value.
    if (amount <= 999) return std::to_string(amount);
    if (amount <= 9999) {
        const float thousands = float(amount) / 1000.0f;
        const long tenths = std::lround(double(thousands) * 10.0);
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "K";
    }
    if (amount <= 999999) return std::to_string(std::lround(double(float(amount) / 1000.0f))) + "K";
    return std::to_string(std::lround(double(float(amount) / 1000000.0f))) + "M";
}

void MoneyManager::AddMoney(std::int32_t amount) {
    EnsureLoaded();
    moneyAmount += amount;
    UpdateMoneyUI();
    SaveMoney();
}

void MoneyManager::PayStep(std::int32_t& remaining, std::int32_t step) {
    const std::int32_t taken = std::min(step, remaining);
    moneyAmount -= taken;
    remaining -= taken;
    Release(taken);
    UpdateMoneyUI();
    SaveMoney();
}

void MoneyManager::SaveMoney() {
    EnsureLoaded();
    engine::ProgressStore& store = engine::ProgressStore::Default();
    store.SetInt(kMoney, moneyAmount);
    store.Flush();
}

}  // namespace Game
