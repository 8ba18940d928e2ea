// Product stations in a real scene: a station volume with its station component, four carriers
// (player and the three staff tiers) that walk in and out by moving their transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "game/goods/Inventory.h"
#include "game/goods/Item.h"
#include "game/production/BoolController.h"
#include "game/production/ProductSpawner.h"
#include "game/production/SpawnParent.h"
#include "game/tuning/VariableClass.h"
#include "support/TempStore.h"

using namespace Game;
using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
const Color kGreen{0, 1, 0, 1}, kRed{1, 0, 0, 1}, kWhite{1, 1, 1, 1};

// Counts physics steps, so a test can wait until the trigger calls of a move have been made.
class PhysicsTicks : public engine::Component {
public:
    // The count only grows, so a waiting test compares it with an earlier reading and needs no
    // reset.
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

// Filled in by the product template at the moment of building, so the frame and the physics flag
// tell when a product was made, not when a test looks at it.
struct Made {
    engine::Ref<GameObject> product;
    std::int64_t frame;
    bool inPhysicsStep;
};

// The pointers do not own anything; the objects belong to the scene the carrier was made in. The
// two positions are the ones that Enter and Leave switch between.
struct CarrierRig {
    GameObject* object = nullptr;
    CarryInventory* inventory = nullptr;
    engine::Transform* holder = nullptr;
    Vector3 outside{}, inside{};

    // Counts whatever hangs under the holder, including refused products and fixed objects, so it
    // can be higher than ItemsCount: a full player stack has 3 items and 4 children.
    int Children() const { return int(holder->ChildCount()); }
};

// Gives colours a form that EXPECT_EQ can compare and print. std::to_string keeps six decimals, so
// smaller differences do not count.
std::string ColorText(Color c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) + ")";
}

// Usable both as the base of the fixture and as a local object, which lets one test run several
// cases in separate scenes. Call Build before any stepping helper. The store is declared before
// the scene, so it is constructed earlier and destroyed later. The product template keeps a
// pointer to the rig, so a rig must stay where it was built.
struct StationRig {
    testing_support::TempStore store;  // stations write the store every frame
    engine::Scene scene;
    CarrierRig player, staff, staffJr, staffMid;
    GameObject* stationObject = nullptr;
    ProductSpawner* station = nullptr;
    engine::Image* indicator = nullptr;
    PhysicsTicks* ticks = nullptr;
    std::vector<Made> made;
    // Seconds per scene step. RunFor divides by it, so it has to be above zero.
    float frame = kFrame;

    // The returned template captures this rig and appends to `made` for each product it builds.
    // With `withGoods` false the product has no Goods component and the type is not used.
    engine::Template ProductTemplate(ItemType type, bool withGoods = true) {
        return engine::Template("Product", [this, type, withGoods](GameObject& root) {
            if (withGoods) root.AddComponent<Goods>().ItemType = type;
            made.push_back({engine::Ref<GameObject>(&root), root.GetScene().GetTime().FrameCount(),
                            root.GetScene().GetTime().InFixedStep()});
        });
    }

    // Builds one carrier with the given inventory type. `x` keeps the carriers apart: x = 3 gives
    // 23 outside and 0.3 inside. Outside, neighbours are one unit apart, more than two radii of
    // 0.3, so they do not touch there; inside they do overlap.
    template <class Inv>
    CarrierRig MakeCarrier(const char* tag, float x) {
        CarrierRig rig;
        GameObject& c = scene.CreateObject(tag);
        c.SetTag(tag);
        GameObject& holder = scene.CreateObject("itemsHolder", &c.GetTransform());
        // This height returns in the expected stack positions: the bottom slot is at y = 1, and
        // further ones follow at `_step` intervals, 1.5 and then 2.
        holder.GetTransform().SetLocalPosition({0, 1, 0});
        Inv& inv = c.AddComponent<Inv>();
        inv._itemsHolder = &holder.GetTransform();
        inv._step = 0.5f;
        auto& volume = c.AddComponent<engine::SphereCollider>();
        volume.isTrigger = true;
        volume.radius = 0.3f;
        rig.object = &c;
        rig.inventory = &inv;
        rig.holder = &holder.GetTransform();
        rig.outside = {20 + x, 0, 0};
        rig.inside = {x * 0.1f, 0, 0};
        // Moved out before any scene step, so the first entry is the one a test makes.
        c.GetTransform().SetPosition(rig.outside);
        return rig;
    }

