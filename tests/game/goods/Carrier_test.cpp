// The carrier family: kinds by tag, carrier components by kind, and a stack of another kind
// counting as missing.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/carriers/Player.h"
#include "game/carriers/StaffCarriers.h"
#include "game/goods/Carrier.h"
#include "game/goods/Inventory.h"
#include "game/tuning/VariableClass.h"

using namespace Game;

namespace {

TEST(CarrierKinds, TagsAndCarryLimits) {
    VariableClass::ResetToInitialValues();
    VariableClass::capacity = 5;
    VariableClass::capacityStaff = 4;
    struct Case {
        const char* tag;
        CarrierKind kind;
        std::int32_t capacity;
    };
    for (Case c : {Case{"Player", CarrierKind::Player, 5}, Case{"Staff", CarrierKind::Staff, 4},
                   Case{"StaffJr", CarrierKind::StaffJr, 4}, Case{"StaffMid", CarrierKind::StaffMid, 4}}) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(CarrierKindOfTag(c.tag), c.kind);
        EXPECT_EQ(CarrierTag(c.kind), c.tag);
        EXPECT_EQ(CarrierCapacity(c.kind), c.capacity);
    }
    // Tags of other things, the tier the game does not have and a case slip are no carriers.
    for (const char* tag : {"Client", "StaffSr", "player", ""}) EXPECT_FALSE(CarrierKindOfTag(tag)) << tag;
    VariableClass::ResetToInitialValues();
}

TEST(CarrierComponents, EachFindsTheStackOfItsOwnKindOnItsObject) {
    engine::Scene scene;
    engine::GameObject& o = scene.CreateObject("both");
    auto& staffStack = o.AddComponent<Inventory1>();
    auto& playerStack = o.AddComponent<Inventory>();
    auto& staff = o.AddComponent<Player1>();
    auto& player = o.AddComponent<Player>();
    EXPECT_EQ(player.Inventory(), &playerStack);
    EXPECT_EQ(staff.Inventory1(), &staffStack);

    // A stack of another kind set by hand counts as missing, not as a stack of the wrong limit.
    player._inventory = &staffStack;
    EXPECT_EQ(player.Inventory(), nullptr);
    EXPECT_TRUE(player.IsEmptyHand());
}

TEST(CarrierComponents, AVolumeWithSeveralCarriersIsSeenAsEachKind) {
    engine::Scene scene;
    engine::GameObject& o = scene.CreateObject("both");
    auto& volume = o.AddComponent<engine::SphereCollider>();
    auto& mid = o.AddComponent<Player3>();
    auto& player = o.AddComponent<Player>();
    const PerCarrierKind<Carrier*> found = CarriersOn(volume);
    EXPECT_EQ(found[CarrierKind::Player], &player);
    EXPECT_EQ(found[CarrierKind::Staff], nullptr);
    EXPECT_EQ(found[CarrierKind::StaffJr], nullptr);
    EXPECT_EQ(found[CarrierKind::StaffMid], &mid);
}

}  // namespace
