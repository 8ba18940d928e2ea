// Route controllers: which slots each tier fills as lines open, how the point steps after the
// staff member walks in, the full-shelf rules, the Sr tier's plain cycle and StaffActive.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StaffRig.h"
#include "engine/core/Log.h"
#include "game/staff/PointStaffController.h"
#include "game/staff/PointStaffControllerSr.h"
#include "game/staff/StaffActive.h"
#include "support/TempStore.h"

using namespace Game;
using engine::GameObject;
using engine::Vector3;
using staff_testing::RouteRig;

namespace {

enum class Tier { Staff, StaffJr, StaffMid };
const char* TierTag(Tier t) { return t == Tier::Staff ? "Staff" : t == Tier::StaffJr ? "StaffJr" : "StaffMid"; }

// A route controller of one tier on its own point object, with the mouse line in slots 0 to 2 and
// the slots of the other lines empty. Tests open lines or call OnTriggerEnter directly, then step
// the scene and read the result with PointSlot.
struct ControllerRig : RouteRig {
    PointStaffControllerBase* route = nullptr;
    GameObject* point = nullptr;
    engine::Transform* overflow = nullptr;

    // `slots` can be set below the full count to build a list that is too short.
    explicit ControllerRig(Tier tier, std::size_t slots = PointStaffControllerBase::kSlots) {
        scene.Load([&](engine::Scene& s) {
            // The nodes must exist before they are copied into the controller below.
            BuildNodes(s);
            GameObject& o = s.CreateObject("Overflow");
            // A place of its own, so that PointSlot can tell the overflow from the other nodes.
            o.GetTransform().SetPosition({-3, 0, 0});
            overflow = &o.GetTransform();
            point = &s.CreateObject("RoutePoint");
            switch (tier) {
                case Tier::Staff: route = &point->AddComponent<PointStaffController>(); break;
                case Tier::StaffJr: route = &point->AddComponent<PointStaffControllerJr>(); break;
                case Tier::StaffMid: route = &point->AddComponent<PointStaffControllerMid>(); break;
            }
            // Assigns only the node part of the controller and leaves its other fields as they
            // were.
            static_cast<StaffRouteNodes&>(*route) = nodes;
            route->pointObject = point;
            route->waypoints.resize(slots);
            const engine::Ref<engine::Transform> first[] = {nodes.WayMid, nodes.MouseSpawner, nodes.Mouse};
            for (std::size_t i = 0; i < 3 && i < slots; ++i) route->waypoints[i] = first[i];
            // The scene sets slot 24 for the Staff and StaffJr tiers only.
            if (tier == Tier::StaffMid)
                route->Garbage = overflow;
            else if (slots > 24)
                route->waypoints[24] = overflow;
        });
        // The first frame starts the controller, which puts the point on slot 0.
        Step();
    }

