// Shelves filled by carriers in a real scene: the shelf's volume, carriers of each kind walking
// in and out, the fill jobs stepped frame by frame.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "game/shelving/Shelf.h"
#include "ShelvingRig.h"

using namespace Game;
using namespace shelving_test;
using engine::GameObject;
using engine::Vector3;

namespace {

// Adds a shelf to the shared rig and counts its events. The handlers capture this, so the rig must
// not be copied or moved after BuildShelf.
struct ShelfRig : Rig {
    Shelf* shelf = nullptr;
    engine::Transform* holder = nullptr;
    int entered = 0, exited = 0;

    Shelf& BuildShelf(int slots, ItemType type = ItemType::Mouse, Vector3 at = {}) {
        GameObject& o = scene.CreateObject("Shelf");
        o.SetTag("Shelf");
        o.GetTransform().SetPosition(at);
        auto& volume = o.AddComponent<engine::BoxCollider>();
        volume.isTrigger = true;
        volume.size = {3, 2, 3};
        GameObject& h = scene.CreateObject("holder", &o.GetTransform());
        // The holder sits 1 above the shelf, and the slot positions below are local to it: slot 2
        // is at (0.8, 0, 0) under the holder, which is 1 higher in the shelf's own space.
        h.GetTransform().SetLocalPosition({0, 1, 0});
        Shelf& s = o.AddComponent<Shelf>();
        s._holder = &h.GetTransform();
        s._requiredItemType = type;
        s._prefab = GoodsTemplate("Goods", type);
        for (int i = 0; i < slots; ++i) s._options._predefinedItemPositions.push_back({0.4f * float(i), 0, 0});
        s.Entered.Subscribe([this] { ++entered; });
        s.Exited.Subscribe([this] { ++exited; });
        shelf = &s;
        holder = &h.GetTransform();
        return s;
    }
};

}  // namespace

// Nine goods meet six slots, so the shelf's limit ends the filling and not an empty stack. The
// capacity of 10 keeps the carrier's own limit out of play.
TEST(ShelfFill, SixSlotsTakeSixAndTheCarrierKeepsTheRest) {
    ShelfRig rig;
    VariableClass::capacity = 10;
    rig.BuildShelf(6);
    CarrierRig player = rig.MakeCarrier(Kind::Player, {0, 0, 0});
    rig.Run(kFrame);
    rig.Load(player, ItemType::Mouse, 9);
    // Remembers the order before the transfer, bottom at index 0. Raw pointers will do here, as a
    // shelf keeps its goods alive, unlike the garbage bin.
    std::vector<Goods*> stack;
    for (int i = 0; i < 9; ++i) stack.push_back(player.inventory->GoodsAt(i));

    rig.Enter(player);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.shelf->GoodsCount() >= 1; }, 0.1f));
    // One goods per delay plus a frame, not all at once.
    rig.Run(0.05f);
    EXPECT_EQ(rig.shelf->GoodsCount(), 1);

    rig.Run(3);
    EXPECT_TRUE(rig.shelf->IsFull());
    EXPECT_EQ(rig.shelf->GoodsCount(), 6);
    EXPECT_EQ(player.inventory->ItemsCount(), 3);
    // Taken from the top of the stack, into the slots in order, under the holder.
    for (int slot = 0; slot < 6; ++slot) {
        // Slot 0 gets stack[8], the top, and slot 5 gets stack[3]. That leaves stack[0] to
        // stack[2] with the carrier, still in their old order.
        Goods* g = stack[std::size_t(8 - slot)];
        EXPECT_EQ(&g->GetTransform().Parent()->GetGameObject(), &rig.holder->GetGameObject()) << slot;
        EXPECT_EQ(g->TargetLocalPosition(), (Vector3{0.4f * float(slot), 0, 0})) << slot;
        // The target position is compared exactly, but the position reached at the end of the
        // flight only within a small tolerance.
        EXPECT_LT(Vector3::Distance(g->GetTransform().LocalPosition(), g->TargetLocalPosition()), 1e-4f) << slot;
        EXPECT_TRUE(g->IsPlaced()) << slot;
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(player.inventory->GoodsAt(i), stack[std::size_t(i)]);
    EXPECT_EQ(rig.entered, 1);
}

