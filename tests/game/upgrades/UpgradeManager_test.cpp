// The player-upgrade panel: the three purchase lines over their four levels, their labels, bars
// and prices, the buttons, and what a restart brings back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRect.h"
#include "game/money/MoneyManager.h"
#include "game/tuning/MovementOptions.h"
#include "game/tuning/VariableClass.h"
#include "game/upgrades/UpgradeManager.h"
#include "support/TempStore.h"

using namespace Game;
using engine::GameObject;
using engine::Vector2;

namespace {

constexpr float kDt = 0.02f;
// Speed given to the mover before one is stored. A speed purchase adds 2, so the line runs 5, 7,
// 9, 11, 13.
constexpr int kSceneSpeed = 5;

// The panel on a 1000 x 1000 screen: three buy buttons in a column, each 200 x 80.
struct Panel {
    engine::Scene scene;
    MoneyManager* manager = nullptr;
    MovementOptions* mover = nullptr;
    UpgradeManager* upgrades = nullptr;
    GameObject* panel = nullptr;
    // The three arrays share the order of Line, so index 1 is the speed line's button, bar and
    // label.
    engine::Button* buttons[3] = {};
    engine::Image* bars[3] = {};
    engine::Text* labels[3] = {};

    // Centres fall at y 640, 490 and 340. With buttons 80 high that leaves 70 units between
    // neighbours, so a tap on one centre can't land on another button.
    static Vector2 ButtonCentre(int line) { return {500, 640 - 150.0f * float(line)}; }

    explicit Panel(int capacityStartPrice) {
        // Set before the canvas is created, so layout and ButtonCentre work in the same 1000 x
        // 1000 space.
        scene.Service<engine::Screen>().SetSize(1000, 1000);
        scene.Load([&](engine::Scene& s) {
            manager = &s.CreateObject("MoneyManager").AddComponent<MoneyManager>();
            mover = &s.CreateObject("Player").AddComponent<MovementOptions>();
            mover->_moveSpeed = kSceneSpeed;
            GameObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            panel = &s.CreateObject("PlayerUpgradePanel", &canvas.GetTransform());
            auto& panelRect = panel->AddComponent<engine::UiRect>();
            panelRect.SetAnchors({0, 0}, {1, 1});
            panelRect.SetSizeDelta({0, 0});
            upgrades = &panel->AddComponent<UpgradeManager>();
            for (int i = 0; i < 3; ++i) {
                GameObject& b = s.CreateObject("Buy" + std::to_string(i), &panel->GetTransform());
                auto& r = b.AddComponent<engine::UiRect>();
                // Anchoring to the corner of a panel that fills the canvas lets ButtonCentre serve
                // both as the button's position and as the pointer position in Tap.
                r.SetAnchors({0, 0}, {0, 0});
                r.SetSizeDelta({200, 80});
                r.SetAnchoredPosition(ButtonCentre(i));
                buttons[i] = &b.AddComponent<engine::Button>();
                bars[i] = &s.CreateObject("Bar" + std::to_string(i), &panel->GetTransform()).AddComponent<engine::Image>();
                bars[i]->SetType(engine::ImageType::Filled);
                // Starts empty, so a filled bar after a restart must have been restored from the
                // store.
                bars[i]->SetFillAmount(0);
                labels[i] = &s.CreateObject("Price" + std::to_string(i), &panel->GetTransform()).AddComponent<engine::Text>();
            }
            UpgradeManager& u = *upgrades;
            u.mover = mover;
            u.moneyManager = manager;
            u._increaseCapacityButton = buttons[0];
            u._increaseSpeedButton = buttons[1];
            u._increaseMoneyButton = buttons[2];
            u._fillingImage = bars[0];
            u._fillingImage2 = bars[1];
            u._fillingImage3 = bars[2];
            u._text = labels[0];
            u._text2 = labels[1];
            u._text3 = labels[2];
            // Only the capacity line gets its first price from the test; speed and income open at
            // 300 and 450 without being set here. After a restart the stored price wins over this
            // one: with one purchase made it reads 450, though 100 is passed again.
            u.buttonPrice = capacityStartPrice;
        });
        // Runs one frame, so tests that read labels or button states right after opening see them
        // after an update.
        scene.Step(kDt);
    }