    // The slot the point stands on, read from its position.
    int PointSlot() const {
        // Returns the lowest slot within about 0.001 units of the point, or -1 when there is none;
        // empty slots are skipped. WayMid stands in slot 0 and again in the middle of every opened
        // group, so a point there reads as 0.
        for (std::size_t i = 0; i < route->waypoints.size(); ++i)
            if (const engine::Transform* t = route->waypoints[i].Get())
                if ((t->Position() - point->GetTransform().Position()).SqrMagnitude() < 1e-6f) return int(i);
        return -1;
    }
};

// The slot layout, as the lines go into groups 3-5, 6-8, ..., 21-23.
struct LayoutCase {
    // The position in `groups` decides the slots: the first line belongs in 3 to 5, the second in
    // 6 to 8.
    Tier tier;
    std::vector<StaffLine> groups;
};

struct LayoutTest : ::testing::TestWithParam<LayoutCase> {};

// Every line gets a fresh rig in which it is the only one opened, so its group must depend on the
// line and not on the order of opening. The third line in a tier's list, for example, must fill
// slots 9 to 11 and leave the rest of 3 to 23 empty.
TEST_P(LayoutTest, EachOpenedLineFillsItsGroupOnTheNextFrameTick) {
    const LayoutCase& c = GetParam();
    for (std::size_t group = 0; group < c.groups.size(); ++group) {
        const StaffLine line = c.groups[group];
        SCOPED_TRACE(int(line));
        ControllerRig rig(c.tier);
        rig.Open(line);
        rig.Step();  // the flag sees the shelf
        rig.Step();  // the controller sees the flag
        const std::size_t first = 3 + 3 * group;
        for (std::size_t slot = 3; slot < 24; ++slot) {
            const engine::Transform* got = rig.route->waypoints[slot].Get();
            if (slot < first || slot >= first + 3) {
                EXPECT_EQ(got, nullptr) << "slot " << slot;
                continue;
            }
            // Each group runs from the loading point through the middle way to the unloading
            // point.
            const engine::Transform* want[] = {rig.nodes.LoadingPoint(line), rig.nodes.WayMid.Get(), rig.nodes.UnloadingPoint(line)};
            EXPECT_EQ(got, want[slot - first]) << "slot " << slot;
        }
    }
}

using L = StaffLine;
// Each tier lists the same seven lines in its own order; seven groups of three fill slots 3 to 23.
INSTANTIATE_TEST_SUITE_P(Tiers, LayoutTest,
                         ::testing::Values(LayoutCase{Tier::Staff, {L::Keyboard, L::Head, L::Phone, L::Laptop, L::Tv, L::Wash, L::Fridge}},
                                           LayoutCase{Tier::StaffJr, {L::Phone, L::Laptop, L::Keyboard, L::Head, L::Fridge, L::Tv, L::Wash}},
                                           LayoutCase{Tier::StaffMid, {L::Head, L::Keyboard, L::Tv, L::Wash, L::Phone, L::Fridge, L::Laptop}}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(TierTag(info.param.tier)); });

// Slot 4 is taken before the line opens, so only its neighbours 3 and 5 may be filled.
TEST(PointStaffController, FilledSlotsAreLeftAlone) {
    ControllerRig rig(Tier::Staff);
    GameObject& own = rig.scene.CreateObject("OwnPoint");
    rig.route->waypoints[4] = &own.GetTransform();
    rig.Open(L::Keyboard);
    rig.Step(2);
    EXPECT_EQ(rig.route->waypoints[3].Get(), rig.nodes.KeyBoardSpawner.Get());
    EXPECT_EQ(rig.route->waypoints[4].Get(), &own.GetTransform());
    EXPECT_EQ(rig.route->waypoints[5].Get(), rig.nodes.KeyBoard.Get());
}

// Stepping --------------------------------------------------------------------------------------

struct CycleCase {
    Tier tier;
    std::vector<int> slots;  // where the point stands after each step
};

struct CycleTest : ::testing::TestWithParam<CycleCase> {};

// Each round is one entry and one full wait. For Staff and StaffJr the point goes 0, 1, 2, passes
// the empty slots 3 to 23 to reach the overflow in 24, then wraps to 0. StaffMid starts with slot
// 24 empty, so it wraps straight from 2.
TEST_P(CycleTest, WithOnlyTheMouseLineThePointSkipsTheEmptySlots) {
    ControllerRig rig(GetParam().tier);
    engine::Collider& staff = rig.Volume(TierTag(GetParam().tier));
    ASSERT_EQ(rig.PointSlot(), 0);
    std::vector<int> seen;
    for (std::size_t i = 0; i < GetParam().slots.size(); ++i) {
        rig.route->OnTriggerEnter(staff);
        // Slightly more than the three-second wait, so exactly one step is finished.
        rig.Run(3.1f);
        seen.push_back(rig.PointSlot());
    }
    EXPECT_EQ(seen, GetParam().slots);
}

INSTANTIATE_TEST_SUITE_P(Tiers, CycleTest,
                         ::testing::Values(CycleCase{Tier::Staff, {1, 2, 24, 0, 1}}, CycleCase{Tier::StaffJr, {1, 2, 24, 0, 1}},
                                           CycleCase{Tier::StaffMid, {1, 2, 0, 1}}),
                         [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(TierTag(info.param.tier)); });

// The point is still on slot 0 at 2.9 seconds and on slot 1 at 3.1, so the entry at 1.5 did not
// start the wait again. A step of its own for that entry would come at 4.5, well inside the last
// 3.5 seconds.
TEST(PointStaffController, StepsThreeSecondsAfterTheStaffMemberWalksInAndOnlyOnceForTwoEntries) {
    ControllerRig rig(Tier::Staff);
    engine::Collider& staff = rig.Volume("Staff");
    rig.route->OnTriggerEnter(staff);
    EXPECT_TRUE(rig.route->isChangingIndex);
    rig.Run(1.5f);
    rig.route->OnTriggerEnter(staff);  // walked out and in again during the wait
    rig.Run(1.4f);
    EXPECT_EQ(rig.PointSlot(), 0) << "not before three seconds";
    rig.Run(0.2f);
    EXPECT_EQ(rig.PointSlot(), 1);
    EXPECT_FALSE(rig.route->isChangingIndex);
    rig.Run(3.5f);
    EXPECT_EQ(rig.PointSlot(), 1) << "the second entry started no step of its own";
}

TEST(PointStaffController, OtherTiersAndOtherTagsDoNotStepThePoint) {
    ControllerRig rig(Tier::StaffJr);
    // Every tag tried here differs from the controller's own, StaffJr.
    for (const char* tag : {"Staff", "StaffMid", "Player", "Client"}) rig.route->OnTriggerEnter(rig.Volume(tag));
    rig.Run(3.5f);
    EXPECT_EQ(rig.PointSlot(), 0);
    EXPECT_FALSE(rig.route->isChangingIndex);
}

// The step is cut off after one second of its wait, when isChangingIndex is already set. If that
// flag stayed set after switching on again, the new entry would be ignored and the point would
// stay on slot 0.
TEST(PointStaffController, AStepCutShortBySwitchingOffDoesNotBlockTheNext) {
    ControllerRig rig(Tier::Staff);
    engine::Collider& staff = rig.Volume("Staff");
    rig.route->OnTriggerEnter(staff);
    rig.Run(1);
    rig.point->SetActive(false);
    rig.Run(3);
    rig.point->SetActive(true);
    rig.route->OnTriggerEnter(staff);
    rig.Run(3.1f);
    EXPECT_EQ(rig.PointSlot(), 1);
}

TEST(PointStaffController, AStepSwitchesOnTheSlotsItLeavesAndReaches) {
    ControllerRig rig(Tier::Staff);
    // The mouse spawner is slot 1, the one the first step reaches.
    rig.nodes.MouseSpawner->GetGameObject().SetActive(false);
    rig.route->OnTriggerEnter(rig.Volume("Staff"));
    rig.Run(3.1f);
    EXPECT_TRUE(rig.nodes.MouseSpawner->GetGameObject().ActiveSelf());
}

// Full shelves ----------------------------------------------------------------------------------

struct FullCase {
    const char* name;
    Tier tier;
    const char* shelfTag;
    bool full;
    bool overflowSet;     // slot 24 before (Mid tier)
    int expectIndex;      // -1: unchanged (2)
    bool expectOverflow;  // slot 24 after
};

struct FullShelfTest : ::testing::TestWithParam<FullCase> {};

// A shelf's tag picks which shelf reference the controller checks, and its tier decides what a
// full shelf does. The index changes within the trigger call, without the three-second wait, and
// the point follows on the next frame.
TEST_P(FullShelfTest, RuleOfTheTier) {
    const FullCase& c = GetParam();
    ControllerRig rig(c.tier);
    // Slot 2 differs from both the start and the overflow, so an unwanted reset or jump would
    // show.
    rig.route->currentIndex = 2;
    // For StaffMid the overflow waits in Garbage and slot 24 starts empty, so a case that needs it
    // open has to set it here.
    if (c.tier == Tier::StaffMid && c.overflowSet) rig.route->waypoints[24] = rig.overflow;
    Shelf& shelf = rig.MakeShelf(c.shelfTag, c.full);
    const std::string tag = c.shelfTag;
    // Runs parallel to `tags`. Only the reference that belongs to the case's tag is set, and the
    // other seven stay empty.
    engine::Ref<Shelf>* fields[] = {&rig.route->shelf,      &rig.route->shelfKey, &rig.route->shelfHead, &rig.route->shelfPhone,
                                    &rig.route->shelfLaptop, &rig.route->shelfTv,  &rig.route->shelfWash, &rig.route->shelfFridge};
    const char* tags[] = {"Shelf", "ShelfKey", "ShelfHead", "ShelfPhone", "ShelfLaptop", "ShelfTv", "ShelfWash", "ShelfFridge"};
    for (int i = 0; i < 8; ++i)
        if (tag == tags[i]) *fields[i] = &shelf;
    // The volume goes on the shelf's own object, because that object carries the tag.
    rig.route->OnTriggerEnter(shelf.GetGameObject().AddComponent<engine::SphereCollider>());
    EXPECT_EQ(rig.route->currentIndex, c.expectIndex < 0 ? 2 : c.expectIndex);
    EXPECT_EQ(bool(rig.route->waypoints[24]), c.expectOverflow);
    rig.Step();
    EXPECT_EQ(rig.PointSlot(), c.expectIndex < 0 ? 2 : c.expectIndex);
}

// Staff and StaffJr have the overflow in place from the start, and a full shelf sends them to it.
// StaffMid goes there only if slot 24 was empty, filling it on the way, and a shelf with room
// empties it again.
INSTANTIATE_TEST_SUITE_P(
    Rules, FullShelfTest,
    ::testing::Values(FullCase{"StaffFullKeyboardShelf", Tier::Staff, "ShelfKey", true, false, 24, true},
                      FullCase{"StaffShelfWithRoom", Tier::Staff, "ShelfKey", false, false, -1, true},
                      FullCase{"JrFullMouseShelf", Tier::StaffJr, "Shelf", true, false, 24, true},
                      FullCase{"JrFullFridgeShelf", Tier::StaffJr, "ShelfFridge", true, false, 24, true},
                      FullCase{"MidFullShelfOpensTheOverflow", Tier::StaffMid, "ShelfKey", true, false, 24, true},
                      FullCase{"MidFullShelfWithOverflowSetChangesNothing", Tier::StaffMid, "ShelfWash", true, true, -1, true},
                      FullCase{"MidShelfWithRoomClosesTheOverflow", Tier::StaffMid, "ShelfTv", false, true, -1, false}),
    [](const ::testing::TestParamInfo<FullCase>& info) { return std::string(info.param.name); });

// The shelf is full and correctly tagged, so only the unset reference keeps the index at 2.
TEST(PointStaffController, AShelfTagWithoutItsShelfIsIgnored) {
    ControllerRig rig(Tier::Staff);
    rig.route->currentIndex = 2;
    Shelf& full = rig.MakeShelf("ShelfHead", true);  // shelfHead is not set
    rig.route->OnTriggerEnter(full.GetGameObject().AddComponent<engine::SphereCollider>());
    EXPECT_EQ(rig.route->currentIndex, 2);
}

// Follows the overflow through its whole life: a full shelf fills slot 24 and sends the point
// there, the next staff entry wraps it to slot 0, and a shelf with room then clears the slot so
// that later rounds skip it.
TEST(PointStaffController, MidOverflowIsLeftOnceAShelfHasRoomAgain) {
    ControllerRig rig(Tier::StaffMid);
    engine::Collider& staff = rig.Volume("StaffMid");
    Shelf& shelf = rig.MakeShelf("Shelf", true);
    rig.route->shelf = &shelf;
    engine::Collider& shelfVolume = shelf.GetGameObject().AddComponent<engine::SphereCollider>();
    rig.route->currentIndex = 2;
    rig.route->OnTriggerEnter(shelfVolume);
    rig.Step();
    EXPECT_EQ(rig.PointSlot(), 24);
    EXPECT_EQ(rig.route->waypoints[24].Get(), rig.overflow);
    rig.route->OnTriggerEnter(staff);
    rig.Run(3.1f);
    EXPECT_EQ(rig.PointSlot(), 0);
    // One more place on the shelf is enough for it to count as having room.
    shelf._options._predefinedItemPositions.push_back({0, 0, 0});
    rig.route->OnTriggerEnter(shelfVolume);
    EXPECT_FALSE(rig.route->waypoints[24]);
}

TEST(PointStaffController, AShortListIsPaddedInsteadOfWrittenPastItsEnd) {
    // Has to exist before the rig, since the warning is logged while the rig is being built.
    engine::LogCapture log;
    ControllerRig rig(Tier::StaffMid, 3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "needs 25"));
    ASSERT_EQ(rig.route->waypoints.size(), 25u);
    Shelf& shelf = rig.MakeShelf("Shelf", true);
    rig.route->shelf = &shelf;
    // A full shelf makes StaffMid write slot 24, which exists only because the list of 3 was
    // padded to 25.
    rig.route->OnTriggerEnter(shelf.GetGameObject().AddComponent<engine::SphereCollider>());
    rig.Step();
    EXPECT_EQ(rig.PointSlot(), 24);
}

