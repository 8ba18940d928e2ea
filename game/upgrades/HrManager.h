#pragma once
// The staff panel: three purchase lines, staff capacity (the carry limit of every staff tier),
// staff speed (the Staff-tier character's walking speed) and hiring (switches on the next staff
// member). Each purchase takes its price from the balance, raises the price and fills its bar by
// a quarter; refused purchases are silent. Levels, prices and bars are kept in the progress
// store; hired members are switched on again at start by the store controller.
//
//   auto& hr = panel.AddComponent<Game::HrManager>();
//   hr.staffObjects = {staff, staffJr, staffMid};  hr.staffController = &staffCharacter;
//   hr.moneyManager = &money;  hr._increaseMoneyButtonHr = &hireButton;  ...
//
// The panel binds its own three buttons while it is enabled; the scene must not bind them again.
// A hire never switches on, or charges for, a member who is already at work: it goes to the
// first member of `staffObjects`, from `currentStaffIndex` on, that is still switched off. At
// start the members the stored hire count paid for are on, whatever else restored them.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/upgrades/PurchaseLine.h"

namespace Game {

class MoneyManager;
class StaffCharacter;

class HrManager : public engine::Component {
public:
    static constexpr int kUpgradeLevels = 4;
    static constexpr int kHires = 3;
    static constexpr float kSpeedFactor = 1.1f;
    // Price rise after each purchase but the last.
    static constexpr std::array<std::int32_t, 3> kCapacityRaises{275, 850, 550};
    static constexpr std::array<std::int32_t, 3> kSpeedRaises{225, 675, 600};
    static constexpr std::array<std::int32_t, 2> kHireRaises{450, 900};

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void StaffCapasity();
    void IncreaseSpeed();
    void IncreaseEmplooye();

    // Scene-authored.
    std::vector<engine::Ref<engine::GameObject>> staffObjects;  // in hiring order
    int currentStaffIndex = 0;  // the next member to hire; not stored
    engine::Ref<StaffCharacter> staffController;
    engine::Ref<MoneyManager> moneyManager;
    engine::Ref<engine::Button> _increaseCapacityButtonHr, _increaseSpeedButtonHr, _increaseMoneyButtonHr;
    engine::Ref<engine::Image> _fillingImageHr, _fillingImage2Hr, _fillingImage3Hr;
    engine::Ref<engine::Text> _textHr, _text2Hr, _text3Hr;

    int buttonClickCountHr = 0, buttonClickCount2Hr = 0, buttonClickCount3Hr = 0;
    float savedFillAmountHr = 0, savedFillAmount2Hr = 0, savedFillAmount3Hr = 0;
    std::int32_t buttonPriceHr = 125;
    std::int32_t buttonPriceSpeedHr = 100;
    std::int32_t buttonPriceEmplooyeHr = 0;  // the scene sets the first hire's price

private:
    PurchaseLine CapacityLine();
    PurchaseLine SpeedLine();
    PurchaseLine HireLine();
    // The line's checks, then `apply` (false: nothing bought, nothing charged), then the charge.
    template <class Apply>
    void Buy(PurchaseLine line, Apply apply);
    // Moves currentStaffIndex past members who are already switched on.
    void SkipHiredMembers();
    void SaveState();
};

}  // namespace Game