    // The station's volume joins the world before the carriers' (as for staff hired later):
    // each inventory must still pick the station's product type before the station's job
    // checks it within the same entry.
    template <class Station = Spawner>
    Station& Build(const char* tag = "Mouse", ItemType productType = ItemType::Mouse) {
        // StepThroughPhysics, and through it Enter and Leave, reads this component; before Build
        // the pointer is null.
        ticks = &scene.CreateObject("ticks").AddComponent<PhysicsTicks>();
        stationObject = &scene.CreateObject("Station");
        stationObject->SetTag(tag);
        auto& volume = stationObject->AddComponent<engine::BoxCollider>();
        volume.isTrigger = true;
        // The box reaches one unit from the station to each side. The inside positions, 0 to 0.3
        // for the four carriers and 0.5 for the extra client, lie within it.
        volume.size = {2, 2, 2};

        player = MakeCarrier<Inventory>("Player", 0);
        staff = MakeCarrier<Inventory1>("Staff", 1);
        staffJr = MakeCarrier<Inventory2>("StaffJr", 2);
        staffMid = MakeCarrier<Inventory3>("StaffMid", 3);
        indicator = &scene.CreateObject("Indicator").AddComponent<engine::Image>();
        // The references are filled in after the component is added but before the first step. The
        // caller gets the concrete type back, so it can still change a field such as `capacity`
        // before the station first runs.
        Station& s = stationObject->AddComponent<Station>();
        // The type goes to the product only; the station's own `_selectedItemType` stays at its
        // default, so the caller has to pass a type that matches the station class.
        s.spawnPrefab = ProductTemplate(productType);
        s.spawnParent = player.holder;
        s.spawnParentStaff = staff.holder;
        s.spawnParentStaffJr = staffJr.holder;
        s.spawnParentStaffMid = staffMid.holder;
        SetPlayerInventory(s, static_cast<Inventory*>(player.inventory));
        s.ınventoryStaff = static_cast<Inventory1*>(staff.inventory);
        s.ınventoryStaffJr = static_cast<Inventory2*>(staffJr.inventory);
        s.ınventoryStaffMid = static_cast<Inventory3*>(staffMid.inventory);
        s.indicatorImage = indicator;
        station = &s;
        return s;
    }

    // The player's inventory sits in differently spelled fields: with a dotless i in Spawner, with
    // a plain one in ProductLineStation. A station of neither type makes the reference cast throw
    // std::bad_cast. A null `inv` is allowed and clears the field.
    static void SetPlayerInventory(ProductSpawner& s, Inventory* inv) {
        if (auto* mouse = dynamic_cast<Spawner*>(&s))
            mouse->ınventory = inv;
        else
            dynamic_cast<ProductLineStation&>(s).inventory = inv;
    }

    // StaffMid leaves the switch and is returned at the end, so every path returns a rig. The
    // switch has no default, which lets a compiler warn when a new kind is not handled.
    CarrierRig& Rig(CarrierKind c) {
        switch (c) {
            case CarrierKind::Player: return player;
            case CarrierKind::Staff: return staff;
            case CarrierKind::StaffJr: return staffJr;
            case CarrierKind::StaffMid: break;
        }
        return staffMid;
    }
    // Reads the station's flag, not the carrier's position: a carrier that was ignored on entry
    // stands in the volume while its flag stays false.
    bool Inside(CarrierKind c) const {
        switch (c) {
            case CarrierKind::Player: return station->isInsideCollider;
            case CarrierKind::Staff: return station->isInsideColliderStaff;
            case CarrierKind::StaffJr: return station->isInsideColliderStaffJr;
            case CarrierKind::StaffMid: break;
        }
        return station->isInsideColliderStaffMid;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Step(frame);
    }
    // Rounds up so that at least the asked time passes: 0.05 s at 0.02 s a frame is 2.5 and runs 3
    // frames.
    void RunFor(float seconds) { Step(int(std::ceil(seconds / frame))); }
    // Frames stepped until the next physics step (and its trigger calls) has run.
    int StepThroughPhysics() {
        // A fixed number of frames would not do, because a frame shorter than the physics interval
        // can pass without a physics step.
        const int before = ticks->steps;
        int frames = 0;
        while (ticks->steps == before) {
            scene.Step(frame);
            ++frames;
        }
        return frames;
    }
    // Returns at the end of the frame whose physics step saw the new position, so the results of
    // the entry, such as the first product, can be checked straight away.
    void Enter(CarrierRig& rig) {
        rig.object->GetTransform().SetPosition(rig.inside);
        StepThroughPhysics();
    }
    void Leave(CarrierRig& rig) {
        rig.object->GetTransform().SetPosition(rig.outside);
        StepThroughPhysics();
    }
    // Steps until `done` holds; returns the frames taken (-1 after `limit`).
    int StepUntil(const std::function<bool()>& done, int limit = 600) {
        // The condition is tested after each step and not before the first, so the smallest result
        // is 1 even if it already held. The default limit of 600 is 10 s at 1/60 s a frame.
        for (int i = 1; i <= limit; ++i) {
            scene.Step(frame);
            if (done()) return i;
        }
        return -1;
    }
    Color IndicatorColor() const { return indicator->GetColor(); }
};