// The Sr tier and StaffActive -------------------------------------------------------------------

TEST(PointStaffControllerSr, StandsOnTheFirstSwitchedOnEntryAndStepsOnEachStaffSrEntry) {
    RouteRig rig;
    PointStaffControllerSr* sr = nullptr;
    GameObject* entries[3] = {};
    rig.scene.Load([&](engine::Scene& s) {
        for (int i = 0; i < 3; ++i) {
            entries[i] = &s.CreateObject("Entry " + std::to_string(i));
            entries[i]->GetTransform().SetPosition({float(i) * 2, 0, 0});
            // Only the middle entry is on, which puts the point at x = 2.
            entries[i]->SetActive(i == 1);
        }
        GameObject& point = s.CreateObject("SrPoint");
        sr = &point.AddComponent<PointStaffControllerSr>();
        sr->pointObject = &point;
        for (GameObject* e : entries) sr->transforms.emplace_back(&e->GetTransform());
        sr->currentIndex = 1;
    });
    rig.Step();
    EXPECT_EQ(sr->GetTransform().Position(), (Vector3{2, 0, 0}));
    sr->OnTriggerEnter(rig.Volume("Staff"));
    EXPECT_EQ(sr->currentIndex, 1) << "other tags are ignored";
    sr->OnTriggerEnter(rig.Volume("StaffSr"));
    // The step happens inside the trigger call, without a wait: the entry being left goes off and
    // the next one comes on. The point itself moves on the following frame.
    EXPECT_FALSE(entries[1]->ActiveSelf());
    EXPECT_TRUE(entries[2]->ActiveSelf());
    rig.Step();
    EXPECT_EQ(sr->GetTransform().Position(), (Vector3{4, 0, 0}));
    // From the last entry, index 2, the next step wraps to 0.
    sr->OnTriggerEnter(rig.Volume("StaffSr"));
    EXPECT_EQ(sr->currentIndex, 0);
    EXPECT_TRUE(entries[0]->ActiveSelf());
}

