// Progress flags: shelf mirrors, trigger counters and the stored research flags.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "game/flags/ResearchFlag.h"
#include "game/flags/ShelfMirror.h"
#include "game/flags/TriggerCounter.h"
#include "support/Recorder.h"
#include "support/TempStore.h"

using namespace Game;
using engine::GameObject;
using engine::Vector3;

namespace {

// Checks flags that gameplay sets and other components read, by running real scenes frame by
// frame. Mirrors copy a shelf's active state each tick, so the order of objects in the scene
// decides when a reader sees a change. Counters and stored flags sit on a trigger volume, and
// tagged walkers are moved in and out of it through the shared volume scene. Each parameter row
// supplies a function that builds its own flag type and returns it as the base type, so one test
// body serves several kinds. Stored flags also pass through a temporary store, which must exist
// before the flag's scene is built.
constexpr float kDt = 0.02f;
const Vector3 kInside{0, 0, 0};
const Vector3 kOutside{30, 0, 0};

// Shelf mirrors ----------------------------------------------------------------------------------

template <class Mirror>
void ExpectMirrorFollowsItsShelf() {
    testing_support::CallLog calls;  // outlives the scene, whose recorder writes to it
    engine::Scene scene;
    Mirror* mirror = nullptr;
    GameObject* shelf = nullptr;
    GameObject* parent = nullptr;
    // Starts as true so that the later false check proves the reader really ran and overwrote it.
    bool seenByEarlierReader = true;
    scene.Load([&](engine::Scene& s) {
        // A reader created first ticks first, as the camera sequences may.
        auto& reader = s.CreateObject("Reader").AddComponent<testing_support::Recorder>(calls);
        // The lambda captures the mirror pointer by reference because it is still null here. It is
        // filled in later in the same load, before the first step runs this callback.
        reader.onUpdate = [&](testing_support::Recorder&) { seenByEarlierReader = mirror->IsActive; };
        parent = &s.CreateObject("Line");
        shelf = &s.CreateObject("Shelf", &parent->GetTransform());
        // The shelf is switched off before the mirror exists, so the first checks see an unbought
        // shelf.
        shelf->SetActive(false);
        mirror = &s.CreateObject("Mirror").AddComponent<Mirror>();
        mirror->shelf = shelf;
    });
    EXPECT_FALSE(mirror->IsActive);
    scene.Step(kDt);
    EXPECT_FALSE(mirror->IsActive);
    shelf->SetActive(true);  // bought during play
    // Within this one step the reader runs first and copies the old false, then the mirror updates
    // to true. A mirror that read the shelf on demand would fail the next check.
    scene.Step(kDt);
    EXPECT_FALSE(seenByEarlierReader) << "a reader ticking before the mirror still sees false";
    EXPECT_TRUE(mirror->IsActive);
    // Only the parent is switched off here. A mirror that asked whether the shelf is active in the
    // whole hierarchy would turn false at this point.
    parent->SetActive(false);
    scene.Step(kDt);
    EXPECT_TRUE(mirror->IsActive) << "the shelf's own flag counts, not its parent's";
    shelf->SetActive(false);
    scene.Step(kDt);
    EXPECT_FALSE(mirror->IsActive) << "follows the shelf back";
}

TEST(ShelfMirrorTest, EveryLineFollowsItsShelf) {
    ExpectMirrorFollowsItsShelf<MouseBool>();
    ExpectMirrorFollowsItsShelf<KeyboardSpawnerBool>();
    ExpectMirrorFollowsItsShelf<HeadSpawnerBool>();
    ExpectMirrorFollowsItsShelf<PhoneSpawnerBool>();
    ExpectMirrorFollowsItsShelf<LaptopSpawnerBool>();
    ExpectMirrorFollowsItsShelf<TvSpawnerBool>();
    ExpectMirrorFollowsItsShelf<WashSpawnerBool>();
    ExpectMirrorFollowsItsShelf<FridgeSpawnerBool>();
}

TEST(ShelfMirrorTest, MissingShelfIsReportedOnceAndReadsFalse) {
    engine::LogCapture log;
    engine::Scene scene;
    KeyboardSpawnerBool* mirror = nullptr;
    // The shelf reference is left unset on purpose, which is the case under test.
    scene.Load([&](engine::Scene& s) { mirror = &s.CreateObject("Mirror").AddComponent<KeyboardSpawnerBool>(); });
    // Five ticks against one expected warning: a report made on every tick would give a count of
    // 5.
    for (int i = 0; i < 5; ++i) scene.Step(kDt);
    EXPECT_FALSE(mirror->IsActive);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
}

// Volumes ----------------------------------------------------------------------------------------

// A flag on a trigger volume and walkers of several tags that step in and out.
struct VolumeScene {
    engine::Scene scene;
    GameObject* flagObject = nullptr;
    std::vector<GameObject*> walkers;

