// The goods generator: timed production into its spots, the hand-over to the player standing in
// its volume, and the pulse that follows its fill state.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/carriers/Player.h"
#include "game/goods/Inventory.h"
#include "game/goods/Item.h"
#include "game/goods/TargetPoint.h"
#include "game/production/GoodsGenerator.h"
#include "game/production/ItemSpawnerScalingAnimation.h"
#include "game/tuning/VariableClass.h"

using namespace Game;
using engine::GameObject;
using engine::Vector3;

namespace {

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = 1e-4f) {
    // Returning an AssertionResult lets EXPECT_TRUE print both vectors when they are too far
    // apart.
    if (Vector3::Distance(a, b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y
                                         << "," << b.z << ")";
}

const Vector3 kRest{1, 1, 1};
const Vector3 kPulseTop{1.25f, 1.25f, 1.25f};
// The volume's side is at x = 2 and the player's sphere has radius 0.5, so there is no overlap
// from here even at the top of the pulse.
const Vector3 kOutside{20, 0, 0};

// Build has to run first in a test, because the generator, pulse and player pointers are null
// until then. The counters are fed by the generator's events, which lets a test check how often
// something was raised and not just the state it left behind.
struct GeneratorTest : ::testing::Test {
    engine::Scene scene;
    std::shared_ptr<const engine::Template> mouse = std::make_shared<engine::Template>("Mouse", [](GameObject& root) {
        root.AddComponent<Goods>().ItemType = ItemType::Mouse;
    });
    GoodsGenerator* generator = nullptr;
    ItemSpawnerScalingAnimation* pulse = nullptr;
    std::vector<GoodsTargetPoint*> spots;
    GameObject* start = nullptr;
    Player* player = nullptr;
    int filled = 0, taken = 0, entered = 0, exited = 0;
    double time = 0;  // game time stepped so far

    // Some tests write the static capacity, so it is reset on both sides: a test neither inherits
    // a changed value nor leaves one behind.
    void SetUp() override { VariableClass::ResetToInitialValues(); }
    void TearDown() override { VariableClass::ResetToInitialValues(); }

    // An interval of 100 s keeps timed production out of tests that fill the spots by hand.
    void Build(int spotCount, float timeBetweenSpawn = 1) {
        scene.Load([&](engine::Scene& s) {  // authored values are in place when it wakes
            // The pulse scales the generator's own object; the stock lies beside it.
            GameObject& station = s.CreateObject("Station");
            GameObject& g = s.CreateObject("Generator", &station.GetTransform());
            auto& volume = g.AddComponent<engine::BoxCollider>();
            volume.isTrigger = true;
            volume.size = {4, 2, 4};
            start = &s.CreateObject("start", &station.GetTransform());
            start->GetTransform().SetLocalPosition({0, 0.5f, -1.5f});
            generator = &g.AddComponent<GoodsGenerator>();
            generator->_prefab = mouse;
            generator->_timeBetweenSpawn = timeBetweenSpawn;
            generator->_startSpawnPoint = &start->GetTransform();
            for (int i = 0; i < spotCount; ++i) {
                GameObject& spot = s.CreateObject("spot", &station.GetTransform());
                // Three spots lie at x = -1, 0 and 1. All are at z = 1 while the start point is at
                // z = -1.5, so each goods has a real distance to fly.
                spot.GetTransform().SetLocalPosition({float(i) - 1, 0, 1});
                spots.push_back(&spot.AddComponent<GoodsTargetPoint>());
                // Same order as in spots, which the tests rely on when they check the order of
                // filling and handing over.
                generator->_spawnPoints.emplace_back(spots.back());
            }
            pulse = &g.AddComponent<ItemSpawnerScalingAnimation>();
            pulse->_targetScale = kPulseTop;
            // Time for one way of the pulse: at 64 frames a second the scale reaches its top after
            // 16 frames and is back at rest after 32.
            pulse->_scalingSpeed = 0.25f;
        });
        // Subscribed after the load, so an event raised while the scene wakes would not be
        // counted.
        generator->Filled.Subscribe([this] { ++filled; });
        generator->Taken.Subscribe([this] { ++taken; });
        generator->Entered.Subscribe([this] { ++entered; });
        generator->Exited.Subscribe([this] { ++exited; });

        GameObject& p = scene.CreateObject("Player");
        p.SetTag("Player");
        p.GetTransform().SetPosition(kOutside);
        p.AddComponent<engine::SphereCollider>().radius = 0.5f;
        GameObject& holder = scene.CreateObject("holder", &p.GetTransform());
        auto& inventory = p.AddComponent<Inventory>();
        inventory._itemsHolder = &holder.GetTransform();
        inventory._step = 0.3f;
        player = &p.AddComponent<Player>();
    }

    // Tests that read time must step through here, since calling scene.Step directly would leave
    // the clock behind.
    void Step(float dt) {
        scene.Step(dt);
        time += dt;
    }
    int Occupied() const {
        int n = 0;
        // A spot counts from the moment a goods is assigned to it, even while that goods is still
        // flying.
        for (auto* s : spots) n += s->IsEmpty() ? 0 : 1;
        return n;
    }
    Inventory& Stack() const { return *player->Inventory(); }
    // Moves the player in one jump; the generator notices at the next step.
    void WalkIn() { player->GetTransform().SetPosition({0, 0, 0}); }
    void WalkOut() { player->GetTransform().SetPosition(kOutside); }
    // Steps until every spot is occupied and every goods has landed.
    void FillUp(float dt) {
        // IsFull turns true when the last goods sets off, so landing is checked separately. The
        // cap on steps turns a generator that never fills into a failed assertion instead of a
        // hang.
        for (int i = 0; i < 100000 && !(generator->IsFull() && AllPlaced()); ++i) Step(dt);
        ASSERT_TRUE(generator->IsFull());
    }
    bool AllPlaced() const {
        // The empty check comes first so that Model() is not dereferenced for a spot without
        // goods.
        for (auto* s : spots)
            if (s->IsEmpty() || !s->Model()->IsPlaced()) return false;
        return true;
    }
    Vector3 Scale() const { return generator->GetTransform().LocalScale(); }
};

}  // namespace

TEST_F(GeneratorTest, ProducesOncePerIntervalIntoTheSpotsInOrderUntilFull) {
    Build(3);
    // 1/64 is exact in binary floating point, so the summed time has no rounding error and frame
    // numbers can be compared exactly.
    constexpr float kFrame = 1.0f / 64.0f;  // 64 frames make exactly one second
    std::vector<int> productionFrames;
    // Runs well past the third production at frame 193; a fourth would show at frame 257.
    for (int frame = 1; frame <= 400; ++frame) {
        const int before = Occupied();
        Step(kFrame);
        if (Occupied() > before) {
            productionFrames.push_back(frame);
            // The newest goods is under its spot, unrotated, on its way from the start point.
            GoodsTargetPoint* spot = spots[std::size_t(Occupied() - 1)];
            // Occupied() - 1 is the newest spot only because the spots fill from the front and
            // nobody takes anything here.
            Goods* goods = spot->Model();
            ASSERT_NE(goods, nullptr);
            EXPECT_EQ(goods->GetTransform().Parent(), &spot->GetTransform());
            EXPECT_FALSE(goods->IsPlaced());
            // Nearer to the start point than to the spot means that the flight has only just
            // begun.
            EXPECT_LT(Vector3::Distance(goods->GetTransform().Position(), start->GetTransform().Position()),
                      Vector3::Distance(goods->GetTransform().Position(), spot->Position()));
            EXPECT_LT(engine::Quaternion::Angle(goods->GetTransform().Rotation(), engine::Quaternion::Identity), 1e-3f);
        }
    }
    // The timer reads 1 s at the tick of frame 65 (it was 0 at frame 1's), then 64 frames apart.
    EXPECT_EQ(productionFrames, (std::vector<int>{65, 129, 193}));
    EXPECT_EQ(filled, 1);
    EXPECT_TRUE(generator->IsFull());
    for (auto* s : spots) {
        EXPECT_TRUE(s->Model()->IsPlaced());
        EXPECT_TRUE(Near(s->Model()->GetTransform().Position(), s->Position()));
    }
    EXPECT_EQ(taken, 0);
}

TEST_F(GeneratorTest, AnEmptySpotListCountsAsFullAndNeverProduces) {
    Build(0);
    // The object count would reveal a goods that was created and then found no spot, which the
    // spots themselves cannot show.
    const std::size_t objects = scene.ObjectCount();
    // 300 steps of 0.02 s are 6 s, several times the 1 s interval.
    for (int i = 0; i < 300; ++i) Step(0.02f);
    EXPECT_TRUE(generator->IsFull());
    EXPECT_FALSE(generator->TryAddGoods(*mouse));
    EXPECT_EQ(scene.ObjectCount(), objects);
    EXPECT_EQ(filled, 0);
    EXPECT_FLOAT_EQ(generator->ExpiredTime(), 0);  // a full generator's timer stands still
}

TEST_F(GeneratorTest, APlayerInsideGetsTheLandedGoodsOnePerDelayInSpotOrder) {
    Build(3);
    constexpr float kFrame = 0.02f;  // one physics step a frame
    FillUp(kFrame);
    std::vector<Goods*> stock;
    // Remembered now because the hand-over empties the spots.
    for (auto* s : spots) stock.push_back(s->Model());

    WalkIn();
    std::vector<double> handedAt;
    for (int i = 0; i < 30 && handedAt.size() < 3; ++i) {
        const int before = Stack().ItemsCount();
        Step(kFrame);
        // Records one time per goods gained. Two goods arriving in the same frame would get equal
        // times, and the gap of 0 would fail the check below.
        for (int k = before; k < Stack().ItemsCount(); ++k) handedAt.push_back(time);
    }
    EXPECT_EQ(entered, 1);
    ASSERT_EQ(handedAt.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Stack().GoodsAt(k), stock[std::size_t(k)]) << "spot order";
    for (std::size_t k = 1; k < 3; ++k) {
        const double gap = handedAt[k] - handedAt[k - 1];
        EXPECT_GE(gap, generator->Mover().DelayBetweenGoodsMove() - 1e-4) << k;
        // A delay can run out between two steps, so the next goods may come up to one frame late;
        // 1e-4 absorbs the rounding of the summed time.
        EXPECT_LE(gap, generator->Mover().DelayBetweenGoodsMove() + kFrame + 1e-4) << k;
    }
    EXPECT_EQ(taken, 3);
    EXPECT_EQ(Occupied(), 0);
}

TEST_F(GeneratorTest, AGoodsInFlightIsHandedOverOnlyOnceItHasLanded) {
    Build(3);
    constexpr float kFrame = 0.02f;
    WalkIn();  // waiting inside before anything is made
    double producedAt = -1, handedAt = -1;
    for (int i = 0; i < 200 && handedAt < 0; ++i) {
        Step(kFrame);
        if (producedAt < 0 && Occupied() > 0) {
            producedAt = time;
            EXPECT_FALSE(spots[0]->Model()->IsPlaced());
        }
        if (Stack().ItemsCount() > 0) handedAt = time;
    }
    ASSERT_GT(producedAt, 0);
    ASSERT_GT(handedAt, 0);
    const double flight = generator->Mover().Duration();
    EXPECT_GE(handedAt - producedAt, flight - 1e-4);
    // Landing and hand-over can each have to wait for a step, hence two frames of slack.
    EXPECT_LE(handedAt - producedAt, flight + 2 * kFrame + 1e-4);
    EXPECT_EQ(entered, 1);
}

TEST_F(GeneratorTest, LeavingInTheMiddleOfTheHandOverStopsItAtOnce) {
    Build(3, 100);  // no refills while this runs
    constexpr float kFrame = 0.02f;
    // The third goods fills the last spot, so Filled is raised inside the call, before any step
    // has run.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(generator->TryAddGoods(*mouse));
    EXPECT_EQ(filled, 1);
    for (int i = 0; i < 10; ++i) Step(kFrame);  // all landed
    Goods* last = spots[2]->Model();

    WalkIn();
    Step(kFrame);  // enter: the first goods at once
    EXPECT_EQ(Stack().ItemsCount(), 1);
    // Six frames are 0.12 s, which has to cover one delay but not two. If the mover's delay
    // changes, this count must change with it.
    for (int i = 0; i < 6; ++i) Step(kFrame);  // the second after one delay
    ASSERT_EQ(Stack().ItemsCount(), 2);
    WalkOut();
    Step(kFrame);
    EXPECT_EQ(exited, 1);
    // One second is many delays, so the third goods would have moved by now if the hand-over had
    // gone on.
    for (int i = 0; i < 50; ++i) Step(kFrame);
    EXPECT_EQ(Stack().ItemsCount(), 2);
    EXPECT_EQ(spots[2]->Model(), last);
    EXPECT_EQ(taken, 2);

    WalkIn();  // coming back resumes with what is left
    Step(kFrame);
    EXPECT_EQ(Stack().ItemsCount(), 3);
    EXPECT_EQ(entered, 2);
}

TEST_F(GeneratorTest, AFullStackLeavesTheGoodsInTheirSpots) {
    Build(3, 100);
    // Room for two of the three goods, so the last spot in order is the one that must stay filled.
    VariableClass::capacity = 2;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(generator->TryAddGoods(*mouse));
    for (int i = 0; i < 10; ++i) Step(0.02f);
    WalkIn();
    for (int i = 0; i < 30; ++i) Step(0.02f);
    EXPECT_EQ(Stack().ItemsCount(), 2);
    EXPECT_TRUE(spots[0]->IsEmpty());
    EXPECT_TRUE(spots[1]->IsEmpty());
    EXPECT_FALSE(spots[2]->IsEmpty());
}

TEST_F(GeneratorTest, TakingOneFromAFullGeneratorRaisesTakenRestartsThePulseAndResumesTheFrozenTimer) {
    Build(3);
    // With room for one goods, a single take opens a single gap, and the refill can be timed from
    // it.
    VariableClass::capacity = 1;
    constexpr float kFrame = 1.0f / 64.0f;
    // Productions fall on frames 65 and 129, and the third is due on frame 193, which is the next
    // step.
    for (int i = 0; i < 192; ++i) Step(kFrame);
    ASSERT_EQ(Occupied(), 2);
    Step(0.25f);  // the third production: the timer restarts and takes this long frame
    ASSERT_EQ(filled, 1);
    EXPECT_TRUE(pulse->IsStoped());
    for (int i = 0; i < 64; ++i) Step(kFrame);  // the closing pulse is over
    EXPECT_FLOAT_EQ(generator->ExpiredTime(), 0.25f);  // frozen while full
    EXPECT_TRUE(Near(Scale(), kRest));
    // Half a pulse later: a pulse still running that happened to be at rest in the check above
    // would now be at its top.
    for (int i = 0; i < 16; ++i) Step(kFrame);
    EXPECT_TRUE(Near(Scale(), kRest));  // no pulse while full

    WalkIn();
    int frame = 0;
    while (taken == 0 && frame < 10) {
        Step(kFrame);
        ++frame;
    }
    ASSERT_EQ(taken, 1);
    EXPECT_EQ(Stack().ItemsCount(), 1);
    EXPECT_FALSE(pulse->IsStoped());
    // The tick of the take's frame reads 0.25 s; 48 frames later the timer has reached 1 s.
    int framesUntilRefill = 0;
    while (Occupied() < 3 && framesUntilRefill < 200) {
        Step(kFrame);
        ++framesUntilRefill;
        // The frame of the take is the pulse's first, so 15 more make the 16 that reach the top.
        if (framesUntilRefill == 15) {
            EXPECT_TRUE(Near(Scale(), kPulseTop));  // the pulse is back
        }
    }
    // 0.75 s of the interval was left, and 0.75 x 64 = 48. A timer restarted from 0 would have
    // needed 64 frames.
    EXPECT_EQ(framesUntilRefill, 48);
    EXPECT_EQ(filled, 2);
    EXPECT_TRUE(pulse->IsStoped());
}

TEST_F(GeneratorTest, PulseIsLinearAndEndlessWhileThereIsRoomAndEndsWithOnePulseWhenFull) {
    Build(3, 100);
    constexpr float kFrame = 1.0f / 64.0f;  // half a pulse = 16 frames
    const Vector3 mid = (kRest + kPulseTop) * 0.5f;
    struct Row {
        int frame;
        Vector3 scale;
    };
    int frame = 0;
    auto stepTo = [&](int target) {
        // Takes an absolute frame number and does nothing once it is reached, so targets must
        // rise.
        for (; frame < target; ++frame) Step(kFrame);
    };
    EXPECT_FALSE(pulse->IsStoped());
    // A whole pulse is 32 frames, so frame 40 repeats frame 8 and frame 96 ends the third pulse.
    for (Row r : std::vector<Row>{{8, mid}, {16, kPulseTop}, {24, mid}, {32, kRest}, {40, mid}, {48, kPulseTop}, {96, kRest}}) {
        stepTo(r.frame);
        EXPECT_TRUE(Near(Scale(), r.scale)) << "frame " << r.frame;
    }
    stepTo(104);  // halfway up
    // Frame 104 is 8 frames into the fourth pulse, so the scale is about 1.125. The calls below
    // run without a step, so any change in scale would come from the stop itself.
    const Vector3 cut = Scale();
    for (int i = 0; i < 3; ++i) generator->TryAddGoods(*mouse);
    EXPECT_EQ(filled, 1);
    EXPECT_TRUE(pulse->IsStoped());
    EXPECT_TRUE(Near(Scale(), cut));  // stopped where it stood
    // The closing pulse takes its full 16 frames to the top even though it starts halfway up. Had
    // the old one simply continued, it would be on its way down here.
    stepTo(104 + 16);
    EXPECT_TRUE(Near(Scale(), kPulseTop));
    stepTo(104 + 32);
    EXPECT_TRUE(Near(Scale(), kRest));
    // 68 frames after the closing pulse ended. That is two whole pulses and 4 frames, so one still
    // repeating would be caught away from rest.
    stepTo(104 + 100);
    EXPECT_TRUE(Near(Scale(), kRest));

    spots[1]->Clear();  // Taken
    EXPECT_EQ(taken, 1);
    EXPECT_FALSE(pulse->IsStoped());
    stepTo(104 + 100 + 16);
    EXPECT_TRUE(Near(Scale(), kPulseTop));
}

TEST_F(GeneratorTest, OnlyAVolumeWithAPlayerComponentCounts) {
    Build(3, 100);
    for (int i = 0; i < 3; ++i) generator->TryAddGoods(*mouse);
    for (int i = 0; i < 10; ++i) Step(0.02f);
    // A staff carrier has its own carrier component and stack, not the player's.
    GameObject& staff = scene.CreateObject("Staff");
    staff.SetTag("Staff");
    // No position is set, so the staff stands where the generator does, inside its volume.
    staff.AddComponent<engine::SphereCollider>();
    staff.AddComponent<Inventory1>()._itemsHolder = &staff.GetTransform();
    // As many steps as the hand-over test allows for giving a player all three goods.
    for (int i = 0; i < 30; ++i) Step(0.02f);
    EXPECT_EQ(entered, 0);
    EXPECT_EQ(Occupied(), 3);
    EXPECT_EQ(staff.GetComponent<Inventory1>()->ItemsCount(), 0);
}

TEST_F(GeneratorTest, AnExistingGoodsTakesTheFirstFreeSpot) {
    Build(2, 100);
    Goods& loose = scene.CreateObject("loose").AddComponent<Goods>();
    loose.GetTransform().SetPosition({5, 0, 5});
    // The cast selects the overload that takes a goods pointer. The failed call must leave the
    // spots untouched, since the next goods is expected in the first one.
    EXPECT_THROW(generator->TryAddGoods(static_cast<Goods*>(nullptr)), engine::ArgumentError);
    ASSERT_TRUE(generator->TryAddGoods(&loose));
    EXPECT_EQ(spots[0]->Model(), &loose);
    // The parent changes at once, while the position gets there by flight and is checked after the
    // steps at the end.
    EXPECT_EQ(loose.GetTransform().Parent(), &spots[0]->GetTransform());
    ASSERT_TRUE(generator->TryAddGoods(*mouse));
    EXPECT_EQ(filled, 1);
    // Both spots are occupied, one by the loose goods and one by the new one, so a third is
    // refused.
    EXPECT_FALSE(generator->TryAddGoods(*mouse));
    for (int i = 0; i < 10; ++i) Step(0.02f);
    EXPECT_TRUE(Near(loose.GetTransform().Position(), spots[0]->Position()));
}