// Goods per delay plus a frame, at frames of 1/64 s so that the delays are whole frames; each
// goods raises AddedToShelf with the flight time as it leaves the stack.
TEST(ShelfFill, OneGoodsEveryDelayPlusOneFrameEachAnnouncedToItsAnimation) {
    for (const float delay : {0.125f, 0.25f}) {
        SCOPED_TRACE(delay);
        ShelfRig rig;
        VariableClass::capacity = 10;
        rig.BuildShelf(4);
        rig.shelf->_mover._delayBetweenGoodsMove = delay;
        // With a delay of 0.125 a goods leaves every 9 frames, while a flight of 0.2 s lasts about
        // 13. Flights therefore overlap, and a hand-over must not wait for the previous landing.
        rig.shelf->_mover._duration = 0.2f;
        CarrierRig player = rig.MakeCarrier(Kind::Player, {0, 0, 0});
        rig.Run(kFrame);
        // One goods more than there are slots, so that the loop below ends on a full shelf and the
        // fifth goods can show that it is not announced.
        rig.Load(player, ItemType::Mouse, 5);
        std::vector<float> announced;
        for (int i = 0; i < 5; ++i)
            player.inventory->GoodsAt(i)->AddedToShelf.Subscribe([&](float duration) { announced.push_back(duration); });

        rig.Enter(player);
        constexpr float frame = 1.0f / 64.0f;
        std::vector<int> frames;  // the frame on which each goods arrived
        for (int f = 0; f < 200 && !rig.shelf->IsFull(); ++f) {
            const int before = rig.shelf->GoodsCount();
            rig.scene.Step(frame);
            // Records the frame once per goods added in this step, so two arrivals in one frame
            // would give a gap of 0 and fail below.
            for (int n = before; n < rig.shelf->GoodsCount(); ++n) frames.push_back(f);
        }
        ASSERT_EQ(frames.size(), 4u);
        // Gives 8 + 1 = 9 frames for 0.125 and 16 + 1 = 17 for 0.25.
        const int every = int(delay * 64) + 1;
        for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i] - frames[i - 1], every) << "goods " << i;
        // Exactly four entries: the goods that stays on the stack raises nothing, and none is
        // announced twice.
        EXPECT_EQ(announced, std::vector<float>(4, 0.2f));
    }
}

// Carriers are told apart by their component; the product type decides whether a job starts,
// while leaving always raises Exited.
struct CarrierCase {
    const char* name;
    Kind kind;
    ItemType carried;
    // Out of the three goods each case loads; the rest has to be still on the carrier's stack.
    int expectShelved;
    int expectEntered;
    int expectExited;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// CarrierCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const CarrierCase& c, std::ostream* os) { *os << c.name; }


// Carries the parameter only. The scene is built in the test body, so no state passes from one
// case to the next.
class ShelfCarriers : public ::testing::TestWithParam<CarrierCase> {};

TEST_P(ShelfCarriers, FillOnlyForAMatchingCarrier) {
    const CarrierCase& c = GetParam();
    ShelfRig rig;
    // Staff have a capacity of their own, apart from the player's; it has to allow the three goods
    // loaded below.
    VariableClass::capacityStaff = 3;
    rig.BuildShelf(6);
    CarrierRig carrier = rig.MakeCarrier(c.kind, {0, 0, 0});
    rig.Run(kFrame);
    rig.Load(carrier, c.carried, 3);

    rig.Enter(carrier);
    rig.Run(1);
    EXPECT_EQ(rig.shelf->GoodsCount(), c.expectShelved);
    EXPECT_EQ(carrier.inventory->ItemsCount(), 3 - c.expectShelved);
    EXPECT_EQ(rig.entered, c.expectEntered);
    // Checked before leaving, so that an Exited raised too early is not mistaken for the one
    // expected further down.
    EXPECT_EQ(rig.exited, 0);

    rig.Leave(carrier);
    rig.Run(0.1f);
    EXPECT_EQ(rig.exited, c.expectExited);
}

// A wrong product type gives Entered 0 but Exited 1, so the two events need not come in pairs. The
// carrier with only the tag raises neither. The last argument turns each name into part of the
// test's name, so names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, ShelfCarriers,
                         ::testing::Values(CarrierCase{"Player", Kind::Player, ItemType::Mouse, 3, 1, 1},
                                           CarrierCase{"Staff", Kind::Staff, ItemType::Mouse, 3, 1, 1},
                                           CarrierCase{"StaffJr", Kind::StaffJr, ItemType::Mouse, 3, 1, 1},
                                           CarrierCase{"StaffMid", Kind::StaffMid, ItemType::Mouse, 3, 1, 1},
                                           CarrierCase{"PlayerWrongType", Kind::Player, ItemType::Tv, 0, 0, 1},
                                           CarrierCase{"StaffWrongType", Kind::Staff, ItemType::Laptop, 0, 0, 1},
                                           CarrierCase{"PlayerTagWithoutComponent", Kind::TagOnly, ItemType::Mouse, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShelfFill, PlayerAndStaffFillTogetherThroughTwoJobs) {
    ShelfRig rig;
    VariableClass::capacity = 4;
    VariableClass::capacityStaff = 4;
    // Eight slots for four goods from each carrier, so that both stacks can be emptied completely.
    rig.BuildShelf(8);
    CarrierRig player = rig.MakeCarrier(Kind::Player, {-0.5f, 0, 0});
    CarrierRig staff = rig.MakeCarrier(Kind::Staff, {0.5f, 0, 0});
    rig.Run(kFrame);
    rig.Load(player, ItemType::Mouse, 4);
    rig.Load(staff, ItemType::Mouse, 4);

    rig.Enter(player);
    // No step runs between the two calls, so both carriers enter in the same step. That is why the
    // count goes straight from 0 to 2 below.
    rig.Enter(staff);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.shelf->GoodsCount() >= 1; }, 0.1f));
    // Both jobs took their first goods in the same entry step.
    EXPECT_EQ(rig.shelf->GoodsCount(), 2);
    EXPECT_EQ(player.inventory->ItemsCount(), 3);
    EXPECT_EQ(staff.inventory->ItemsCount(), 3);

    // Two jobs fill eight slots in about half the time one would need.
    rig.Run(0.6f);
    // Both jobs add to the same shelf; a goods lost or counted twice between them would break the
    // sum 4 + 4 = 8.
    EXPECT_EQ(rig.shelf->GoodsCount(), 8);
    EXPECT_EQ(player.inventory->ItemsCount(), 0);
    EXPECT_EQ(staff.inventory->ItemsCount(), 0);
    EXPECT_EQ(rig.entered, 2);
}

