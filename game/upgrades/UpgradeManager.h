#pragma once
// The player-upgrade panel: three purchase lines (carrying capacity, walking speed, income),
// each bought at most four times. A purchase takes its price from the balance, raises its value
// and its price, and fills its bar by a quarter. Levels, prices and bars are kept in the
// progress store; the raised values live in the shared tuning values and the walking speed.
//
// The panel binds its own three buttons while it is enabled; the scene must not bind them again.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Game {

class MoneyManager;
class MovementOptions;

class UpgradeManager : public engine::Component {
public:
    static constexpr int kMaxLevel = 4;
    static constexpr float kBarStep = 0.25f;
    // Price rise after purchases 1, 2 and 3 of each line.
    static constexpr std::array<std::int32_t, 3> kCapacityRaises{350, 850, 450};
    static constexpr std::array<std::int32_t, 3> kSpeedRaises{150, 550, 500};
    static constexpr std::array<std::int32_t, 3> kMoneyRaises{375, 875, 750};

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void IncreaseCapacity();
    void IncreaseSpeed();
    void IncreaseMoney();

    // Scene-authored.
    engine::Ref<MovementOptions> mover;
    engine::Ref<MoneyManager> moneyManager;
    engine::Ref<engine::Button> _increaseCapacityButton, _increaseSpeedButton, _increaseMoneyButton;
    engine::Ref<engine::Image> _fillingImage, _fillingImage2, _fillingImage3;  // capacity, speed, income
    engine::Ref<engine::Text> _text, _text2, _text3;                           // price labels, same order

    int buttonClickCount = 0, buttonClickCount2 = 0, buttonClickCount3 = 0;
    float savedFillAmount = 0, savedFillAmount2 = 0, savedFillAmount3 = 0;
    std::int32_t buttonPrice = 0;  // capacity; the scene sets the start price
    std::int32_t buttonPriceSpeed = 300;
    std::int32_t buttonPriceMoney = 450;

private:
    // One purchase line: its counter, price, bar and label, and what it raises.
    struct Line {
        int& count;
        float& savedFill;
        std::int32_t& price;
        const std::array<std::int32_t, 3>& raises;
        engine::Ref<engine::Image>& bar;
        engine::Ref<engine::Text>& label;
        const char* maxedMessage;
    };
    Line CapacityLine();
    Line SpeedLine();
    Line MoneyLine();
    // The common part of a purchase; `apply` raises the line's value. False when nothing was bought.
    template <class Apply>
    bool Buy(Line line, Apply apply);
    void SaveState() const;
    void LoadState();
};

}  // namespace Game
