// The garbage bin in a real scene: carriers walk into its volume and lose their goods; the lid
// opens for the player only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShelvingRig.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Errors.h"
#include "game/shelving/Garbage.h"
#include "game/shelving/GarbageAnim.h"

using namespace Game;
using namespace shelving_test;
using engine::GameObject;
using engine::Vector3;

namespace {

// Adds a bin to the shared rig and counts its Entered and Exited events. The subscriptions capture
// this, so the rig has to stay where it is once BuildBin has run; a copied or moved rig would
// leave the handlers counting into the old object.
struct BinRig : Rig {
    Garbage* bin = nullptr;
    engine::Animator* lid = nullptr;
    int entered = 0, exited = 0;

    // Puts the trigger volume, the Garbage and its animated lid on one object, with the holder as
    // a child. Rows times columns is the bin's limit: BuildBin(2, 5) gives a bin that takes ten
    // goods.
    Garbage& BuildBin(int rows, int columns) {
        GameObject& o = scene.CreateObject("Garbage");
        auto& volume = o.AddComponent<engine::BoxCollider>();
        volume.isTrigger = true;
        volume.size = {3, 2, 3};
        GameObject& h = scene.CreateObject("holder", &o.GetTransform());
        Garbage& g = o.AddComponent<Garbage>();
        g._holder = &h.GetTransform();
        g._options._rowNumber = rows;
        g._options._columnNumber = columns;
        g._options._rowStepX = 0.2f;
        g._options._columnStep = {0, 0.1f, 0.3f};
        g.Entered.Subscribe([this] { ++entered; });
        g.Exited.Subscribe([this] { ++exited; });
        // The controller has to declare the bool "Open", because the tests read the lid's state
        // through that parameter.
        lid = &o.AddComponent<engine::Animator>(engine::AnimatorControllerBuilder().AddBool("Open").AddState("Idle", 1).Build());
        o.AddComponent<GarbageAnim>().animator = lid;
        bin = &g;
        return g;
    }
};

}  // namespace

TEST(Garbage, MixedGoodsAreTakenTopFirstAndDestroyed) {
    BinRig rig;
    rig.BuildBin(2, 5);
    CarrierRig player = rig.MakeCarrier(Kind::Player, {0, 0, 0});
    VariableClass::capacity = 4;
    rig.Run(kFrame);
    rig.Load(player, ItemType::Mouse, 1);
    rig.Load(player, ItemType::Tv, 1);
    rig.Load(player, ItemType::Phone, 1);
    rig.Load(player, ItemType::Freezer, 1);
    // A Ref turns false once its goods is destroyed, which is what the checks below rely on; raw
    // pointers would dangle. Index 0 is the bottom of the stack, index 3 the top.
    std::vector<engine::Ref<Goods>> stack;
    for (int i = 0; i < 4; ++i) stack.emplace_back(player.inventory->GoodsAt(i));
    int taken = 0;
    player.inventory->ItemTaken.Subscribe([&] { ++taken; });

    rig.Enter(player);
    ASSERT_TRUE(rig.RunUntil([&] { return taken == 1; }, 0.2f));
    // The top goods is gone by the end of the frame it was taken in; the rest stay.
    EXPECT_FALSE(stack[3]);
    EXPECT_TRUE(stack[2]);
    ASSERT_TRUE(rig.RunUntil([&] { return taken == 2; }, 0.3f));
    EXPECT_FALSE(stack[2]);
    EXPECT_TRUE(stack[1]);

    rig.Run(1);
    EXPECT_EQ(taken, 4);
    EXPECT_EQ(player.inventory->ItemsCount(), 0);
    for (const auto& g : stack) EXPECT_FALSE(g);
    // The count covers goods taken, not goods alive: it is 4 although all the Refs above are empty
    // by now.
    EXPECT_EQ(rig.bin->GoodsCount(), 4);
    EXPECT_TRUE(rig.lid->GetBool("Open"));
    EXPECT_EQ(rig.entered, 1);

    rig.Leave(player);
    rig.Run(0.1f);
    EXPECT_FALSE(rig.lid->GetBool("Open"));
    EXPECT_EQ(rig.exited, 1);
}

