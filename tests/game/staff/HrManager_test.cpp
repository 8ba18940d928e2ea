// The staff panel: the three purchase lines (staff capacity, staff speed, hiring) with their
// prices, labels and bars, the buttons, and what a restart brings back, including who is hired
// next once the hired members are switched on again at start.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRect.h"
#include "game/money/MoneyManager.h"
#include "game/staff/StaffCharacter.h"
#include "game/store/Games.h"
#include "game/tuning/VariableClass.h"
#include "game/upgrades/HrManager.h"
#include "support/TempStore.h"

using namespace Game;
using engine::GameObject;
using engine::Vector2;

namespace {

constexpr float kDt = 0.02f;

// Unscoped on purpose of use as an index: the values select the entries of buttons, bars and
// labels as well as the button position, so their order must match the wiring in the Panel
// constructor.
enum Line { kCapacity, kSpeed, kHire };

// The panel on a 1000 x 1000 screen with three buttons in a column, three hireable members (each
// carrying a staff character, switched off) and the store controller that restores them.
struct Panel {
    // The scene owns the objects, and the raw pointers below only refer into it. They stay valid
    // until the Panel is destroyed, which is why Restart builds a whole new Panel.
    engine::Scene scene;
    MoneyManager* manager = nullptr;
    HrManager* hr = nullptr;
    GameObject* panel = nullptr;
    GameObject* members[3] = {};
    StaffCharacterBase* characters[3] = {};
    engine::Button* buttons[3] = {};
    engine::Image* bars[3] = {};
    engine::Text* labels[3] = {};

    static Vector2 ButtonCentre(int line) { return {500, 640 - 150.0f * float(line)}; }

    // `panelFirst`: the panel joins the scene, and so first runs, before the store controller.
    Panel(int hirePrice, bool panelFirst) {
        scene.Service<engine::Screen>().SetSize(1000, 1000);
        scene.Load([&](engine::Scene& s) {
            manager = &s.CreateObject("MoneyManager").AddComponent<MoneyManager>();
            const char* tags[] = {"Staff", "StaffJr", "StaffMid"};
            for (int i = 0; i < 3; ++i) {
                members[i] = &s.CreateObject(tags[i]);
                members[i]->SetTag(tags[i]);
                if (i == 0) characters[i] = &members[i]->AddComponent<StaffCharacter>();
                if (i == 1) characters[i] = &members[i]->AddComponent<StaffCharacterJr>();
                if (i == 2) characters[i] = &members[i]->AddComponent<StaffCharacterMid>();
                // Members start switched off, so one that is on later was either hired or
                // restored.
                members[i]->SetActive(false);
            }
            // Called exactly once, before or after the panel is built, depending on `panelFirst`.
            // Only the creation order changes; the wiring is the same.
            auto games = [&] {
                auto& g = s.CreateObject("Games").AddComponent<Games>();
                g.Staff = members[0];
                g.StaffJr = members[1];
                g.StaffMid = members[2];
            };
            if (!panelFirst) games();
            GameObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            panel = &s.CreateObject("StaffUpgradePanel", &canvas.GetTransform());
            auto& panelRect = panel->AddComponent<engine::UiRect>();
            // Full-stretch anchors with no size delta make the panel as large as the canvas, so
            // the buttons' bottom-left anchors count from the screen corner.
            panelRect.SetAnchors({0, 0}, {1, 1});
            panelRect.SetSizeDelta({0, 0});
            hr = &panel->AddComponent<HrManager>();
            for (int i = 0; i < 3; ++i) {
                GameObject& b = s.CreateObject("Buy" + std::to_string(i), &panel->GetTransform());
                auto& r = b.AddComponent<engine::UiRect>();
                r.SetAnchors({0, 0}, {0, 0});
                r.SetSizeDelta({200, 80});
                r.SetAnchoredPosition(ButtonCentre(i));
                buttons[i] = &b.AddComponent<engine::Button>();
                bars[i] = &s.CreateObject("Bar" + std::to_string(i), &panel->GetTransform()).AddComponent<engine::Image>();
                bars[i]->SetType(engine::ImageType::Filled);
                // Starts empty, so a fill seen later was set by the panel.
                bars[i]->SetFillAmount(0);
                labels[i] = &s.CreateObject("Price" + std::to_string(i), &panel->GetTransform()).AddComponent<engine::Text>();
            }
            HrManager& h = *hr;
            // The order of this list is the order of hiring: Staff, StaffJr, StaffMid.
            for (GameObject* m : members) h.staffObjects.emplace_back(m);
            // The cast holds because the loop above gives member 0 a StaffCharacter.
            h.staffController = static_cast<StaffCharacter*>(characters[0]);
            h.moneyManager = manager;
            h._increaseCapacityButtonHr = buttons[0];
            h._increaseSpeedButtonHr = buttons[1];
            h._increaseMoneyButtonHr = buttons[2];
            h._fillingImageHr = bars[0];
            h._fillingImage2Hr = bars[1];
            h._fillingImage3Hr = bars[2];
            h._textHr = labels[0];
            h._text2Hr = labels[1];
            h._text3Hr = labels[2];
            h.buttonPriceEmplooyeHr = hirePrice;
            if (panelFirst) games();
        });
        // One frame lets the components start and the panel show its prices before a test looks at
        // them.
        scene.Step(kDt);
    }