    // Builds the volume, the flag and the walkers inside one load, so values changed by setUp are
    // in place before the flag first runs. The closing step lets that first run happen, so callers
    // get a flag that has already started. Call it once per VolumeScene, because walkers are
    // appended and never cleared.
    template <class Flag>
    Flag& Build(const std::function<void(Flag&)>& setUp = {}) {
        Flag* flag = nullptr;
        scene.Load([&](engine::Scene& s) {
            flagObject = &s.CreateObject("FlagVolume");
            auto& volume = flagObject->AddComponent<engine::BoxCollider>();
            volume.isTrigger = true;
            volume.size = {2, 2, 2};
            flag = &flagObject->AddComponent<Flag>();
            if (setUp) setUp(*flag);
            for (const char* tag : {"Player", "Client", "Staff"}) {
                GameObject& w = s.CreateObject(std::string(tag) + "Walker");
                w.SetTag(tag);
                w.GetTransform().SetPosition(kOutside);
                w.AddComponent<engine::SphereCollider>().isTrigger = true;
                walkers.push_back(&w);
            }
        });
        scene.Step(kDt);
        return *flag;
    }
    // One entry of the walker with this tag: in, reported, out again.
    void Visit(const std::string& tag) {
        // The volume is 2 units wide around the origin and the parked walkers stand 30 units away,
        // so only the visitor can touch it. The last step, taken outside, ends the overlap;
        // without it the next visit would not count as a new entry.
        for (GameObject* w : walkers)
            if (w->CompareTag(tag)) {
                w->GetTransform().SetPosition(kInside);
                scene.Step(kDt);
                scene.Step(kDt);
                w->GetTransform().SetPosition(kOutside);
                scene.Step(kDt);
            }
    }
};

// Trigger counters -------------------------------------------------------------------------------

struct CounterCase {
    const char* name;
    // Returns the flag as its base type so one test body can drive each kind. The flag belongs to
    // the scene passed in and must not be used after that scene is gone.
    std::function<TriggerCounter&(VolumeScene&)> build;
    int required;
};

struct CounterTest : ::testing::TestWithParam<CounterCase> {};

TEST_P(CounterTest, EarnedOnTheRequiredPlayerEntryOnly) {
    const CounterCase& c = GetParam();
    VolumeScene s;
    TriggerCounter& flag = c.build(s);
    EXPECT_EQ(flag.requiredCollisions, c.required);
    // Twelve visits by other tags are more than the largest required count of 4, so a counter that
    // ignored tags would be caught.
    for (int i = 0; i < 6; ++i) {
        s.Visit("Client");
        s.Visit("Staff");
    }
    EXPECT_EQ(flag.collisionCount, 0) << "shoppers and staff do not count";
    // Stops one entry short: with 4 required it makes three visits, and the visit after the check
    // is the fourth. With 1 required the loop does not run at all.
    for (int i = 1; i < c.required; ++i) s.Visit("Player");
    EXPECT_FALSE(flag.IsResearched);
    s.Visit("Player");
    EXPECT_TRUE(flag.IsResearched);
    s.Visit("Player");
    EXPECT_EQ(flag.collisionCount, c.required + 1) << "later entries keep counting";
    EXPECT_TRUE(flag.IsResearched);
}

// The row name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores. ColliderBool appears twice: once with its own default count and once with a
// count set by the scene.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CounterTest,
    ::testing::Values(CounterCase{"ColliderBool", [](VolumeScene& s) -> TriggerCounter& { return s.Build<ColliderBool>(); }, 4},
                      CounterCase{"ColliderCashierBool", [](VolumeScene& s) -> TriggerCounter& { return s.Build<ColliderCashierBool>(); }, 2},
                      CounterCase{"ColliderHrBool", [](VolumeScene& s) -> TriggerCounter& { return s.Build<ColliderHrBool>(); }, 4},
                      CounterCase{"SceneSetCount",
                                  [](VolumeScene& s) -> TriggerCounter& {
                                      return s.Build<ColliderBool>([](ColliderBool& f) { f.requiredCollisions = 1; });
                                  },
                                  1}),
    [](const ::testing::TestParamInfo<CounterCase>& info) { return std::string(info.param.name); });