    // Buys through pointer input and the button's onClick, then runs a frame. A greyed button can
    // therefore stop a Tap, whereas UpgradeTest::Press calls the purchase method directly and
    // bypasses the button.
    void Tap(int line) {
        auto& input = scene.Service<engine::UiInput>();
        input.PointerDown(0, ButtonCentre(line));
        input.PointerUp(0, ButtonCentre(line));
        scene.Step(kDt);
    }
};

// Used as an index into Panel's arrays, the price and count arrays and RestartName's names, so the
// order here must match theirs.
enum Line { kCapacity, kSpeed, kMoney };

// Shared base of the tests below. The store is a fixture member and the panel a local of the test
// body, so the panel is destroyed while the store it writes to still exists. The tuning values are
// static and would leak into the next test without the resets.
struct UpgradeTest : ::testing::Test {
    testing_support::TempStore store;
    void SetUp() override { VariableClass::ResetToInitialValues(); }
    void TearDown() override { VariableClass::ResetToInitialValues(); }
    // Writes the balance to the store and not to a manager, so it must be called before Open: the
    // MoneyManager created there picks it up from this key.
    void SetBalance(int money) { store.Store().SetInt("Money", money); }
    std::unique_ptr<Panel> Open(int capacityStartPrice = 100) { return std::make_unique<Panel>(capacityStartPrice); }
    // Quits as closing the game does and starts again on the same store file.
    void Restart(std::unique_ptr<Panel>& p, int capacityStartPrice = 100) {
        // The order matters. The old panel goes first, so that what it writes while closing is in
        // the store before the reopen. The statics are reset before the new panel opens, so its
        // values must come from the store and not from memory.
        p.reset();
        store.Reopen();
        VariableClass::ResetToInitialValues();
        p = Open(capacityStartPrice);
    }
    // Capacity and income live in statics, while speed belongs to this panel's mover, which is why
    // the panel is passed in.
    static int Value(const Panel& p, Line line) {
        switch (line) {
            case kCapacity: return VariableClass::capacity;
            case kSpeed: return p.mover->MoveSpeed();
            case kMoney: return VariableClass::MoneyValue;
        }
        return 0;
    }
    // Calls the purchase method with no frame afterwards, so a test can check what the purchase
    // does by itself.
    static void Press(Panel& p, Line line) {
        switch (line) {
            case kCapacity: p.upgrades->IncreaseCapacity(); break;
            case kSpeed: p.upgrades->IncreaseSpeed(); break;
            case kMoney: p.upgrades->IncreaseMoney(); break;
        }
    }
};

// The four levels --------------------------------------------------------------------------------

struct LineCase {
    const char* name;
    Line line;
    int capacityStartPrice;
    std::vector<int> paid;            // purchases 1 to 4
    std::vector<std::string> labels;  // before any purchase, then after each
    std::vector<int> values;          // before, then after each
    const char* maxedMessage;
};

struct LineTest : UpgradeTest, ::testing::WithParamInterface<LineCase> {};

// Takes one line from its first price to Max. In the Capacity case the first purchase costs 100,
// turns the label from $100 to $450, fills a quarter of the bar and raises the value from 3 to 5.
TEST_P(LineTest, FourPurchasesThenMax) {
    const LineCase& c = GetParam();
    // Far above the dearest line, income, whose four purchases come to 5425, so a lack of money
    // can't end the loop early.
    SetBalance(100000);
    auto p = Open(c.capacityStartPrice);
    EXPECT_EQ(p->labels[c.line]->GetText(), c.labels[0]);
    EXPECT_EQ(Value(*p, c.line), c.values[0]);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        const int before = p->manager->moneyAmount;
        Press(*p, c.line);
        EXPECT_EQ(before - p->manager->moneyAmount, c.paid[std::size_t(i)]);
        EXPECT_EQ(p->labels[c.line]->GetText(), c.labels[std::size_t(i) + 1]);
        EXPECT_FLOAT_EQ(p->bars[c.line]->FillAmount(), 0.25f * float(i + 1));
        EXPECT_EQ(Value(*p, c.line), c.values[std::size_t(i) + 1]);
        // Read before the Step below, so the purchase itself has to save the balance; the frame
        // tick can't do it.
        EXPECT_EQ(store.Store().GetInt("Money"), p->manager->moneyAmount) << "the balance is saved at once";
        p->scene.Step(kDt);
    }
    // A fifth press only writes the maxed message.
    engine::LogCapture log;
    const int before = p->manager->moneyAmount;
    Press(*p, c.line);
    EXPECT_TRUE(log.Contains(c.maxedMessage));
    EXPECT_FALSE(log.Contains("Yetersiz para!"));
    EXPECT_EQ(p->manager->moneyAmount, before);
    EXPECT_EQ(Value(*p, c.line), c.values.back());
    EXPECT_FLOAT_EQ(p->bars[c.line]->FillAmount(), 1.0f);
    // The other lines are untouched.
    for (int other = 0; other < 3; ++other)
        if (other != c.line) {
            EXPECT_FLOAT_EQ(p->bars[other]->FillAmount(), 0.0f);
        }
}