// The shared values are process-wide; every case starts from the initial ones.
class Stations_ : public ::testing::Test, public StationRig {
protected:
    void SetUp() override { VariableClass::ResetToInitialValues(); }
    // Reset here as well, so a capacity changed by a test does not reach tests outside this
    // fixture.
    void TearDown() override { VariableClass::ResetToInitialValues(); }
};

// A macro and not a function, so a failure is reported at the line of the test that used it.
#define EXPECT_COLOR(actual, expected) EXPECT_EQ(ColorText(actual), ColorText(expected))

}  // namespace

// The road of one product at two frame rates: made inside the entry's physics step, grown past
// 1.25 without clamping, handed over, placed one flight later, the next one an interval later.
TEST_F(Stations_, ProductIsMadeInTheEntryStepGrowsAndLandsOnTheStack) {
    // The scale grows by 4 a second, starting with 0.02 s in the entry step. At 1/60 s three more
    // frames give 1 + 4 * 0.07 = 1.28, at 0.02 s 1 + 4 * 0.08 = 1.32; both are the first values
    // past 1.25, and the fourth frame hands over. Times round up to whole frames: 0.15 s is 9
    // frames at 1/60 s, but 7.5 and so 8 at 0.02 s.
    struct Case {
        float frame;
        float lastScale;         // 1 + 4 * (0.02 + 3 frames)
        int framesToHandOver;    // after the entry frame
        int framesToPlaced;      // after the hand-over: 0.15 s
        int framesToNextProduct; // after the hand-over: 0.2 s
    };
    for (Case c : {Case{kFrame, 1.28f, 4, 9, 12}, Case{0.02f, 1.32f, 4, 8, 10}}) {
        SCOPED_TRACE(c.frame);
        StationRig rigs;  // a fresh scene per frame rate
        rigs.frame = c.frame;
        rigs.Build();
        // Differs from the inventory's step of 0.5, so the position check below cannot pass by
        // mistaking one distance for the other.
        rigs.station->spawnSpacing = 0.75f;
        CarrierRig& p = rigs.player;
        p.object->GetTransform().SetPosition(p.inside);
        rigs.StepThroughPhysics();

        ASSERT_EQ(rigs.made.size(), 1u);
        // A copy, because the vector may reallocate when the second product is recorded and a
        // reference would then dangle.
        const Made first = rigs.made[0];
        EXPECT_TRUE(first.inPhysicsStep);
        EXPECT_EQ(first.frame, rigs.scene.GetTime().FrameCount());
        EXPECT_TRUE(rigs.station->isSpawning);
        EXPECT_TRUE(rigs.station->isInsideCollider);
        EXPECT_COLOR(rigs.IndicatorColor(), kGreen);
        EXPECT_EQ(p.inventory->_selectedInventoryType, ItemType::Mouse);
        engine::Transform& t = first.product->GetTransform();
        EXPECT_EQ(t.Parent(), p.holder);
        // Growth already ran for the entry's own 0.02 s: 1 + 4 * 0.02 = 1.08.
        EXPECT_NEAR(t.LocalScale().x, 1.08f, 1e-4f);  // the zero scale never shows
        EXPECT_NEAR(Vector3::Distance(t.Position(), p.holder->Position()), 0, 1e-4f);

        const int toHandOver = rigs.StepUntil([&] { return p.inventory->ItemsCount() == 1; });
        EXPECT_EQ(toHandOver, c.framesToHandOver);
        EXPECT_NEAR(t.LocalScale().x, c.lastScale, 1e-3f);
        EXPECT_NEAR(t.LocalScale().z, c.lastScale, 1e-3f);
        EXPECT_EQ(rigs.station->spawnedCount, 1);
        // The inventory counts a product from the hand-over on, while it is still in flight.
        EXPECT_FALSE(first.product->GetComponent<Goods>()->IsPlaced());

        int sinceHandOver = 0;
        int placedAt = -1, nextAt = -1;
        // Both events are watched in one loop because their times overlap. If one does not come
        // within 40 frames its value stays -1 and the comparison below fails.
        while (sinceHandOver < 40 && (placedAt < 0 || nextAt < 0)) {
            rigs.Step();
            ++sinceHandOver;
            if (placedAt < 0 && first.product->GetComponent<Goods>()->IsPlaced()) placedAt = sinceHandOver;
            if (nextAt < 0 && rigs.made.size() == 2) {
                nextAt = sinceHandOver;
                // One spacing above the stack parent, with one product handed over so far.
                const Vector3 at = rigs.made[1].product->GetTransform().Position();
                EXPECT_NEAR(Vector3::Distance(at, p.holder->Position() + Vector3{0, 0.75f, 0}), 0, 1e-4f);
                EXPECT_FALSE(rigs.made[1].inPhysicsStep);
            }
        }
        EXPECT_EQ(placedAt, c.framesToPlaced);
        EXPECT_EQ(nextAt, c.framesToNextProduct);
        // The flight ends at the bottom slot of the stack (the holder's own local position).
        rigs.RunFor(0.3f);
        EXPECT_NEAR(Vector3::Distance(t.LocalPosition(), {0, 1, 0}), 0, 1e-4f);
    }
}

