// The small shop with one hired Staff-tier worker and nobody else touching the goods: the player
// only works the register. The worker carries mice from the station to the shelf on its own, a
// shopper buys them; after a restart on the same save file the worker is on again and keeps going.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/core/GameObject.h"
#include "game/checkout/Cashier.h"
#include "game/money/MoneyManager.h"
#include "game/carriers/Player.h"
#include "game/shelving/Shelf.h"
#include "game/staff/StaffCharacter.h"
#include "game/upgrades/HrManager.h"
#include "support/SmallShop.h"

namespace {

using testing_support::SmallShop;
using testing_support::SmallShopOptions;

// What one run of the shop saw.
struct Watch {
    int paid = 0;
    int stocked = 0;  // goods that landed on the shelf
    bool playerCarried = false;
    int lastShelfCount = 0;
};

// Holds the player at the register and runs until `paid` shoppers paid for goods the worker
// brought, or the time is up. False on time-out.
bool RunShop(SmallShop& shop, Watch& w, int paid, float seconds) {
    shop.cashier->ClientPaid.Subscribe([&w](Game::Client*) { ++w.paid; });
    w.lastShelfCount = shop.shelf->GoodsCount();
    for (float t = 0; t < seconds; t += SmallShop::kFrame) {
        shop.SteerTo(shop.RegisterSpot());
        shop.Step();
        const int count = shop.shelf->GoodsCount();
        if (count > w.lastShelfCount) w.stocked += count - w.lastShelfCount;
        w.lastShelfCount = count;
        if (!shop.player->Inventory()->IsEmpty()) w.playerCarried = true;
        if (w.paid >= paid && w.stocked > 0) {
            std::printf("%d shoppers paid after %.1f s\n", w.paid, double(t));
            return true;
        }
    }
    return false;
}

SmallShopOptions StaffShop(const std::string& path) {
    SmallShopOptions o;
    o.staff = true;
    o.storePath = path;
    o.maxClients = 1;
    o.maxNumberOfOneGoods = 2;
    return o;
}

TEST(StaffScenario, AHiredWorkerStocksTheShelfForShoppersAndComesBackAfterARestart) {
    const std::string path = ::testing::TempDir() + "staff-scenario-" + std::to_string(getpid()) + ".db";
    std::filesystem::remove(path);
    {
        SmallShop shop(StaffShop(path));
        shop.Step();
        ASSERT_TRUE(shop.hr && shop.staffMember);
        EXPECT_FALSE(shop.staffMember->ActiveSelf()) << "off until hired";
        shop.hr->IncreaseEmplooye();  // the first hire is free
        ASSERT_TRUE(shop.staffMember->ActiveSelf());
        Watch w;
        EXPECT_TRUE(RunShop(shop, w, 2, 150)) << "paid " << w.paid << ", stocked " << w.stocked;
        EXPECT_FALSE(w.playerCarried) << "only the worker carried goods";
        EXPECT_EQ(shop.staffCharacter->StuckRecoveries(), 0);
        shop.Step(120);  // a couple of saves after the last change
    }
    {
        SmallShop shop(StaffShop(path));
        shop.Step();
        EXPECT_TRUE(shop.staffMember->ActiveSelf()) << "the store controller switched the hired worker on again";
        EXPECT_EQ(shop.hr->buttonClickCount3Hr, 1);
        const int balance = shop.money->moneyAmount;
        shop.hr->IncreaseEmplooye();
        EXPECT_EQ(shop.money->moneyAmount, balance) << "no second charge for the worker already on";
        Watch w;
        EXPECT_TRUE(RunShop(shop, w, 1, 150)) << "paid " << w.paid << ", stocked " << w.stocked;
        EXPECT_FALSE(w.playerCarried);
        EXPECT_EQ(shop.staffCharacter->StuckRecoveries(), 0);
    }
    std::filesystem::remove(path);
}

}  // namespace