// Stored research flags --------------------------------------------------------------------------

struct ResearchCase {
    const char* name;
    std::function<ResearchFlag&(VolumeScene&)> build;
    const char* key;
    const char* tag;
    const char* otherTag;
    const char* message;
};

struct ResearchTest : ::testing::TestWithParam<ResearchCase> {
    // As a fixture member it is created before the test body and destroyed after it, so it
    // outlives the scenes built there.
    testing_support::TempStore store;
};

TEST_P(ResearchTest, SetByItsTagStoredAndBackAfterARestart) {
    const ResearchCase& c = GetParam();
    {
        // The inner scope destroys the first scene before the store is reopened, which stands in
        // for quitting the game.
        VolumeScene s;
        ResearchFlag& flag = c.build(s);
        EXPECT_FALSE(flag.IsResearched);
        s.Visit(c.otherTag);
        s.Visit("Staff");
        EXPECT_FALSE(flag.IsResearched);
        EXPECT_FALSE(store.Store().HasKey(c.key));
        // Capturing starts only now, so the message must come from the visit that sets the flag
        // and not from the earlier start-up.
        engine::LogCapture log;
        s.Visit(c.tag);
        EXPECT_TRUE(flag.IsResearched);
        EXPECT_TRUE(log.Contains(c.message));
    }
    store.Reopen();  // flushed at once: nothing else wrote since
    EXPECT_EQ(store.Store().GetInt(c.key), 1);
    VolumeScene s;
    ResearchFlag& flag = c.build(s);
    EXPECT_TRUE(flag.IsResearched) << "true from the first run on";
}

TEST_P(ResearchTest, OnlyAStoredOneReadsAsSet) {
    const ResearchCase& c = GetParam();
    // Only a stored value of exactly 1 counts as set. The 2 and -1 would read as true under a
    // plain non-zero test.
    for (int stored : {0, 2, -1}) {
        store.Store().SetInt(c.key, stored);
        VolumeScene s;
        EXPECT_FALSE(c.build(s).IsResearched) << stored;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ResearchTest,
    ::testing::Values(ResearchCase{"CashierBool", [](VolumeScene& s) -> ResearchFlag& { return s.Build<CashierBool>(); },
                                   "CashierBoolIsResearched", "Client", "Player", "Cash True"},
                      ResearchCase{"MouseGuideBool", [](VolumeScene& s) -> ResearchFlag& { return s.Build<MouseGuideBool>(); },
                                   "MouseBoolIsResearched", "Player", "Client", "Bool True"}),
    [](const ::testing::TestParamInfo<ResearchCase>& info) { return std::string(info.param.name); });

TEST(CashierBoolTest, LogsItsStateWhenItFirstRuns) {
    testing_support::TempStore store;
    for (int stored : {0, 1}) {
        store.Store().SetInt("CashierBoolIsResearched", stored);
        // The capture must start before Build, because the step inside Build is the flag's first
        // run and writes the line.
        engine::LogCapture log;
        VolumeScene s;
        s.Build<CashierBool>();
        EXPECT_TRUE(log.Contains(stored ? "IsResearched: True" : "IsResearched: False"));
    }
}

}  // namespace
