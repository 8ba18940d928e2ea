// Money pickups: a money item touching the player's volume credits the current pickup value
// once and goes, and a floating "$value " text pops at the player for 3 seconds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/money/MoneyAnimController.h"
#include "game/money/MoneyAnimDeleted.h"
#include "game/money/MoneyAnimText.h"
#include "game/money/MoneyManager.h"
#include "game/money/MoneyObj.h"
#include "game/tuning/VariableClass.h"
#include "support/TempStore.h"

using namespace Game;
using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kDt = 0.02f;
const Vector3 kPlayerAt{2, 0, 3};
// Out of reach of the player's volume, so a new item touches nothing until a test moves it.
const Vector3 kFar{40, 0, 0};

// Label is the component that writes the amount, so one builder serves both the money and the
// price text. Its _text must point to the Text on the same object.
template <class Label>
std::shared_ptr<const engine::Template> FloatingText(const char* name) {
    return std::make_shared<engine::Template>(name, [](GameObject& root) {
        auto& text = root.AddComponent<engine::Text>();
        root.AddComponent<Label>()._text = &text;
        root.AddComponent<MoneyAnimDeleted>();
    });
}

struct PickupTest : ::testing::Test {
    testing_support::TempStore store;
    engine::Scene scene;
    MoneyManager* manager = nullptr;
    GameObject* player = nullptr;

    // The pickup values are static and outlive the scene, and tests here change them. They are
    // reset before and after, so no test starts from another's values or leaves its own behind.
    PickupTest() { VariableClass::ResetToInitialValues(); }
    ~PickupTest() override { VariableClass::ResetToInitialValues(); }

    // With withManager false, manager stays null and must not be used. Otherwise the empty store
    // gives the default balance of 1000, which the expected sums build on.
    void MakeStore(bool withManager = true) {
        scene.Load([&](engine::Scene& s) {
            if (withManager) {
                manager = &s.CreateObject("MoneyManager").AddComponent<MoneyManager>();
                manager->moneyText = &s.CreateObject("MoneyText").AddComponent<engine::Text>();
            }
            player = &s.CreateObject("Player");
            player->SetTag("Player");
            player->GetTransform().SetPosition(kPlayerAt);
            auto& volume = player->AddComponent<engine::SphereCollider>();
            volume.isTrigger = true;
            // With the item's radius of 0.1 the two volumes touch up to 0.6 apart, so the 0.2
            // offsets used below are well within reach.
            volume.radius = 0.5f;
            auto& anim = player->AddComponent<MoneyAnimController>();
            anim.moneyAnimPrefab = FloatingText<MoneyAnimText>("MoneyText");
            anim.moneyAnimPricePrefab = FloatingText<MoneyAnimTextPrice>("MoneyPriceText");
        });
    }

    // Pickup decides which component the item gets, and the tag is passed separately, so the
    // caller must pair them: MoneyObj with "Money", MoneyObjPrice with "MoneyPrice".
    template <class Pickup>
    GameObject& MakeItem(const char* tag) {
        GameObject* item = nullptr;
        scene.Load([&](engine::Scene& s) {
            item = &s.CreateObject(std::string(tag) + "Item");
            item->SetTag(tag);
            item->GetTransform().SetPosition(kFar);
            auto& volume = item->AddComponent<engine::SphereCollider>();
            volume.isTrigger = true;
            volume.radius = 0.1f;
            item->AddComponent<Pickup>();
        });
        return *item;
    }

    // Searches the scene afresh on each call, so the result follows texts as they pop up and
    // disappear.
    std::vector<MoneyAnimText*> MoneyTexts() const {
        std::vector<MoneyAnimText*> out;
        scene.FindObjectsOfType(out);
        return out;
    }
    std::vector<MoneyAnimTextPrice*> PriceTexts() const {
        std::vector<MoneyAnimTextPrice*> out;
        scene.FindObjectsOfType(out);
        return out;
    }
    void Run(float seconds) {
        for (int i = 0, n = int(seconds / kDt + 0.5f); i < n; ++i) scene.Step(kDt);
    }
};

