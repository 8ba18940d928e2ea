// The money balance: its short display form, its start value and its saving.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "game/money/MoneyManager.h"
#include "support/TempStore.h"

using Game::MoneyManager;

namespace {

// The shown text is compared whole, so the sign, the decimal and the unit letter all count.
struct FormatCase {
    std::int32_t amount;
    const char* shown;
};

// Amounts below 1000 stay plain, 1000 to 9999 get one decimal and K, 10000 to 999999 whole
// thousands, and larger ones whole millions. The unit is picked from the amount before rounding,
// so 9999 gives "10.0K" rather than "10K", and 999999 gives "1000K" rather than "1M".
TEST(FormatMoney, ShortFormAtEveryBoundary) {
    const std::vector<FormatCase> cases = {
        {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
        {-15000, "-15000"},  // every negative amount stays plain
        {-15, "-15"},
        {0, "0"},
        {750, "750"},
        {999, "999"},
        {1000, "1.0K"},
        {1500, "1.5K"},
        {1250, "1.3K"},  // a tie rounds away from zero
        {9949, "9.9K"},
        {9999, "10.0K"},
        {10000, "10K"},
        {12345, "12K"},
        {12500, "13K"},
        {999499, "999K"},
        {999999, "1000K"},
        {1000000, "1M"},
        {1234567, "1M"},
        {1500000, "2M"},
        {std::numeric_limits<std::int32_t>::max(), "2147M"},
    };
    for (const FormatCase& c : cases) EXPECT_EQ(MoneyManager::FormatMoney(c.amount), c.shown) << c.amount;
}

struct BalanceTest : ::testing::Test {
    // Declared before the scene, so it is destroyed after it and outlives the components that save
    // to it.
    testing_support::TempStore store;
    engine::Scene scene;

    // The label starts as "?", which no balance formats to, so a display that was never written
    // cannot pass. With active false the object is switched off before any step, which holds back
    // the manager's first run.
    MoneyManager& MakeManager(engine::Text*& display, bool active = true) {
        MoneyManager* manager = nullptr;
        scene.Load([&](engine::Scene& s) {
            engine::GameObject& label = s.CreateObject("MoneyText");
            display = &label.AddComponent<engine::Text>("?");
            engine::GameObject& o = s.CreateObject("MoneyManager");
            manager = &o.AddComponent<MoneyManager>();
            manager->moneyText = display;
            if (!active) o.SetActive(false);
        });
        return *manager;
    }
};

// A separate stored flag is needed because a stored 0 is a real balance, while a missing key falls
// back to startMoney.
struct StartCase {
    const char* name;
    bool stored;
    std::int32_t storedMoney;
    std::int32_t startMoney;
    std::int32_t balance;
    const char* shown;
};

TEST_F(BalanceTest, FirstRunReadsTheStoredBalanceOrStartMoney) {
    const std::vector<StartCase> cases = {
        {"fresh store", false, 0, 1000, 1000, "1.0K"},
        {"fresh store, other start money", false, 0, 250, 250, "250"},
        {"stored balance", true, 42, 1000, 42, "42"},
        {"stored zero", true, 0, 1000, 0, "0"},
        {"stored negative", true, -10, 1000, -10, "-10"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each row, so a balance saved by one row cannot be read by the next.
        testing_support::TempStore fresh;
        if (c.stored) fresh.Store().SetInt("Money", c.storedMoney);
        engine::Scene s;
        engine::Text* display = nullptr;
        MoneyManager* manager = nullptr;
        s.Load([&](engine::Scene& sc) {
            display = &sc.CreateObject("MoneyText").AddComponent<engine::Text>("?");
            manager = &sc.CreateObject("MoneyManager").AddComponent<MoneyManager>();
            manager->moneyText = display;
            manager->startMoney = c.startMoney;
        });
        s.Step(0.02f);
        EXPECT_EQ(manager->moneyAmount, c.balance);
        EXPECT_EQ(display->GetText(), c.shown);
    }
}

TEST_F(BalanceTest, AddMoneyShowsAndStoresTheBalance) {
    engine::Text* display = nullptr;
    MoneyManager& manager = MakeManager(display);
    scene.Step(0.02f);
    manager.AddMoney(600);
    // The start money is left at its default of 1000, so 1000 + 600 = 1600.
    EXPECT_EQ(manager.moneyAmount, 1600);
    EXPECT_EQ(display->GetText(), "1.6K");
    store.ReopenAsKilled();
    // AddMoney is the only call that could have saved the 1600. The fallback of -1 would show a
    // missing key.
    EXPECT_EQ(store.Store().GetInt("Money", -1), 1600);
}

TEST_F(BalanceTest, SpenderPushingBelowZeroShowsThePlainNegative) {
    engine::Text* display = nullptr;
    MoneyManager& manager = MakeManager(display);
    scene.Step(0.02f);
    // 1000 - 1015 = -15. The field is changed directly, so the label and the store need the two
    // calls that follow.
    manager.moneyAmount -= 1015;
    manager.UpdateMoneyUI();
    manager.SaveMoney();
    EXPECT_EQ(display->GetText(), "-15");
    store.ReopenAsKilled();
    EXPECT_EQ(store.Store().GetInt("Money", 0), -15);
}

// A spender (a zone saves every frame) reaching the manager before its first run must not
// write the unloaded 0 over the stored balance.
TEST_F(BalanceTest, SavingBeforeTheFirstRunKeepsTheStoredBalance) {
    // 300 differs from both the unloaded 0 and the default start money of 1000, so either mistake
    // would show.
    store.Store().SetInt("Money", 300);
    engine::Text* display = nullptr;
    MoneyManager& manager = MakeManager(display, false);
    scene.Step(0.02f);
    manager.SaveMoney();
    EXPECT_EQ(store.Store().GetInt("Money", 0), 300);
    // Activation allows the delayed first run, which must still find 300 in the store.
    manager.GetGameObject().SetActive(true);
    scene.Step(0.02f);
    EXPECT_EQ(manager.moneyAmount, 300);
    EXPECT_EQ(display->GetText(), "300");
}

}  // namespace