// A label shows the price the next purchase charges. Capacity prices rise by 350, 850 and 450 from
// either start: 100 leads to 450, 1300 and 1750, and 0 leads to 350, 1200 and 1650, with the price
// of 0 shown as Free.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineTest,
    ::testing::Values(
        LineCase{"Capacity", kCapacity, 100, {100, 450, 1300, 1750}, {"$100", "$450", "$1300", "$1750", "Max"}, {3, 5, 7, 9, 11},
                 "Kapasite zaten maksimum!"},
        LineCase{"CapacityFree", kCapacity, 0, {0, 350, 1200, 1650}, {"Free", "$350", "$1200", "$1650", "Max"}, {3, 5, 7, 9, 11},
                 "Kapasite zaten maksimum!"},
        LineCase{"Speed", kSpeed, 100, {300, 450, 1000, 1500}, {"$300", "$450", "$1000", "$1500", "Max"}, {5, 7, 9, 11, 13},
                 "Hız zaten maksimum!"},
        LineCase{"Income", kMoney, 100, {450, 825, 1700, 2450}, {"$450", "$825", "$1700", "$2450", "Max"}, {15, 25, 35, 45, 55},
                 "Para artırma zaten maksimum!"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// One purchase adds 10 to MoneyValue and 5 to MoneyValuePrice, so 15 and 5 become 25 and 10. No
// frame runs before the store is read, so the purchase must write both keys itself.
TEST_F(UpgradeTest, IncomeRaisesBothPickupValues) {
    SetBalance(10000);
    auto p = Open();
    p->upgrades->IncreaseMoney();
    EXPECT_EQ(VariableClass::MoneyValue, 25);
    EXPECT_EQ(VariableClass::MoneyValuePrice, 10);
    EXPECT_EQ(store.Store().GetInt("MoneyValue"), 25);
    EXPECT_EQ(store.Store().GetInt("MoneyValuePrice"), 10);
}

// The taps cost 300, 450 and 1000, which leaves 250 of the 2000. The label then shows the fourth
// price, and the speed has gone up by 3 times 2.
TEST_F(UpgradeTest, ThreeSpeedPurchasesFromTwoThousand) {
    SetBalance(2000);
    auto p = Open();
    for (int i = 0; i < 3; ++i) p->Tap(kSpeed);
    EXPECT_EQ(p->manager->moneyAmount, 250);
    EXPECT_EQ(p->labels[kSpeed]->GetText(), "$1500");
    EXPECT_FLOAT_EQ(p->bars[kSpeed]->FillAmount(), 0.75f);
    EXPECT_EQ(p->mover->MoveSpeed(), kSceneSpeed + 6);
    EXPECT_EQ(store.Store().GetInt("MoveSpeed"), kSceneSpeed + 6);
}

// Restart ----------------------------------------------------------------------------------------

struct RestartCase {
    Line line;
    int level;
    const char* label;
    // Price held at that level. On a full line it stays at the last price paid, such as 1750
    // beside the label Max.
    int price;
    int value;
};

// Test names must be unique within the suite, so line and level are joined: kSpeed with level 2
// gives SpeedLevel2.
std::string RestartName(const ::testing::TestParamInfo<RestartCase>& info) {
    static const char* names[] = {"Capacity", "Speed", "Income"};
    return std::string(names[info.param.line]) + "Level" + std::to_string(info.param.level);
}

struct RestartTest : UpgradeTest, ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartTest, LevelPriceBarAndValueComeBack) {
    const RestartCase& c = GetParam();
    SetBalance(100000);
    auto p = Open();
    for (int i = 0; i < c.level; ++i) {
        Press(*p, c.line);
        // Gives the panel a frame to write its keys. Closing without that frame is tested
        // separately below.
        p->scene.Step(kDt);
    }
    const int balance = p->manager->moneyAmount;
    Restart(p);
    EXPECT_EQ(p->manager->moneyAmount, balance);
    const int counts[] = {p->upgrades->buttonClickCount, p->upgrades->buttonClickCount2, p->upgrades->buttonClickCount3};
    const int prices[] = {p->upgrades->buttonPrice, p->upgrades->buttonPriceSpeed, p->upgrades->buttonPriceMoney};
    EXPECT_EQ(counts[c.line], c.level);
    EXPECT_EQ(prices[c.line], c.price);
    EXPECT_EQ(p->labels[c.line]->GetText(), c.label);
    EXPECT_FLOAT_EQ(p->bars[c.line]->FillAmount(), 0.25f * float(c.level));
    EXPECT_EQ(Value(*p, c.line), c.value);
    if (c.line == kMoney) {
        // Starts at 5 and gains 5 a level, so level 3 comes back as 20.
        EXPECT_EQ(VariableClass::MoneyValuePrice, 5 + 5 * c.level);
    }
    // And the next purchase goes on from there.
    const int before = p->manager->moneyAmount;
    Press(*p, c.line);
    // A full line still holds a price, 2450 for income, but must charge nothing, hence the 0 at
    // level 4.
    EXPECT_EQ(before - p->manager->moneyAmount, c.level < 4 ? c.price : 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, RestartTest,
                         ::testing::Values(RestartCase{kCapacity, 0, "$100", 100, 3}, RestartCase{kCapacity, 1, "$450", 450, 5},
                                           RestartCase{kCapacity, 4, "Max", 1750, 11}, RestartCase{kSpeed, 2, "$1000", 1000, 9},
                                           RestartCase{kSpeed, 4, "Max", 1500, 13}, RestartCase{kMoney, 3, "$2450", 2450, 45},
                                           RestartCase{kMoney, 4, "Max", 2450, 55}),
                         RestartName);

TEST_F(UpgradeTest, APurchaseInTheFrameThePanelClosesIsKept) {
    SetBalance(5000);
    auto p = Open();
    // Bought and closed before the panel's next frame tick could write its keys.
    p->upgrades->IncreaseSpeed();
    // No Step runs between the purchase and this call, so the new count and price must be kept
    // without the panel's frame tick.
    p->panel->SetActive(false);
    p->scene.Step(kDt);
    Restart(p);
    EXPECT_EQ(p->upgrades->buttonClickCount2, 1);
    EXPECT_EQ(p->upgrades->buttonPriceSpeed, 450);
    EXPECT_EQ(p->manager->moneyAmount, 4700);
}

// Money and buttons ------------------------------------------------------------------------------

TEST_F(UpgradeTest, NotEnoughMoneyChangesNothing) {
    // One short of the speed line's first price of 300, the highest balance that must still be
    // refused.
    SetBalance(299);
    auto p = Open();
    engine::LogCapture log;
    p->upgrades->IncreaseSpeed();
    EXPECT_TRUE(log.Contains("Yetersiz para!"));
    EXPECT_EQ(p->manager->moneyAmount, 299);
    EXPECT_EQ(p->upgrades->buttonClickCount2, 0);
    EXPECT_EQ(p->labels[kSpeed]->GetText(), "$300");
    EXPECT_EQ(p->mover->MoveSpeed(), kSceneSpeed);
    EXPECT_FLOAT_EQ(p->bars[kSpeed]->FillAmount(), 0.0f);
}

TEST_F(UpgradeTest, ButtonsAreInteractableExactlyWhenTheBalanceCoversThePrice) {
    SetBalance(300);
    auto p = Open();
    EXPECT_TRUE(p->buttons[kCapacity]->Interactable());  // 100
    EXPECT_TRUE(p->buttons[kSpeed]->Interactable());     // 300, exactly the balance
    EXPECT_FALSE(p->buttons[kMoney]->Interactable());    // 450
    p->Tap(kMoney);
    EXPECT_EQ(p->manager->moneyAmount, 300) << "a greyed button takes the press but buys nothing";
    p->Tap(kSpeed);
    EXPECT_EQ(p->manager->moneyAmount, 0);
    EXPECT_EQ(p->labels[kSpeed]->GetText(), "$450");
    EXPECT_FALSE(p->buttons[kSpeed]->Interactable());
    // This button was enabled at 300 and its price hasn't changed. It greys out because the speed
    // purchase spent the balance both lines share.
    EXPECT_FALSE(p->buttons[kCapacity]->Interactable());
}

TEST_F(UpgradeTest, MaxedLineKeepsTheBalanceRuleAndOnlyLogs) {
    SetBalance(100000);
    auto p = Open();
    for (int i = 0; i < 4; ++i) p->Tap(kSpeed);
    ASSERT_EQ(p->labels[kSpeed]->GetText(), "Max");
    // The four taps cost 3250, leaving 96750. The held price is still 1500, so the balance rule
    // keeps the button enabled although the line is full.
    EXPECT_TRUE(p->buttons[kSpeed]->Interactable());
    // 10 is below the held 1500, so the line is both full and too dear, and the log shows which
    // check comes first.
    p->manager->moneyAmount = 10;
    engine::LogCapture log;
    p->upgrades->IncreaseSpeed();
    EXPECT_TRUE(log.Contains("Hız zaten maksimum!")) << "the maxed message wins over the money one";
    EXPECT_FALSE(log.Contains("Yetersiz para!"));
    // The balance was changed directly, not by a purchase, so a frame has to run before the button
    // reflects it.
    p->scene.Step(kDt);
    EXPECT_FALSE(p->buttons[kSpeed]->Interactable());
}

TEST_F(UpgradeTest, ButtonsAreBoundOnlyWhileThePanelShows) {
    SetBalance(5000);
    auto p = Open();
    p->panel->SetActive(false);
    // Raising the event directly skips pointer handling, so the outcome depends only on whether a
    // listener is bound.
    p->buttons[kSpeed]->onClick.Raise();
    EXPECT_EQ(p->manager->moneyAmount, 5000);
    p->panel->SetActive(true);
    p->scene.Step(kDt);
    // The panel has now been enabled twice. A listener left over from the first time would buy
    // again at 450 and leave 4250, not 4700.
    p->Tap(kSpeed);
    EXPECT_EQ(p->manager->moneyAmount, 4700) << "one purchase per tap, however often the panel opened";
}

TEST_F(UpgradeTest, PanelKeysAndSharedValuesAreWrittenEveryFrame) {
    SetBalance(5000);
    auto p = Open();
    // Nothing is bought in this test, so the keys below must be written without a purchase.
    p->scene.Step(kDt);
    for (const char* key : {"ButtonClickCount", "ButtonClickCount2", "ButtonClickCount3", "ButtonPrice", "ButtonPriceSpeed",
                            "ButtonPriceMoney", "Capacity", "CapacityStaff", "MoneyValue", "MoneyValuePrice"})
        EXPECT_TRUE(store.Store().HasKey(key)) << key;
    for (const char* key : {"SavedFillAmount", "SavedFillAmount2", "SavedFillAmount3"}) EXPECT_TRUE(store.Store().HasKey(key)) << key;
    // The untouched speed line stores its opening price, so the key holds a real value and not
    // just a placeholder.
    EXPECT_EQ(store.Store().GetInt("ButtonPriceSpeed"), 300);
}

}  // namespace