// The credited amount is the gain alone, without the 1000 the balance starts from.
struct PickupCase {
    const char* name;
    bool price;
    int incomeUpgrades;
    int credited;
    const char* text;
    bool itemFirst = false;  // the item's volume registered before the player's
};

struct PickupValueTest : PickupTest, ::testing::WithParamInterface<PickupCase> {};

TEST_P(PickupValueTest, TouchCreditsTheCurrentValueOnceAndPopsItsText) {
    const PickupCase& c = GetParam();
    // Each upgrade adds 10 to the money value and 5 to the price value, so one upgrade turns 15
    // into 25 and 5 into 10.
    VariableClass::MoneyValue += 10 * c.incomeUpgrades;
    VariableClass::MoneyValuePrice += 5 * c.incomeUpgrades;
    if (!c.itemFirst) MakeStore();
    GameObject& item = c.price ? MakeItem<MoneyObjPrice>("MoneyPrice") : MakeItem<MoneyObj>("Money");
    // Creating the item first reverses the order in which the two volumes register, and the
    // outcome must not depend on it. The item then also exists before the manager, so it must not
    // look for the manager as soon as it is created.
    if (c.itemFirst) MakeStore();
    // Taken before the touch, because a price item is destroyed by it and only a Ref can tell that
    // afterwards.
    engine::Ref<GameObject> itemRef(&item);
    scene.Step(kDt);
    item.GetTransform().SetPosition(kPlayerAt + Vector3{0.2f, 0, 0});
    scene.Step(kDt);
    EXPECT_EQ(manager->moneyAmount, 1000 + c.credited);
    EXPECT_EQ(store.Store().GetInt("Money", 0), 1000 + c.credited) << "saved at once";
    EXPECT_FALSE(item.ActiveSelf());

    const std::size_t popped = c.price ? PriceTexts().size() : MoneyTexts().size();
    EXPECT_EQ(popped, 1u);
    // The sum over both kinds rules out an extra text of the other kind.
    EXPECT_EQ(MoneyTexts().size() + PriceTexts().size(), 1u) << "one floating text";
    GameObject& text = c.price ? PriceTexts().at(0)->GetGameObject() : MoneyTexts().at(0)->GetGameObject();
    EXPECT_EQ(text.GetTransform().Position(), kPlayerAt);
    EXPECT_EQ(text.GetTransform().Rotation(), engine::Quaternion::Identity);

    // Long enough for the label to write its text and for a repeated credit to show, yet short of
    // the text's 3 s life.
    Run(0.5f);
    EXPECT_EQ(text.GetComponent<engine::Text>()->GetText(), c.text);
    EXPECT_EQ(manager->moneyAmount, 1000 + c.credited) << "credited once";
    // The player's side destroys a price item; a plain money item goes back to its pool.
    EXPECT_EQ(bool(itemRef), !c.price);
}

INSTANTIATE_TEST_SUITE_P(Pickups, PickupValueTest,
                         ::testing::Values(PickupCase{"Money", false, 0, 15, "$15 "},
                                           PickupCase{"MoneyPrice", true, 0, 5, "$5 "},
                                           PickupCase{"MoneyAfterIncomeUpgrade", false, 1, 25, "$25 "},
                                           PickupCase{"MoneyPriceAfterIncomeUpgrade", true, 1, 10, "$10 "},
                                           PickupCase{"MoneyRegisteredFirst", false, 0, 15, "$15 ", true},
                                           PickupCase{"MoneyPriceRegisteredFirst", true, 0, 5, "$5 ", true}),
                         [](const ::testing::TestParamInfo<PickupCase>& info) { return std::string(info.param.name); });