// The service goes on while the children do not exceed the capacity. At 3 of 3 it therefore makes
// one more product, which the inventory refuses, and the fourth child ends the service.
TEST_F(Stations_, FullStackRaisesFilledOnceAndTheExtraProductStaysUnderTheStackParent) {
    Build();
    int filled = 0;
    player.inventory->Filled.Subscribe([&](Vector3) { ++filled; });
    Enter(player);
    EXPECT_GT(StepUntil([&] { return !station->isSpawning; }), 0);
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(player.inventory->ItemsCount(), 3);
    // The fourth product was refused: it stays where it was made and ends the service.
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(player.Children(), 4);
    EXPECT_EQ(made[3].product->GetTransform().Parent(), player.holder);
    // Each product starts one spacing higher per product already handed over, so the fourth starts
    // three spacings up.
    EXPECT_NEAR(made[3].product->GetTransform().Position().y, player.holder->Position().y + 3 * station->spawnSpacing, 1e-4f);
    EXPECT_TRUE(station->isInsideCollider);
    EXPECT_COLOR(IndicatorColor(), kGreen);  // ending at the limit does not touch the indicator
    RunFor(2);
    EXPECT_EQ(made.size(), 4u);
    EXPECT_EQ(filled, 1);
    for (int i = 0; i < 3; ++i) {
        Goods* g = player.inventory->GoodsAt(i);
        EXPECT_TRUE(g->IsPlaced());
        EXPECT_NEAR(g->GetTransform().LocalPosition().y, 1 + 0.5f * float(i), 1e-4f);
    }
}