// At frames of 1/64 s, so that the delays are whole frames.
TEST(Garbage, TakesOneGoodsEveryDelayPlusOneFrame) {
    // Both delays are exact in binary: 0.125 * 64 = 8 and 0.25 * 64 = 16, so int() below cuts
    // nothing off and the expected gaps are 9 and 17 frames.
    for (const float delay : {0.125f, 0.25f}) {
        SCOPED_TRACE(delay);
        BinRig rig;
        VariableClass::capacity = 10;
        rig.BuildBin(2, 3);
        rig.bin->_mover._delayBetweenGoodsMove = delay;
        CarrierRig player = rig.MakeCarrier(Kind::Player, {0, 0, 0});
        rig.Run(kFrame);
        rig.Load(player, ItemType::Mouse, 4);

        rig.Enter(player);
        constexpr float frame = 1.0f / 64.0f;
        std::vector<int> frames;  // the frame on which each goods left the stack
        // Three gaps of 17 frames make 51, so the bound of 200 only ends the loop if the bin stops
        // taking goods.
        for (int f = 0; f < 200 && player.inventory->ItemsCount() > 0; ++f) {
            const int before = player.inventory->ItemsCount();
            rig.scene.Step(frame);
            // Pushes the frame once per goods gone in this step. Two goods lost in one frame would
            // give a gap of 0 and fail the check.
            for (int n = player.inventory->ItemsCount(); n < before; ++n) frames.push_back(f);
        }
        // An empty list would pass the loop below without a single comparison, so the size is
        // asserted first.
        ASSERT_EQ(frames.size(), 4u);
        const int every = int(delay * 64) + 1;
        for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], every) << "goods " << i;
    }
}

TEST(Garbage, LeavingAfterTwoKeepsTheRest) {
    BinRig rig;
    rig.BuildBin(2, 5);
    CarrierRig player = rig.MakeCarrier(Kind::Player, {0, 0, 0});
    VariableClass::capacity = 5;
    rig.Run(kFrame);
    rig.Load(player, ItemType::Mouse, 5);
    rig.Enter(player);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.bin->GoodsCount() == 2; }, 1));
    rig.Leave(player);
    // One second empties a stack of three in the staff test, so a job that outlived the exit would
    // show in the counts here.
    rig.Run(1);
    EXPECT_EQ(rig.bin->GoodsCount(), 2);
    EXPECT_EQ(player.inventory->ItemsCount(), 3);
}

TEST(Garbage, TheLimitHoldsForTheWholeGame) {
    // R x C = 10: the eleventh goods is never taken, even though the first ten are long gone.
    BinRig rig;
    rig.BuildBin(2, 5);
    CarrierRig player = rig.MakeCarrier(Kind::Player, {0, 0, 0});
    VariableClass::capacity = 12;
    rig.Run(kFrame);
    rig.Load(player, ItemType::Mouse, 12);
    rig.Enter(player);
    rig.Run(3);
    EXPECT_EQ(rig.bin->GoodsCount(), 10);
    EXPECT_TRUE(rig.bin->IsFull());
    EXPECT_EQ(player.inventory->ItemsCount(), 2);

    rig.Leave(player);
    rig.Run(0.2f);
    // The second visit shows that leaving does not reset the count. A full bin still raises
    // Entered, hence 2 below, while Exited stays at 1 because the carrier has not left again.
    rig.Enter(player);
    rig.Run(1);
    EXPECT_EQ(player.inventory->ItemsCount(), 2);
    EXPECT_EQ(rig.entered, 2);
    EXPECT_EQ(rig.exited, 1);
}

TEST(Garbage, StaffEmptiesItsStackWithoutOpeningTheLid) {
    BinRig rig;
    rig.BuildBin(2, 5);
    CarrierRig staff = rig.MakeCarrier(Kind::StaffMid, {0, 0, 0});
    VariableClass::capacityStaff = 3;
    rig.Run(kFrame);
    rig.Load(staff, ItemType::Laptop, 3);
    rig.Enter(staff);
    rig.Run(1);
    EXPECT_EQ(staff.inventory->ItemsCount(), 0);
    EXPECT_EQ(rig.bin->GoodsCount(), 3);
    // The staff is still inside the volume, so the closed lid is not the result of an exit.
    // Entered was raised as for a player, which means the event alone does not open the lid.
    EXPECT_FALSE(rig.lid->GetBool("Open"));
    EXPECT_EQ(rig.entered, 1);
}

// Entered does not depend on goods: an empty stack raises it too, and the count stays at 0.
TEST(Garbage, EmptyHandedCarrierStillRaisesEntered) {
    BinRig rig;
    rig.BuildBin(1, 1);
    CarrierRig player = rig.MakeCarrier(Kind::Player, {0, 0, 0});
    rig.Run(kFrame);
    rig.Enter(player);
    rig.Run(0.2f);
    EXPECT_EQ(rig.entered, 1);
    EXPECT_EQ(rig.bin->GoodsCount(), 0);
}

TEST(Garbage, MissingGoodsIsAnArgumentError) {
    BinRig rig;
    Garbage& bin = rig.BuildBin(2, 2);
    EXPECT_THROW(bin.TryAddGoods(nullptr), engine::ArgumentError);
    // EXPECT_THROW drops the exception, so a second call catches it to read the message. If
    // nothing were thrown this block would pass silently; the check above covers that.
    try {
        bin.TryAddGoods(nullptr);
    } catch (const engine::ArgumentError& e) {
        EXPECT_STREQ(e.what(), "goods");
    }
}