// The items touch the player from opposite sides in the same step, giving 1000 + 15 + 5 = 1020. If
// one credit worked from an old balance, the total or the saved value would lack the other. The
// label still reads "1.0K", as 1.02 rounds to one decimal.
TEST_F(PickupTest, TwoPickupsInOnePhysicsTickBothCreditAndSave) {
    MakeStore();
    GameObject& a = MakeItem<MoneyObj>("Money");
    GameObject& b = MakeItem<MoneyObjPrice>("MoneyPrice");
    scene.Step(kDt);
    a.GetTransform().SetPosition(kPlayerAt + Vector3{0.2f, 0, 0});
    b.GetTransform().SetPosition(kPlayerAt - Vector3{0.2f, 0, 0});
    scene.Step(kDt);
    EXPECT_EQ(manager->moneyAmount, 1020);
    EXPECT_EQ(store.Store().GetInt("Money", 0), 1020);
    EXPECT_EQ(MoneyTexts().size(), 1u);
    EXPECT_EQ(PriceTexts().size(), 1u);
    EXPECT_EQ(manager->moneyText->GetText(), "1.0K");
}

TEST_F(PickupTest, OnlyThePlayersVolumeCollects) {
    MakeStore();
    GameObject& item = MakeItem<MoneyObj>("Money");
    GameObject& stranger = scene.CreateObject("Client");
    stranger.SetTag("Client");
    stranger.GetTransform().SetPosition({-20, 0, 0});
    stranger.AddComponent<engine::SphereCollider>().isTrigger = true;
    scene.Step(kDt);
    // Places the item right on the stranger, whose volume is also a trigger, so only the "Client"
    // tag and the missing player components set this contact apart.
    item.GetTransform().SetPosition({-20, 0, 0});
    Run(0.1f);
    EXPECT_EQ(manager->moneyAmount, 1000);
    EXPECT_TRUE(item.ActiveSelf());
}

TEST_F(PickupTest, WithoutAManagerTheItemLogsAndStays) {
    // Created before the first step, in which the item looks for its manager and logs the error.
    engine::LogCapture log;
    MakeStore(false);
    GameObject& item = MakeItem<MoneyObj>("Money");
    scene.Step(kDt);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "MoneySystem component not found in the scene."));
    // A manager that appears later is not looked up again.
    scene.CreateObject("LateManager").AddComponent<MoneyManager>();
    item.GetTransform().SetPosition(kPlayerAt);
    Run(0.1f);
    EXPECT_TRUE(item.ActiveSelf());
    // The late manager holds its own start money and nothing more: the touch was not credited to
    // it.
    EXPECT_EQ(scene.FindObjectOfType<MoneyManager>()->moneyAmount, 1000);
    EXPECT_EQ(MoneyTexts().size(), 1u) << "the player's text still pops";
}

TEST_F(PickupTest, FloatingTextShowsTheCurrentValueAndLivesThreeSeconds) {
    MakeStore();
    GameObject& item = MakeItem<MoneyObj>("Money");
    scene.Step(kDt);
    item.GetTransform().SetPosition(kPlayerAt);
    scene.Step(kDt);
    ASSERT_EQ(MoneyTexts().size(), 1u);
    engine::Ref<GameObject> popped(&MoneyTexts()[0]->GetGameObject());
    // The text pops up during the step of the touch; one more step lets its label write the
    // amount.
    scene.Step(kDt);
    EXPECT_EQ(popped->GetComponent<engine::Text>()->GetText(), "$15 ");
    VariableClass::MoneyValue = 35;
    scene.Step(kDt);
    EXPECT_EQ(popped->GetComponent<engine::Text>()->GetText(), "$35 ") << "read on every frame";
    // Two steps have passed since the text popped, so this reaches about 0.04 + 2.8 = 2.84 s. The
    // next 0.2 s goes to about 3.04 s, just past the limit.
    Run(2.8f);
    EXPECT_TRUE(popped) << "still up before 3 seconds";
    Run(0.2f);
    EXPECT_FALSE(popped) << "gone after 3 seconds";
}

}  // namespace
