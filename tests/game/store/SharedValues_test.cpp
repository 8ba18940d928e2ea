/*
 * Checks how the static tuning values and a mover's speed pass through the key-value store. A save
 * must be readable after a reopen, and a load must overwrite a value only when its key is stored.
 * Because the tuning values are static, the fixture resets them on both sides of a test, while the
 * temporary store is a fixture member and so is made anew each time.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/tuning/MovementOptions.h"
#include "game/tuning/VariableClass.h"
#include "support/TempStore.h"

using Game::MovementOptions;
using Game::VariableClass;

namespace {
struct SharedValues : ::testing::Test {
    testing_support::TempStore temp;
    void SetUp() override { VariableClass::ResetToInitialValues(); }
    void TearDown() override { VariableClass::ResetToInitialValues(); }
};
}  // namespace

TEST_F(SharedValues, FreshStoreKeepsInitialValuesAndSaveWritesThem) {
    VariableClass::LoadValues();
    EXPECT_EQ(VariableClass::capacity, 3);
    EXPECT_EQ(VariableClass::capacityStaff, 2);
    EXPECT_EQ(VariableClass::MoneyValue, 15);
    EXPECT_EQ(VariableClass::MoneyValuePrice, 5);
    VariableClass::SaveValues();
    // The reads below go through the reopened store, so they show what SaveValues left behind, not
    // the statics.
    temp.ReopenAsKilled();
    EXPECT_EQ(temp.Store().GetInt("Capacity"), 3);
    EXPECT_EQ(temp.Store().GetInt("CapacityStaff"), 2);
    EXPECT_EQ(temp.Store().GetInt("MoneyValue"), 15);
    EXPECT_EQ(temp.Store().GetInt("MoneyValuePrice"), 5);
}

TEST_F(SharedValues, StoredValuesReplaceOnlyWhatIsStored) {
    temp.Store().SetInt("Capacity", 7);
    VariableClass::MoneyValue = 25;  // raised in memory, nothing stored under its key
    VariableClass::LoadValues();
    EXPECT_EQ(VariableClass::capacity, 7);
    EXPECT_EQ(VariableClass::MoneyValue, 25);
}

TEST_F(SharedValues, MoveSpeedKeepsTheSceneValueUntilOneIsStored) {
    engine::Scene scene;
    MovementOptions& options = scene.CreateObject("player").AddComponent<MovementOptions>();
    options._moveSpeed = 6;
    options.LoadMoveSpeed();
    EXPECT_EQ(options.MoveSpeed(), 6);
    options._moveSpeed = 8;
    options.SaveMoveSpeed();
    temp.ReopenAsKilled();
    // Puts the scene value back, so the 8 read below must come from the store.
    options._moveSpeed = 6;
    options.LoadMoveSpeed();
    EXPECT_EQ(options.MoveSpeed(), 8);
}
