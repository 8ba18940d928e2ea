// Items, the timed mover, slot layouts, carry inventories and the purchase box.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/goods/Box.h"
#include "game/goods/Inventory.h"
#include "game/goods/Item.h"
#include "game/tuning/VariableClass.h"

using namespace Game;
using engine::GameObject;
using engine::Vector3;

namespace {

// Follows goods through the places that hold them: a computed slot, a timed flight, a carrier's
// stack and a purchase box. Adding goods sets where they belong, and frame steps then carry them
// there and mark them as placed. Inventories and boxes raise events when they fill, lose goods or
// move, and the tests subscribe to see exactly when. Capacities are static values, so the fixture
// resets them around each test.
constexpr float kFrame = 1.0f / 60.0f;

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = 1e-4f) {
    if (Vector3::Distance(a, b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y
                                         << "," << b.z << ")";
}

Goods& MakeGoods(engine::Scene& scene, ItemType type = ItemType::Mouse, int price = 5) {
    Goods& g = scene.CreateObject("goods").AddComponent<Goods>();
    g.ItemType = type;
    g._price = price;
    return g;
}

// Builds a carrier with a holder for the stack and a point for the box. The references are set
// after the component is added, so take the first scene step only after this returns, since that
// step records the bottom slot from the holder.
template <class Inv = Inventory>
Inv& MakeCarrier(engine::Scene& scene, float step = 0.5f) {
    GameObject& carrier = scene.CreateObject("carrier");
    GameObject& holder = scene.CreateObject("holder", &carrier.GetTransform());
    holder.GetTransform().SetLocalPosition({0, 1, 0});
    GameObject& boxPoint = scene.CreateObject("BoxPoint", &carrier.GetTransform());
    boxPoint.GetTransform().SetLocalPosition({0, 1, 1});
    Inv& inv = carrier.AddComponent<Inv>();
    inv._itemsHolder = &holder.GetTransform();
    inv._boxPoint = &boxPoint.GetTransform();
    inv._step = step;
    return inv;
}

struct Goods_ : ::testing::Test {
    engine::Scene scene;
    // Tests change the static capacities, for example raising one in the middle of a test.
    // Resetting on both sides keeps the order of the tests from mattering.
    void SetUp() override { VariableClass::ResetToInitialValues(); }
    void TearDown() override { VariableClass::ResetToInitialValues(); }
};

}  // namespace

TEST(NextSlot, LayeredGridFillsRowsThenRowsOfALayerThenLayers) {
    ItemHolderOptions o;
    o._rowNumber = 3;
    o._columnNumber = 2;
    o._layersNumber = 2;
    o._rowStepX = 1;
    o._columnStep = {7, 0.25f, 2};  // x is ignored
    o._layerStepY = 3;
    const Vector3 s{10, 0, 0};
    Vector3 top = s;
    std::vector<Vector3> slots;
    // Thirteen requests for 3 * 2 * 2 = 12 places; the last one shows what a full layout returns.
    for (int n = 0; n < 13; ++n) {
        Vector3 slot = o.NextSlot(n, top, s);
        slots.push_back(slot);
        // The next slot is worked out from the one before it, so each result is passed back in as
        // the current top.
        top = slot;
    }
    for (int k = 0; k < 12; ++k) {
        const int per = 6;
        // The integer divisions pick the layer and the row. For item 10, 10 % 3 = 1, 10 / 6 = 1
        // and (10 % 6) / 3 = 1, which gives x = 10 + 1, y = 3 + 0.25 and z = 2.
        Vector3 expected{s.x + float(k % 3), s.y + float(k / per) * 3 + float((k % per) / 3) * 0.25f, s.z + float((k % per) / 3) * 2};
        EXPECT_TRUE(Near(slots[std::size_t(k)], expected)) << "item " << k;
    }
    EXPECT_TRUE(Near(slots[12], s));  // full: the start slot
}

TEST_F(Goods_, MoverMarksPlacedFromTheFirstFrameBoundaryAfterItsDuration) {
    struct Case {
        float duration;
        int framesUntilPlaced;  // at 1/60 s
    };
    // At 60 frames a second, 0.15 s is 9 frames and 0.1 s is 6. A duration of zero has to place
    // the goods within the call itself, before any step.
    for (Case c : {Case{0.15f, 9}, Case{0.1f, 6}, Case{0.0f, 0}}) {
        engine::Scene s;
        Goods& g = MakeGoods(s);
        ItemMoverToTargetPosition mover;
        mover._duration = c.duration;
        mover.MoveInGlobalPosition(&g, {1, 0, 0});
        int frames = 0;
        // The limit of 100 frames ends the loop if the goods are never placed, so the test fails
        // instead of hanging.
        while (!g.IsPlaced() && frames < 100) {
            s.Step(kFrame);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesUntilPlaced) << c.duration;
    }
}

TEST_F(Goods_, GoodsMovedAgainIsNotPlacedDuringItsNewFlight) {
    // A shopper takes only placed goods: one that is on its way again must not count.
    struct Case {
        const char* name;
        // A pointer to a member function lets the same checks run for the global and the local
        // move.
        void (ItemMoverToTargetPosition::*move)(Item*, const Vector3&) const;
    };
    for (Case c : {Case{"global", &ItemMoverToTargetPosition::MoveInGlobalPosition},
                   Case{"local", &ItemMoverToTargetPosition::MoveInLocalPosition}}) {
        SCOPED_TRACE(c.name);
        engine::Scene s;
        Goods& g = MakeGoods(s);
        ItemMoverToTargetPosition mover;
        mover._duration = 0.15f;
        (mover.*c.move)(&g, {1, 0, 0});
        for (int i = 0; i < 9; ++i) s.Step(kFrame);
        ASSERT_TRUE(g.IsPlaced());

        (mover.*c.move)(&g, {2, 0, 0});
        // The first check comes before any step, so the placed mark must be removed by the move
        // call itself. Eight of the nine frames of the new flight are then covered, and the ninth
        // follows the loop.
        for (int frame = 0; frame < 8; ++frame) {
            EXPECT_FALSE(g.IsPlaced()) << "frame " << frame;
            s.Step(kFrame);
        }
        s.Step(kFrame);
        EXPECT_TRUE(g.IsPlaced());
    }
}

TEST_F(Goods_, MoverRefusesAMissingItemAndIgnoresOneDestroyedWhileWaiting) {
    ItemMoverToTargetPosition mover;
    try {
        mover.MoveInLocalPosition(nullptr, {});
        FAIL();
    } catch (const engine::ArgumentError& e) {
        EXPECT_STREQ(e.what(), "item");
    }
    Goods& g = MakeGoods(scene);
    mover.MoveInLocalPosition(&g, {0, 1, 0});
    // The wait started by the move is still running when its goods are destroyed, so its end must
    // cope with goods that no longer exist.
    scene.Destroy(g.GetGameObject());
    for (int i = 0; i < 20; ++i) scene.Step(kFrame);  // the wait ends with nobody to place
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(Goods_, InventoryFillsOnceAtCapacityAndRefusesMore) {
    Inventory& inv = MakeCarrier(scene);
    scene.Step(kFrame);  // first run records the bottom slot
    std::vector<Vector3> filled;
    int taken = 0;
    inv.Filled.Subscribe([&](Vector3 p) { filled.push_back(p); });
    inv.ItemTaken.Subscribe([&] { ++taken; });
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(inv.TryAddGoods(&MakeGoods(scene)));
    ASSERT_EQ(filled.size(), 1u);
    // The event carries the next free slot above the stack: the holder's height of 1 plus three
    // steps of 0.5.
    EXPECT_TRUE(Near(filled[0], {0, 1 + 3 * 0.5f, 0}));
    EXPECT_FALSE(inv.TryAddGoods(&MakeGoods(scene)));
    EXPECT_EQ(filled.size(), 1u);

    Goods* top = inv.GetGoods();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(taken, 1);
    // With two goods left the free slot drops to 1 + 2 * 0.5 = 2, and the goods added next end up
    // there.
    EXPECT_TRUE(Near(inv.SpawnPosition(), {0, 2, 0}));
    Goods& again = MakeGoods(scene);
    EXPECT_TRUE(inv.TryAddGoods(&again));
    EXPECT_EQ(filled.size(), 2u);
    // The goods fly to their slot, so position and placed mark are checked only after 20 frames,
    // about a third of a second.
    for (int i = 0; i < 20; ++i) scene.Step(kFrame);
    EXPECT_TRUE(Near(again.GetTransform().LocalPosition(), {0, 2, 0}));
    EXPECT_EQ(again.GetTransform().Parent(), inv._itemsHolder.Get());
    EXPECT_TRUE(again.IsPlaced());

    VariableClass::capacity = 5;  // an upgrade applies at once
    EXPECT_FALSE(inv.IsFull());
    EXPECT_TRUE(inv.TryAddGoods(&MakeGoods(scene)));
}

TEST_F(Goods_, InventoryErrorsAndEmptyChecks) {
    Inventory& inv = MakeCarrier(scene);
    try {
        inv.TryAddGoods(nullptr);
        FAIL();
    } catch (const engine::ArgumentError& e) {
        EXPECT_STREQ(e.what(), "goods");
    }
    EXPECT_EQ(inv.GetGoods(), nullptr);
    // An empty stack must match no type at all, including the one whose value is 0.
    for (int t = 0; t <= 8; ++t) EXPECT_FALSE(inv.CheckGoodsType(ItemType(t)));
    inv.TryAddGoods(&MakeGoods(scene, ItemType::Keyboard));
    EXPECT_TRUE(inv.CheckGoodsType(ItemType::Keyboard));
    EXPECT_FALSE(inv.CheckGoodsType(ItemType::Mouse));
}

TEST_F(Goods_, StaffInventoriesReadTheStaffCapacity) {
    Inventory1& one = MakeCarrier<Inventory1>(scene);
    Inventory3& three = MakeCarrier<Inventory3>(scene);
    // Two goods fill a staff stack after the reset, while the player's stack above takes three.
    // This shows that the two read different settings.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(one.TryAddGoods(&MakeGoods(scene)));
        EXPECT_TRUE(three.TryAddGoods(&MakeGoods(scene)));
    }
    EXPECT_TRUE(one.IsFull());
    EXPECT_FALSE(three.TryAddGoods(&MakeGoods(scene)));
    // Staff inventories are their own types: a lookup for the player's kind does not find them.
    EXPECT_EQ(one.GetGameObject().GetComponent<Inventory>(), nullptr);
}

TEST_F(Goods_, StationTagChoosesTheProductTypeOnlyWithAnEmptyStack) {
    Inventory& inv = MakeCarrier(scene);
    inv.GetGameObject().SetTag("Player");
    auto& carrierVolume = inv.GetGameObject().AddComponent<engine::SphereCollider>();
    carrierVolume.isTrigger = true;
    // Makes a trigger volume whose tag is what the inventory reacts to. The stations stand 10
    // units apart, so the carrier meets one at a time.
    auto station = [&](const char* tag, Vector3 at) -> GameObject& {
        GameObject& o = scene.CreateObject(tag);
        o.SetTag(tag);
        o.GetTransform().SetPosition(at);
        o.AddComponent<engine::BoxCollider>().isTrigger = true;
        return o;
    };
    station("KeyBoard", {0, 0, 0});
    station("Mouse", {10, 0, 0});
    station("Shelf", {20, 0, 0});
    scene.Step(0.02f);
    EXPECT_EQ(inv._selectedInventoryType, ItemType::Keyboard);
    inv.GetTransform().SetPosition({20, 0, 0});
    scene.Step(0.02f);
    EXPECT_EQ(inv._selectedInventoryType, ItemType::Keyboard);  // not a station tag
    // From here on the stack is not empty, so reaching the Mouse station must leave the chosen
    // type alone.
    inv.TryAddGoods(&MakeGoods(scene, ItemType::Keyboard));
    inv.GetTransform().SetPosition({10, 0, 0});
    scene.Step(0.02f);
    EXPECT_EQ(inv._selectedInventoryType, ItemType::Keyboard);  // still holding goods
}

TEST_F(Goods_, BoxAppearsPacksInLayersAndGoesWithTheCarriersReset) {
    GameObject& boxObject = scene.CreateObject("Box");
    GameObject& holder = scene.CreateObject("goodsHolder", &boxObject.GetTransform());
    GameObject& start = scene.CreateObject("start", &holder.GetTransform());
    // The start point is a corner of the layer: steps of 0.4 from -0.2 put the four places evenly
    // around the holder's centre.
    start.GetTransform().SetLocalPosition({-0.2f, 0, -0.2f});
    Box& box = boxObject.AddComponent<Box>();
    box._goodsHolder = &holder.GetTransform();
    box._options._rowNumber = 2;
    box._options._columnNumber = 2;
    box._options._layersNumber = 2;
    box._options._rowStepX = 0.4f;
    box._options._columnStep = {0, 0, 0.4f};
    box._options._layerStepY = 0.3f;
    box._options._startItemPoint = &start.GetTransform();
    box._moveToClientDuration = 0.5f;
    auto& anim = boxObject.AddComponent<BoxAnimations>();
    (void)anim;
    // Appearing: zero scale, full after the growth, and the flag only then.
    EXPECT_TRUE(Near(boxObject.GetTransform().LocalScale(), {0, 0, 0}));

    std::vector<Goods*> packed;
    for (int i = 0; i < 5; ++i) {
        Goods& g = MakeGoods(scene);
        EXPECT_TRUE(box.TryAddGoods(&g));
        packed.push_back(&g);
    }
    // A layer holds 2 * 2 = 4 goods, so the fifth starts the second layer directly above the first
    // goods, one layer step of 0.3 higher.
    EXPECT_TRUE(Near(packed[4]->TargetLocalPosition(), packed[0]->TargetLocalPosition() + Vector3{0, 0.3f, 0}));
    // Two layers of four give eight places, and only five are used.
    EXPECT_FALSE(box.IsFull());

    Inventory& client = MakeCarrier(scene);
    // No real duration is negative, so -1 shows whether the event was raised at all.
    float movedWith = -1;
    box.Moved.Subscribe([&](float d) { movedWith = d; });
    client.SetBox(&box);
    EXPECT_FLOAT_EQ(movedWith, box.Mover().Duration());
    EXPECT_FALSE(client.IsEmpty());  // a box and no goods
    // A raw pointer could not be tested after the destruction, whereas this reference reads as
    // empty once its goods are gone.
    engine::Ref<Goods> firstGoods(packed[0]);
    client.ResetInventory();
    EXPECT_TRUE(client.IsEmpty());
    // The client counts as empty straight after the reset, but the objects are checked only after
    // a frame has passed.
    scene.Step(kFrame);
    EXPECT_FALSE(firstGoods);  // destroyed with the box
}

TEST_F(Goods_, BoxSpawnFlagTurnsTrueExactlyWhenTheGrowthEnds) {
    GameObject* made = nullptr;
    scene.Load([&](engine::Scene& s) {  // authored values are in place before the box wakes
        made = &s.CreateObject("Box");
        made->AddComponent<Box>();
        auto& anim = made->AddComponent<BoxAnimations>();
        anim._targetScale = {1, 1, 1};
        anim._durationScalingAmimation = 0.1f;
    });
    GameObject& boxObject = *made;
    Box& box = *boxObject.GetComponent<Box>();
    EXPECT_TRUE(Near(boxObject.GetTransform().LocalScale(), {0, 0, 0}));
    int frames = 0;
    while (!box.IsBoxSpawn && frames < 100) {
        scene.Step(0.02f);
        ++frames;
        // Checked on each frame before the flag turns, so a flag that came late, after full size
        // was reached, would fail here.
        if (!box.IsBoxSpawn) {
            EXPECT_LT(boxObject.GetTransform().LocalScale().x, 1.0f);
        }
    }
    // A growth time of 0.1 s at 0.02 s per frame takes five frames.
    EXPECT_EQ(frames, 5);
    EXPECT_TRUE(Near(boxObject.GetTransform().LocalScale(), {1, 1, 1}));
}

TEST_F(Goods_, PackedGoodsPlayNoPickUpAndTheBoxTurnsToItsClientOnTheWay) {
    GameObject& boxObject = scene.CreateObject("Box");
    GameObject& holder = scene.CreateObject("goodsHolder", &boxObject.GetTransform());
    Box& box = boxObject.AddComponent<Box>();
    box._goodsHolder = &holder.GetTransform();
    box._moveToClientDuration = 0.5f;
    auto& anim = boxObject.AddComponent<BoxAnimations>();
    anim._targetClientRotation = {0, 90, 0};

    // Pick-up and shelving animations start from these events; packing must raise neither.
    int animated = 0;
    // Subscribes before packing, since an event raised during the add would otherwise go
    // unnoticed.
    for (int i = 0; i < 3; ++i) {
        Goods& g = MakeGoods(scene);
        g.AddedToInventory.Subscribe([&](float) { ++animated; });
        g.AddedToShelf.Subscribe([&](float) { ++animated; });
        box.TryAddGoods(&g);
    }
    EXPECT_EQ(animated, 0);

    Inventory& client = MakeCarrier(scene);
    client.GetTransform().SetPosition({4, 0, 0});
    client.SetBox(&box);
    // 40 frames at 60 a second are about 0.67 s, past the flight time of 0.5 s.
    for (int i = 0; i < 40; ++i) scene.Step(kFrame);  // longer than the flight and the turn
    // The client stands at x = 4 and its box point is one up and one forward, so the box should
    // end at (4, 1, 1).
    EXPECT_TRUE(Near(boxObject.GetTransform().Position(), client._boxPoint->Position(), 1e-3f));
    const engine::Quaternion facing = engine::Quaternion::Euler(0, 90, 0);
    // A quaternion and its negative describe the same rotation, so the sign of the dot product is
    // dropped. A value close to 1 then means both face the same way.
    EXPECT_GT(std::abs(engine::Quaternion::Dot(boxObject.GetTransform().Rotation(), facing)), 0.9999f);
}