// Fixed children of the stack parent count towards the limit, at entry and at every check;
// only the player's entry shows the full colour.
TEST_F(Stations_, EntryWithChildrenAlreadyUnderTheStackParent) {
    // The service stops once the children exceed the limit, and the player's colour turns red once
    // they reach it. Player with 2: two products bring the children to 4, past 3. Player with 3:
    // one product, red. Player with 4: none, and the station is not busy. Staff with 2: one
    // product passes their limit of 2, but the indicator stays green.
    struct Case {
        CarrierKind carrier;
        int children;  // the player's limit is 3, the staff's 2
        Color indicator;
        std::size_t products;
        bool busyAfterEntry;
    };
    for (Case c : {Case{CarrierKind::Player, 2, kGreen, 2, true}, Case{CarrierKind::Player, 3, kRed, 1, true},
                   Case{CarrierKind::Player, 4, kRed, 0, false}, Case{CarrierKind::Staff, 2, kGreen, 1, true},
                   Case{CarrierKind::StaffMid, 3, kGreen, 0, false}}) {
        SCOPED_TRACE(std::to_string(int(c.carrier)) + " with " + std::to_string(c.children));
        StationRig rigs;
        rigs.Build();
        CarrierRig& carrier = rigs.Rig(c.carrier);
        // These objects are children of the holder but not goods in the inventory, so they use up
        // the station's limit and leave the stack itself empty. That is why the item count below
        // equals the products made.
        for (int i = 0; i < c.children; ++i) rigs.scene.CreateObject("fixed", carrier.holder);
        rigs.Enter(carrier);
        EXPECT_COLOR(rigs.IndicatorColor(), c.indicator);
        EXPECT_EQ(rigs.station->isSpawning, c.busyAfterEntry);
        rigs.RunFor(3);
        EXPECT_EQ(rigs.made.size(), c.products);
        EXPECT_EQ(carrier.inventory->ItemsCount(), int(c.products));
        EXPECT_FALSE(rigs.station->isSpawning);
    }
}

TEST_F(Stations_, LeavingWhileAProductGrowsStillLandsItAndMakesNoMore) {
    Build();
    Enter(player);
    ASSERT_EQ(made.size(), 1u);
    Step();  // growing
    // Makes sure the case is the intended one: the hand-over comes four frames after the entry, so
    // the product is still growing here.
    ASSERT_EQ(player.inventory->ItemsCount(), 0);
    Leave(player);
    EXPECT_FALSE(station->isInsideCollider);
    // The station is free at once, although the old job still has to finish its product.
    EXPECT_FALSE(station->isSpawning);
    EXPECT_COLOR(IndicatorColor(), kWhite);
    RunFor(2);
    EXPECT_EQ(made.size(), 1u);
    ASSERT_EQ(player.inventory->ItemsCount(), 1);
    EXPECT_TRUE(player.inventory->GoodsAt(0)->IsPlaced());
    EXPECT_EQ(made[0].product->GetTransform().Parent(), player.holder);
}

// Only one carrier is served; a latecomer is not served later unless it comes in again.
TEST_F(Stations_, CarrierEnteringWhileAnotherIsServedWaitsForItsOwnReentry) {
    struct Case {
        CarrierKind first, second;
    };
    for (Case c : {Case{CarrierKind::Player, CarrierKind::Staff}, Case{CarrierKind::Staff, CarrierKind::Player},
                   Case{CarrierKind::StaffJr, CarrierKind::StaffMid}, Case{CarrierKind::StaffMid, CarrierKind::StaffJr}}) {
        // Two digits name the pair: the first carrier's number in the tens, the second's in the
        // units.
        SCOPED_TRACE(int(c.first) * 10 + int(c.second));
        StationRig rigs;
        rigs.Build();
        CarrierRig& first = rigs.Rig(c.first);
        CarrierRig& second = rigs.Rig(c.second);
        const int secondLimit = c.second == CarrierKind::Player ? VariableClass::capacity : VariableClass::capacityStaff;
        rigs.Enter(first);
        // The second carrier now stands in the volume, but its entry came while the station was
        // busy and is not remembered.
        rigs.Enter(second);
        EXPECT_TRUE(rigs.Inside(c.first));
        EXPECT_FALSE(rigs.Inside(c.second));
        EXPECT_GT(rigs.StepUntil([&] { return !rigs.station->isSpawning; }), 0);  // first is full
        rigs.RunFor(1);
        EXPECT_EQ(second.inventory->ItemsCount(), 0);
        rigs.Leave(first);
        rigs.RunFor(1);
        EXPECT_EQ(second.inventory->ItemsCount(), 0);
        EXPECT_FALSE(rigs.station->isSpawning);

        // It has to go out first, since a carrier that stays in the volume causes no new entry.
        rigs.Leave(second);
        rigs.Enter(second);
        EXPECT_TRUE(rigs.Inside(c.second));
        rigs.RunFor(3);
        EXPECT_EQ(second.inventory->ItemsCount(), secondLimit);
        // One more than the limit: the refused product remains under the holder.
        EXPECT_EQ(second.Children(), secondLimit + 1);
    }
}