    // Goes through pointer input, so it depends on the button being shown, bound and interactable.
    // The step afterwards lets the panel refresh before the caller checks it. Press skips all this
    // and calls the panel's methods directly.
    void Tap(int line) {
        auto& input = scene.Service<engine::UiInput>();
        input.PointerDown(0, ButtonCentre(line));
        input.PointerUp(0, ButtonCentre(line));
        scene.Step(kDt);
    }
    int Hired() const {
        int n = 0;
        for (GameObject* m : members) n += m->ActiveSelf() ? 1 : 0;
        return n;
    }
};

struct HrTest : ::testing::Test {
    testing_support::TempStore store;
    // The static tuning values survive a scene, so each test resets them before it runs and again
    // afterwards.
    void SetUp() override { VariableClass::ResetToInitialValues(); }
    void TearDown() override { VariableClass::ResetToInitialValues(); }
    // Call it before Open, so that the balance is in the store when the money manager starts. Once
    // a panel is running, tests change moneyAmount instead.
    void SetBalance(int money) { store.Store().SetInt("Money", money); }
    std::unique_ptr<Panel> Open(int hirePrice = 0, bool panelFirst = false) { return std::make_unique<Panel>(hirePrice, panelFirst); }
    // Quits as closing the game does and starts again on the same store file.
    void Restart(std::unique_ptr<Panel>& p, int hirePrice = 0, bool panelFirst = false) {
        p->scene.Step(kDt);  // a frame and a save after the last purchase
        // The old scene goes before the store is reopened. The static values are then reset,
        // because they would otherwise survive within the process and hide a value that was never
        // read back from the file.
        p.reset();
        store.Reopen();
        VariableClass::ResetToInitialValues();
        p = Open(hirePrice, panelFirst);
    }
    // Calls the purchase methods without the buttons, to show that the methods themselves refuse a
    // purchase and do not rely on a greyed button.
    static void Press(Panel& p, Line line) {
        switch (line) {
            case kCapacity: p.hr->StaffCapasity(); break;
            case kSpeed: p.hr->IncreaseSpeed(); break;
            case kHire: p.hr->IncreaseEmplooye(); break;
        }
    }
};

// The purchase lines ----------------------------------------------------------------------------

struct LineCase {
    // For n purchases, `paid` and `bars` hold n entries and `labels` holds n + 1, since the label
    // before the first purchase is listed too.
    const char* name;
    Line line;
    int hirePrice;
    std::vector<int> paid;            // every purchase the line allows
    std::vector<std::string> labels;  // before any purchase, then after each
    std::vector<float> bars;          // after each
};

struct LineTest : HrTest, ::testing::WithParamInterface<LineCase> {};

// Buys until the line is used up, then taps once more. For capacity, the first tap charges 125,
// moves the label from $125 to $400 and fills the bar to 0.25.
TEST_P(LineTest, PurchasesUntilUsedUp) {
    const LineCase& c = GetParam();
    // More than any line costs in total, so only the end of the price list can stop the purchases.
    SetBalance(100000);
    auto p = Open(c.hirePrice);
    EXPECT_EQ(p->labels[c.line]->GetText(), c.labels[0]);
    for (std::size_t i = 0; i < c.paid.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const int before = p->manager->moneyAmount;
        p->Tap(c.line);
        EXPECT_EQ(before - p->manager->moneyAmount, c.paid[i]);
        EXPECT_EQ(p->labels[c.line]->GetText(), c.labels[i + 1]);
        EXPECT_FLOAT_EQ(p->bars[c.line]->FillAmount(), c.bars[i]);
        EXPECT_EQ(store.Store().GetInt("Money"), p->manager->moneyAmount) << "the balance is saved at once";
    }
    // The balance is read again here so that the extra tap is measured alone.
    const int before = p->manager->moneyAmount;
    p->Tap(c.line);
    EXPECT_EQ(p->manager->moneyAmount, before) << "a used-up line takes nothing";
    EXPECT_EQ(p->labels[c.line]->GetText(), "Max");
}

// The hire prices are offsets from the starting price: the second hire costs 450 more and the
// third 1350 more, so a start of 200 gives 200, 650 and 1550. Hiring has three purchases at a
// quarter of the bar each, so it shows Max with the bar at 0.75.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineTest,
    ::testing::Values(LineCase{"StaffCapacity", kCapacity, 0, {125, 400, 1250, 1800}, {"$125", "$400", "$1250", "$1800", "Max"}, {0.25f, 0.5f, 0.75f, 1}},
                      LineCase{"StaffSpeed", kSpeed, 0, {100, 325, 1000, 1600}, {"$100", "$325", "$1000", "$1600", "Max"}, {0.25f, 0.5f, 0.75f, 1}},
                      LineCase{"HireFree", kHire, 0, {0, 450, 1350}, {"Free", "$450", "$1350", "Max"}, {0.25f, 0.5f, 0.75f}},
                      LineCase{"HireAtAPrice", kHire, 200, {200, 650, 1550}, {"$200", "$650", "$1550", "Max"}, {0.25f, 0.5f, 0.75f}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// The first three taps cost 125 + 400 + 1250 = 1775 and leave 1225. The fourth would cost 1800, so
// it is refused and the label keeps that price. Capacity goes up by one per purchase and ends at
// 5.
TEST_F(HrTest, ThreeCapacityPurchasesFromThreeThousand) {
    SetBalance(3000);
    auto p = Open();
    for (int i = 0; i < 4; ++i) p->Tap(kCapacity);
    EXPECT_EQ(p->manager->moneyAmount, 1225);
    EXPECT_EQ(VariableClass::capacityStaff, 5);
    EXPECT_EQ(p->labels[kCapacity]->GetText(), "$1800");
    EXPECT_FLOAT_EQ(p->bars[kCapacity]->FillAmount(), 0.75f);
    EXPECT_FALSE(p->buttons[kCapacity]->Interactable());
    EXPECT_EQ(store.Store().GetInt("CapacityStaff"), 5);
}

TEST_F(HrTest, HiresSwitchOnTheMembersInOrder) {
    SetBalance(100000);
    auto p = Open();
    p->Tap(kHire);
    EXPECT_TRUE(p->members[0]->ActiveSelf());
    EXPECT_FALSE(p->members[1]->ActiveSelf());
    p->Tap(kHire);
    p->Tap(kHire);
    EXPECT_EQ(p->Hired(), 3);
    EXPECT_EQ(p->hr->currentStaffIndex, 3);
}

TEST_F(HrTest, NoMemberLeftToHireTakesNoMoney) {
    SetBalance(100000);
    auto p = Open(50);
    // Leaves a single hireable member while the price list still has two hires to go, so the list
    // of members runs out before the prices do.
    p->hr->staffObjects.resize(1);
    p->Tap(kHire);
    const int before = p->manager->moneyAmount;
    p->Tap(kHire);
    EXPECT_EQ(p->manager->moneyAmount, before);
    EXPECT_EQ(p->hr->buttonClickCount3Hr, 1);
    // The label shows the price after one hire, 50 + 450, and the refused tap does not move it on.
    EXPECT_EQ(p->labels[kHire]->GetText(), "$500");
}

TEST_F(HrTest, NotEnoughMoneyIsRefusedSilentlyAndTheButtonIsGreyed) {
    // One short of the speed and hire prices, both 100 here, and below the 125 for capacity.
    SetBalance(99);
    auto p = Open(100);
    EXPECT_FALSE(p->buttons[kSpeed]->Interactable());
    EXPECT_FALSE(p->buttons[kHire]->Interactable());
    // Tapping would prove nothing here because the greyed buttons hold the tap back, so the
    // methods are called directly.
    for (Line line : {kCapacity, kSpeed, kHire}) Press(*p, line);
    EXPECT_EQ(p->manager->moneyAmount, 99);
    EXPECT_EQ(p->Hired(), 0);
    p->manager->moneyAmount = 100;
    // The buttons follow the balance only when the panel runs, so a frame is needed after the
    // direct change.
    p->scene.Step(kDt);
    EXPECT_TRUE(p->buttons[kSpeed]->Interactable()) << "a balance equal to the price covers it";
    p->Tap(kSpeed);
    EXPECT_EQ(p->manager->moneyAmount, 0);
}

// The speed goes from 2 to 2.42 in two purchases, which matches a rise of a tenth each time: 2.2,
// then 2.42. StaffJr is still switched off and keeps 2. After the restart, the other two members
// are hired so that they run as well and pick up the stored speed.
TEST_F(HrTest, SpeedPurchasesRaiseTheStaffTierAndAllTiersStartAtTheStoredSpeed) {
    SetBalance(100000);
    auto p = Open();
    p->Tap(kHire);  // the Staff tier runs, at the default 2
    p->Tap(kSpeed);
    p->Tap(kSpeed);
    EXPECT_NEAR(p->characters[0]->maxSpeed, 2.42f, 1e-4f);
    EXPECT_NEAR(store.Store().GetFloat("maxSpeed"), 2.42f, 1e-4f);
    EXPECT_FLOAT_EQ(p->characters[1]->maxSpeed, 2.0f) << "only the Staff tier is sped up at once";
    Restart(p);
    p->Tap(kHire);
    p->Tap(kHire);
    for (StaffCharacterBase* c : p->characters) EXPECT_NEAR(c->maxSpeed, 2.42f, 1e-4f);
}

TEST_F(HrTest, ButtonsAreBoundOnlyWhileThePanelShows) {
    SetBalance(5000);
    auto p = Open();
    p->panel->SetActive(false);
    // Raised directly, since a hidden button cannot be tapped. The unchanged balance shows that
    // the panel's handler is no longer attached.
    p->buttons[kCapacity]->onClick.Raise();
    EXPECT_EQ(p->manager->moneyAmount, 5000);
    p->panel->SetActive(true);
    p->scene.Step(kDt);
    p->Tap(kCapacity);
    // Exactly one charge of 125. If switching the panel on again had attached the handler twice,
    // one tap would also have bought the next step for 400.
    EXPECT_EQ(p->manager->moneyAmount, 4875);
}

// Restart ---------------------------------------------------------------------------------------

struct RestartCase {
    const char* name;
    int hiresBefore;
    bool panelFirst;  // the panel first runs before the store controller restored anyone
    bool recordsLost = false;  // the store controller's "Staff1".. keys never reached the file
};

struct HireRestartTest : HrTest, ::testing::WithParamInterface<RestartCase> {};

// The index of the next hire is not stored, but the hired members come back on: a hire after a
// restart must go to the next member still off, and charge exactly the stored price.
TEST_P(HireRestartTest, TheNextHireIsTheNextMemberStillOff) {
    const RestartCase& c = GetParam();
    SetBalance(100000);
    auto p = Open();
    for (int i = 0; i < c.hiresBefore; ++i) p->Tap(kHire);
    if (c.recordsLost) {
        // A frame and a save come first, as in Restart. The keys are deleted only once the scene
        // is gone, so nothing in it can write them back, and the flush puts the deletion into the
        // file before it is reopened.
        p->scene.Step(kDt);
        p.reset();
        for (const char* key : {"Staff1", "Staff2", "Staff3"}) store.Store().DeleteKey(key);
        store.Store().Flush();
        store.Reopen();
        VariableClass::ResetToInitialValues();
        p = Open(0, c.panelFirst);
    } else {
        Restart(p, 0, c.panelFirst);
    }
    EXPECT_EQ(p->Hired(), c.hiresBefore) << "the store controller switched them on again";
    EXPECT_EQ(p->hr->buttonClickCount3Hr, c.hiresBefore);
    // Both arrays are indexed by the number already hired. Prices has no entry for three, and that
    // case returns before it is used.
    const int prices[] = {0, 450, 1350};
    const char* labels[] = {"Free", "$450", "$1350", "Max"};
    EXPECT_EQ(p->labels[kHire]->GetText(), labels[c.hiresBefore]);
    EXPECT_FLOAT_EQ(p->bars[kHire]->FillAmount(), 0.25f * float(c.hiresBefore));
    // With everyone hired there is no next member, so the only thing left to check is that a tap
    // costs nothing.
    if (c.hiresBefore == 3) {
        const int before = p->manager->moneyAmount;
        p->Tap(kHire);
        EXPECT_EQ(p->manager->moneyAmount, before);
        return;
    }
    const int before = p->manager->moneyAmount;
    p->Tap(kHire);
    EXPECT_EQ(before - p->manager->moneyAmount, prices[c.hiresBefore]);
    EXPECT_EQ(p->Hired(), c.hiresBefore + 1) << "a member who was off is now on";
    // The member at this index must be the one switched on. Starting again from index 0 would
    // charge for someone who already works.
    EXPECT_TRUE(p->members[c.hiresBefore]->ActiveSelf());
    // The rest of the hires go on from there until every member works.
    for (int i = c.hiresBefore + 1; i < 3; ++i) p->Tap(kHire);
    EXPECT_EQ(p->Hired(), 3);
    EXPECT_EQ(p->labels[kHire]->GetText(), "Max");
}

// The cases cover every number of hires, both start orders where some but not all are hired, and a
// file in which only the hire count survived.
INSTANTIATE_TEST_SUITE_P(Hires, HireRestartTest,
                         ::testing::Values(RestartCase{"NoneHired", 0, false}, RestartCase{"OneHired", 1, false},
                                           RestartCase{"TwoHired", 2, false}, RestartCase{"AllHired", 3, false},
                                           RestartCase{"OneHiredPanelRunsFirst", 1, true}, RestartCase{"TwoHiredPanelRunsFirst", 2, true},
                                           // A stop right after the charge: the hire count is all there is.
                                           RestartCase{"TwoHiredRecordsLost", 2, false, true}),
                         [](const ::testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });

// Leaves one line half bought and the other used up. Two capacity purchases bring back the next
// price, 1250, a half-filled bar and a capacity of 4. Four speed purchases bring back Max and a
// full bar, while the price field stays at the last one paid, 1600.
TEST_F(HrTest, CountersPricesAndBarsOfTheUpgradesComeBack) {
    SetBalance(100000);
    auto p = Open();
    for (int i = 0; i < 2; ++i) p->Tap(kCapacity);
    for (int i = 0; i < 4; ++i) p->Tap(kSpeed);
    Restart(p);
    EXPECT_EQ(p->hr->buttonClickCountHr, 2);
    EXPECT_EQ(p->hr->buttonPriceHr, 1250);
    EXPECT_EQ(p->labels[kCapacity]->GetText(), "$1250");
    EXPECT_FLOAT_EQ(p->bars[kCapacity]->FillAmount(), 0.5f);
    EXPECT_EQ(VariableClass::capacityStaff, 4);
    EXPECT_EQ(p->labels[kSpeed]->GetText(), "Max");
    EXPECT_FLOAT_EQ(p->bars[kSpeed]->FillAmount(), 1.0f);
    EXPECT_EQ(p->hr->buttonPriceSpeedHr, 1600);
}

}  // namespace
