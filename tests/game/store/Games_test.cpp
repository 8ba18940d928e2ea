// The store controller: hiring flags at the first start and after a restart, and shelves
// opened by zones joining the shoppers' choice.
#include <gtest/gtest.h>

#include "support/TwoLineStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Random.h"
#include "engine/nav/NavigationWorld.h"
#include "content/Store.h"
#include "game/carriers/Player.h"
#include "game/customers/ClientSpawner.h"
#include "game/money/MoneyManager.h"
#include "game/expansion/ZoneActivation.h"
#include "game/production/GoodsGenerator.h"
#include "game/shelving/Shelf.h"
#include "game/store/Games.h"
#include "game/tuning/MovementOptions.h"
#include "game/tuning/VariableClass.h"
#include "support/TempStore.h"

using namespace Game;

namespace {

struct StoreFixture : ::testing::Test {
    engine::LogCapture quiet;
    testing_support::TempStore temp;
    content::StoreData data = content::LoadStoreData(storefloor_test::TwoLineStorePath());

    void SetUp() override { Game::VariableClass::ResetToInitialValues(); }
    void TearDown() override { Game::VariableClass::ResetToInitialValues(); }

    // The first store with three staff objects for the controller to restore.
    struct Built {
        engine::Scene scene;
        content::StoreScene store;
        engine::GameObject* staff[3] = {};
    };
    void Build(Built& b) {
        content::BuildStore(b.scene, data, b.store);
        const char* names[] = {"Staff", "StaffJr", "StaffMid"};
        for (int i = 0; i < 3; ++i) {
            b.staff[i] = &b.scene.CreateObject(names[i]);
            b.staff[i]->SetActive(false);
        }
        Games& games = *b.store.games;
        games.Staff = b.staff[0];
        games.StaffJr = b.staff[1];
        games.StaffMid = b.staff[2];
    }
};

}  // namespace

TEST_F(StoreFixture, FirstStartWritesTheHiringFlagsAsZeroAndHiresNobody) {
    Built b;
    Build(b);
    b.scene.Step(1.0f / 60.0f);
    for (const char* key : {"Staff1", "Staff2", "Staff3"}) {
        EXPECT_TRUE(temp.Store().HasKey(key)) << key;
        EXPECT_EQ(temp.Store().GetInt(key, -1), 0) << key;
    }
    for (auto* s : b.staff) EXPECT_FALSE(s->ActiveSelf());
}

TEST_F(StoreFixture, ARestartAfterHiringStaffJrBringsBackOnlyThatTier) {
    {
        Built b;
        Build(b);
        b.scene.Step(1.0f / 60.0f);
        b.staff[1]->SetActive(true);  // hired by the staff panel
        b.scene.Step(1.0f / 60.0f);
        b.scene.Step(1.0f / 60.0f);  // a physics tick's save flushes the flag
    }
    temp.ReopenAsKilled();
    Built again;
    Build(again);
    again.scene.Step(1.0f / 60.0f);
    EXPECT_FALSE(again.staff[0]->ActiveSelf());
    EXPECT_TRUE(again.staff[1]->ActiveSelf());
    EXPECT_FALSE(again.staff[2]->ActiveSelf());
    EXPECT_EQ(again.store.games->Staff2, 1);
}

TEST_F(StoreFixture, AShelfOpenedByAZoneJoinsTheChoiceAndOtherHoldersDoNot) {
    Built b;
    Build(b);
    b.scene.Step(1.0f / 60.0f);
    Games& games = *b.store.games;
    ASSERT_EQ(games._shelves->size(), 1u);
    const std::size_t pool = b.store.spawner->Count();

    // A holder that is not a shelf (a generator) changes nothing.
    GoodsGenerator& generator = b.scene.CreateObject("Generator").AddComponent<GoodsGenerator>();
    games.OnSpawned(&generator);
    games.OnSpawned(nullptr);
    EXPECT_EQ(games._shelves->size(), 1u);
    EXPECT_EQ(b.store.spawner->Count(), pool);

    // Buying the keyboard shelf's zone adds the shelf and a further set of shoppers.
    b.store.money->moneyAmount = 1000;
    b.store.player->GetTransform().SetPosition(b.store.zones[1].zone->DeactiveObject->GetTransform().Position());
    Shelf* keyboard = nullptr;
    for (const auto& s : b.store.shelves)
        if (s.shelf->_requiredItemType == ItemType::Keyboard) keyboard = s.shelf.Get();
    ASSERT_NE(keyboard, nullptr);
    for (int i = 0; i < 60 && games._shelves->size() < 2; ++i) b.scene.Step(1.0f / 60.0f);
    ASSERT_EQ(games._shelves->size(), 2u);
    EXPECT_EQ((*games._shelves)[1].Get(), keyboard);
    EXPECT_EQ(b.store.spawner->Count(), 2 * pool);
    // The fullest shelf gets the next shopper.
    EXPECT_EQ(ClientSpawner::GetShelf(*games._shelves), (*games._shelves)[0].Get());
}

// Without the rest of the store: the controller alone with the walking speed it keeps.
TEST(StoreController, LoadsTheSharedValuesAtStartAndSavesThemOnEveryPhysicsTick) {
    engine::LogCapture quiet;  // no client spawner here
    testing_support::TempStore temp;
    VariableClass::ResetToInitialValues();
    temp.Store().SetInt("Capacity", 9);
    temp.Store().SetInt("MoneyValue", 40);
    temp.Store().SetInt("MoveSpeed", 7);
    ASSERT_TRUE(temp.Store().Flush());

    engine::Scene scene;
    MovementOptions& options = scene.CreateObject("Player").AddComponent<MovementOptions>();
    options._moveSpeed = 5;
    scene.CreateObject("Games").AddComponent<Games>().movementOptions = &options;
    const float tick = scene.GetTime().FixedDeltaTime();
    scene.Step(tick);
    EXPECT_EQ(VariableClass::capacity, 9);
    EXPECT_EQ(VariableClass::MoneyValue, 40);
    EXPECT_EQ(VariableClass::capacityStaff, 2);  // nothing stored: the initial value stays
    EXPECT_EQ(options.MoveSpeed(), 7);

    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        VariableClass::capacity = 10 + i;  // an upgrade bought
        options._moveSpeed = 20 + i;
        scene.Step(tick);
        temp.ReopenAsKilled();
        EXPECT_EQ(temp.Store().GetInt("Capacity"), 10 + i);
        EXPECT_EQ(temp.Store().GetInt("MoveSpeed"), 20 + i);
    }
    VariableClass::ResetToInitialValues();
}