TEST_F(Stations_, IgnoredStaffLeavingFreesTheStationWhileThePlayerIsStillFed) {
    Build();
    // High enough that the player does not fill up during the test. A product takes 16 frames, so
    // the roughly two seconds played here give about seven.
    VariableClass::capacity = 10;
    VariableClass::capacityStaff = 3;
    CarrierRig client = MakeCarrier<Inventory>("Client", 5);  // not a carrier the station serves
    Enter(player);
    Enter(staff);
    Enter(client);
    EXPECT_FALSE(station->isInsideColliderStaff);
    Leave(client);
    EXPECT_TRUE(station->isSpawning);  // other tags change nothing
    EXPECT_COLOR(IndicatorColor(), kGreen);

    // The staff member was never served, yet its exit clears the busy flag and the indicator. The
    // player's own flag and running job are not affected.
    Leave(staff);
    EXPECT_FALSE(station->isSpawning);
    EXPECT_COLOR(IndicatorColor(), kWhite);
    EXPECT_TRUE(station->isInsideCollider);
    const int before = player.inventory->ItemsCount();
    RunFor(1);
    EXPECT_GT(player.inventory->ItemsCount(), before);

    // The station reads free, so a further carrier gets its own job beside the player's.
    Enter(staffJr);
    EXPECT_TRUE(station->isInsideColliderStaffJr);
    EXPECT_COLOR(IndicatorColor(), kGreen);
    const int playerBefore = player.inventory->ItemsCount();
    // About 36 frames, against 16 between two of the player's products and 4 until the new
    // carrier's first hand-over, so both counts must have risen.
    RunFor(0.6f);
    EXPECT_GT(player.inventory->ItemsCount(), playerBefore);
    EXPECT_GT(staffJr.inventory->ItemsCount(), 0);
    EXPECT_EQ(client.inventory->ItemsCount(), 0);
}

TEST_F(Stations_, CarrierHoldingAnotherProductGetsNothingAndTheStationStaysBusy) {
    Build();
    auto& keyboard = scene.CreateObject("keyboard").AddComponent<Goods>();
    keyboard.ItemType = ItemType::Keyboard;
    // The type and a held product are both set before the entry. An empty inventory would take
    // over the station's type, as the first test shows; this one must keep its own.
    player.inventory->_selectedInventoryType = ItemType::Keyboard;
    player.inventory->TryAddGoods(&keyboard);
    Enter(player);
    EXPECT_EQ(player.inventory->_selectedInventoryType, ItemType::Keyboard);
    // The entry takes the station even though nothing can be made, which is why the staff member
    // below is turned away until the player leaves.
    EXPECT_TRUE(station->isSpawning);
    EXPECT_TRUE(station->isInsideCollider);
    RunFor(1);
    EXPECT_TRUE(made.empty());
    Enter(staff);
    EXPECT_FALSE(station->isInsideColliderStaff);
    RunFor(1);
    EXPECT_TRUE(made.empty());
    Leave(player);
    EXPECT_FALSE(station->isSpawning);
    EXPECT_EQ(player.inventory->ItemsCount(), 1);
}