TEST(ShelfFill, LeavingStopsTheTransferAndAFlyingGoodsStillLands) {
    ShelfRig rig;
    VariableClass::capacity = 6;
    rig.BuildShelf(6);
    CarrierRig player = rig.MakeCarrier(Kind::Player, {0, 0, 0});
    rig.Run(kFrame);
    rig.Load(player, ItemType::Mouse, 6);

    rig.Enter(player);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.shelf->GoodsCount() == 2; }, 1));
    rig.Leave(player);
    // Two jobs empty four goods each in little more than 0.6 s above, so a job still running after
    // the exit would have moved the remaining four by now.
    rig.Run(1);
    EXPECT_EQ(rig.exited, 1);
    EXPECT_EQ(rig.shelf->GoodsCount(), 2);
    EXPECT_EQ(player.inventory->ItemsCount(), 4);
}

TEST(ShelfFill, EmptyStackKeepsPollingUntilGoodsArrive) {
    ShelfRig rig;
    rig.BuildShelf(6);
    CarrierRig player = rig.MakeCarrier(Kind::Player, {0, 0, 0});
    rig.Run(kFrame);
    rig.Load(player, ItemType::Mouse, 1);
    rig.Enter(player);
    rig.Run(0.5f);
    // The stack has been empty for some time here. The assert makes sure that the first goods was
    // shelved before more are loaded.
    ASSERT_EQ(rig.shelf->GoodsCount(), 1);
    // Still inside: goods that land on the stack now are shelved by the same job.
    rig.Load(player, ItemType::Mouse, 2);
    rig.Run(0.5f);
    EXPECT_EQ(rig.shelf->GoodsCount(), 3);
    // Still one entry: the two later goods were shelved without the player leaving and coming
    // back.
    EXPECT_EQ(rig.entered, 1);
}

TEST(ShelfHolder, MissingGoodsIsAnArgumentError) {
    ShelfRig rig;
    Shelf& shelf = rig.BuildShelf(2);
    try {
        shelf.TryAddGoods(nullptr);
        // FAIL returns from the test without throwing, so the handler below cannot swallow it.
        FAIL() << "no error";
    } catch (const engine::ArgumentError& e) {
        EXPECT_STREQ(e.what(), "goods");
    }
    // The rejected call must leave the shelf unchanged: the error comes before anything is
    // counted.
    EXPECT_EQ(shelf.GoodsCount(), 0);
}

TEST(ShelfHolder, GoodsBeyondTheSlotsIsCountedButNotPlaced) {
    // Callers check IsFull first; the shelf itself never refuses.
    ShelfRig rig;
    Shelf& shelf = rig.BuildShelf(1);
    Goods& first = rig.MakeGoods(ItemType::Mouse);
    Goods& extra = rig.MakeGoods(ItemType::Mouse, {5, 0, 0});
    EXPECT_TRUE(shelf.TryAddGoods(&first));
    EXPECT_TRUE(shelf.TryAddGoods(&extra));
    // The count can exceed the number of slots, here 2 with one slot, so it is no proof that each
    // goods has a place.
    EXPECT_EQ(shelf.GoodsCount(), 2);
    // The surplus goods gets no parent and stays at (5, 0, 0), where it was made.
    EXPECT_EQ(extra.GetTransform().Parent(), nullptr);
    EXPECT_EQ(extra.GetTransform().Position(), (Vector3{5, 0, 0}));
}