TEST(StaffActive, RestoresTheStoredStateAndWritesItOnQuit) {
    testing_support::TempStore store;
    struct Case {
        bool stored;
        int value;
        bool expectOn;
    };
    // A missing key and a stored 2 both leave the target off; of the values tried, only 1 switches
    // it on.
    for (const Case c : {Case{false, 0, false}, Case{true, 1, true}, Case{true, 2, false}}) {
        // The previous round wrote the key on quitting, so it is cleared to keep the missing-key
        // case real.
        store.Store().DeleteAll();
        if (c.stored) store.Store().SetInt("ObjeninDurumu", c.value);
        engine::Scene scene;
        GameObject* target = nullptr;
        scene.Load([&](engine::Scene& s) {
            target = &s.CreateObject("Target");
            s.CreateObject("Keeper").AddComponent<StaffActive>().obje = target;
        });
        scene.Step(staff_testing::kDt);
        EXPECT_EQ(target->ActiveSelf(), c.expectOn) << c.value;
        // Flipped after loading, so the value written on quit has to come from the target's
        // current state and not from what was read at start.
        target->SetActive(!c.expectOn);
        scene.Quit();
        // The fallback of -1 tells a key that was never written from a stored 0.
        EXPECT_EQ(store.Store().GetInt("ObjeninDurumu", -1), c.expectOn ? 0 : 1);
    }
}

}  // namespace