// Coming back before the old job's next check: the old job bows out without freeing the
// station, and products keep the single job's rhythm (growth plus interval).
TEST_F(Stations_, ReentryBeforeTheCheckLeavesOneJobFeedingTheCarrier) {
    // The old job hands over at frame 4 and checks again at frame 16. One frame in, the product is
    // still growing; eight frames in, the job is waiting. Leaving and coming back takes only a few
    // frames, so both cases are inside again before frame 16.
    struct Case {
        const char* when;
        int framesAfterFirstProduct;
    };
    for (Case c : {Case{"while growing", 1}, Case{"during the interval", 8}}) {
        SCOPED_TRACE(c.when);
        StationRig rigs;
        rigs.Build();
        // About a dozen products come in the 180 frames below, so the stack does not fill and end
        // the service early.
        VariableClass::capacity = 20;
        rigs.Enter(rigs.player);
        rigs.Step(c.framesAfterFirstProduct);
        rigs.Leave(rigs.player);
        EXPECT_FALSE(rigs.station->isSpawning);
        rigs.Enter(rigs.player);
        ASSERT_EQ(rigs.made.size(), 2u);  // the new job starts at once
        for (int i = 0; i < 180; ++i) {
            rigs.Step();
            // Checked on every frame, because the old job ends somewhere in this stretch and must
            // not clear the flag that now belongs to the new one.
            EXPECT_TRUE(rigs.station->isSpawning) << i;
        }
        ASSERT_GT(rigs.made.size(), 5u);
        // Starts at the third product: the gap between the first two depends on when the player
        // came back, not on the rhythm.
        for (std::size_t i = 2; i < rigs.made.size(); ++i)
            EXPECT_EQ(rigs.made[i].frame - rigs.made[i - 1].frame, 16) << i;  // 4 growth + 12 interval
        // Depends on the 180 frames above. Counted from the re-entry, the last product is made at
        // frame 176 and handed over at 180, so none is still growing when the counts are compared.
        EXPECT_EQ(rigs.player.inventory->ItemsCount(), int(rigs.made.size()));
        // SetUp runs once per test and not once per case, so the raised capacity is undone here.
        VariableClass::ResetToInitialValues();
    }
}

