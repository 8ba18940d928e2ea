#pragma once
// The store's money balance: one integer shown in a short form and kept under "Money". Pickups
// credit it and every purchase charges it directly, then refreshes the display and saves.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace Game {

class MoneyManager : public engine::Component {
public:
    static constexpr const char* kMoneyKey = "Money";

    void Start() override;

    void UpdateMoneyUI();
    // Up to 999 plain (negatives too), then 1.5K / 12K / 3M.
    static std::string FormatMoney(std::int32_t amount);
    void AddMoney(std::int32_t amount);
    // Writes the balance and flushes the store.
    void SaveMoney();
    // One step of a price paid over several frames (zones, the cleaner spot): takes `step`, or
    // only what is left of `remaining` when that is less, so a price is never overpaid and a
    // balance that covered it never goes below zero; then shows and saves the balance.
    void PayStep(std::int32_t& remaining, std::int32_t step);
    // What purchases may still spend: the balance less what prices being paid over several
    // frames will take yet. A second zone entered while the first one pays must not buy on the
    // same money.
    std::int32_t Spendable() const { return moneyAmount - promised_; }
    // A price about to be paid by PayStep, held back from Spendable until it is; Release gives
    // back what a payment that stopped early will not take.
    void Promise(std::int32_t amount) { promised_ += amount; }
    void Release(std::int32_t amount) { promised_ = amount >= promised_ ? 0 : promised_ - amount; }

    // Scene-authored.
    engine::Ref<engine::Text> moneyText;
    std::int32_t startMoney = 1000;

    std::int32_t moneyAmount = 0;

private:
    // A caller that reaches the balance before its first run would otherwise save 0 over the
    // stored balance.
    void EnsureLoaded();
    bool loaded_ = false;
    std::int32_t promised_ = 0;
    // What the label was last set to: every open zone asks for the label each frame.
    std::int32_t shownAmount_ = 0;
    std::string shownText_;
};

}  // namespace Game