// Each line is its own type with its own default product; all serve the same way.
TEST_F(Stations_, EveryProductLineServesItsOwnTag) {
    struct Case {
        const char* tag;
        ItemType type;
        // The station class is a template argument and cannot be stored as a value, so each case
        // carries a function that builds its own. The lambdas name their return type, since a
        // deduced one would copy the station instead of referring to it.
        std::function<ProductSpawner&(StationRig&)> build;
    };
    const std::vector<Case> cases{
        {"Mouse", ItemType::Mouse, [](StationRig& r) -> ProductSpawner& { return r.Build<Spawner>("Mouse", ItemType::Mouse); }},
        {"KeyBoard", ItemType::Keyboard, [](StationRig& r) -> ProductSpawner& { return r.Build<Keyboard>("KeyBoard", ItemType::Keyboard); }},
        {"HeadPhone", ItemType::Headphone, [](StationRig& r) -> ProductSpawner& { return r.Build<Headphone>("HeadPhone", ItemType::Headphone); }},
        {"Phone", ItemType::Phone, [](StationRig& r) -> ProductSpawner& { return r.Build<Phone>("Phone", ItemType::Phone); }},
        {"Laptop", ItemType::Laptop, [](StationRig& r) -> ProductSpawner& { return r.Build<Laptop>("Laptop", ItemType::Laptop); }},
        {"Tv", ItemType::Tv, [](StationRig& r) -> ProductSpawner& { return r.Build<Tv>("Tv", ItemType::Tv); }},
        {"Wash", ItemType::WashingMachine, [](StationRig& r) -> ProductSpawner& { return r.Build<Wash>("Wash", ItemType::WashingMachine); }},
        {"Freezer", ItemType::Freezer, [](StationRig& r) -> ProductSpawner& { return r.Build<Freezer>("Freezer", ItemType::Freezer); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        StationRig rigs;
        ProductSpawner& s = c.build(rigs);
        // Build does not set this field, so the check covers the default of the station class
        // itself.
        EXPECT_EQ(s._selectedItemType, c.type);
        EXPECT_EQ(s.PlayerInventory(), rigs.player.inventory);
        rigs.Enter(rigs.player);
        rigs.Enter(rigs.staffMid);  // ignored while the player is served
        rigs.RunFor(2);
        EXPECT_EQ(rigs.player.inventory->ItemsCount(), 3);
        EXPECT_EQ(rigs.player.inventory->GoodsAt(0)->ItemType, c.type);
        EXPECT_EQ(rigs.staffMid.inventory->ItemsCount(), 0);
    }
}

TEST_F(Stations_, CapacityIsLoadedOnceAndWrittenEveryFrameUnderOneKey) {
    // A stored value wins over the one set in the scene (7 over 3); without one the scene value
    // stays.
    struct Case {
        bool stored;
        std::int32_t storedValue, sceneValue, expected;
    };
    for (Case c : {Case{false, 0, 3, 3}, Case{false, 0, 5, 5}, Case{true, 7, 3, 7}}) {
        SCOPED_TRACE(c.expected);
        StationRig rigs;
        engine::ProgressStore& st = rigs.store.Store();
        // Written before the first step, because the station reads the key just once.
        if (c.stored) st.SetInt("SpawnerCapacity", c.storedValue);
        rigs.Build<Tv>("Tv", ItemType::Tv).capacity = c.sceneValue;
        rigs.Step();
        EXPECT_EQ(rigs.station->Capacity(), c.expected);
        // The fallback of -1 tells a key that was not written from any expected capacity.
        EXPECT_EQ(st.GetInt("SpawnerCapacity", -1), c.expected);
        rigs.station->SetCapacity(c.expected + 1);
        // Puts a wrong value under the key. If the station read it again, its capacity would
        // become 0; instead the next frame writes the station's own value over it.
        st.SetInt("SpawnerCapacity", 0);
        rigs.Step();
        EXPECT_EQ(st.GetInt("SpawnerCapacity", -1), c.expected + 1);  // not loaded again
        EXPECT_EQ(rigs.station->Capacity(), c.expected + 1);
    }
}

TEST_F(Stations_, MissingReferencesAreLoggedAndTheirActionSkipped) {
    struct Case {
        const char* missing;
        // Clears one reference after Build has set them all, so each case differs from a working
        // station in a single field.
        std::function<void(StationRig&)> unset;
        std::size_t products;
        int itemsCount;
        bool busyAfter;
    };
    const std::vector<Case> cases{
        {"indicatorImage", [](StationRig& r) { r.station->indicatorImage = nullptr; }, 4, 3, false},
        {"spawnPrefab", [](StationRig& r) { r.station->spawnPrefab.reset(); }, 0, 0, true},
        {"spawnParent", [](StationRig& r) { r.station->spawnParent = nullptr; }, 0, 0, true},
        {"Spawner.ınventory", [](StationRig& r) { StationRig::SetPlayerInventory(*r.station, nullptr); }, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        StationRig rigs;
        rigs.Build();
        c.unset(rigs);
        // Opened before the entry, so it covers the warnings of the entry and of the service that
        // follows.
        engine::LogCapture log;
        rigs.Enter(rigs.player);
        rigs.RunFor(3);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.missing));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
        EXPECT_TRUE(rigs.station->isInsideCollider);
        EXPECT_EQ(rigs.made.size(), c.products);
        EXPECT_EQ(rigs.player.inventory->ItemsCount(), c.itemsCount);
        EXPECT_EQ(rigs.station->isSpawning, c.busyAfter);
    }
}

TEST_F(Stations_, ProductWithoutGoodsIsGrownAndCountedButKeptUnderTheStackParent) {
    Build();
    // Replaces the template that Build set, before any step has used it.
    station->spawnPrefab = ProductTemplate(ItemType::Mouse, false);
    Enter(player);
    RunFor(3);
    // The limit is checked on the holder's children and not on the inventory, so the service ends
    // at the fourth product although the stack is empty.
    EXPECT_EQ(made.size(), 4u);
    EXPECT_EQ(player.Children(), 4);
    EXPECT_EQ(player.inventory->ItemsCount(), 0);
    EXPECT_FALSE(station->isSpawning);
    EXPECT_EQ(station->spawnedCount, 4);
    // With no hand-over there is no flight, so the products keep their starting places: the first
    // at the holder itself, the others one spacing apart.
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_NEAR(made[i].product->GetTransform().LocalPosition().y, float(i) * station->spawnSpacing, 1e-4f);
}

// Needs neither the fixture nor a station, because it reads the components' values before the
// scene has made a step.
TEST(StationData, DefaultsOfTheDataComponents) {
    engine::Scene scene;
    GameObject& o = scene.CreateObject("production");
    const BoolController& b = o.AddComponent<BoolController>();
    // The keyboard flag is the one that starts out true.
    EXPECT_TRUE(b.isKeyboard);
    EXPECT_FALSE(b.isMouse || b.isHeadphone || b.isPhone || b.isLaptop || b.isTv || b.isWash || b.isFreezer);
    EXPECT_EQ(o.AddComponent<SpawnParent>().spawnType, ItemType::None);
}
