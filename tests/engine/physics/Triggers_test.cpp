/*
 * Checks when trigger calls reach components and in what order. The fixture's Ball makes a sphere
 * that writes its calls to a shared log, and Step clears that log, advances the scene by one fixed
 * step and returns the lines, so a test alters objects and compares a step's exact output. Later
 * groups cover leaving without an exit, changes made from inside a callback, the grid search
 * against testing all pairs, and the listener lists kept between steps. Registration order and
 * execution order decide the line order, so creating objects in another order changes the expected
 * text.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "PhysicsTestSupport.h"

using namespace engine;
using physics_test::CallLog;
using physics_test::TriggerLog;

namespace {

class Triggers : public testing::Test {
protected:
    // With the default radius, two balls overlap while their centres are at most 1.0 apart. The
    // fields are set after AddComponent with no MarkChanged call, so a collider that has not been
    // through a step yet must be read with its current values.
    GameObject& Ball(const std::string& name, Vector3 at, bool trigger, float radius = 0.5f) {
        GameObject& o = scene.CreateObject(name);
        o.GetTransform().SetPosition(at);
        auto& c = o.AddComponent<SphereCollider>();
        c.radius = radius;
        c.isTrigger = trigger;
        o.AddComponent<TriggerLog>(log);
        return o;
    }
    // One physics step (the default fixed step is 0.02 s); returns what it logged.
    CallLog Step() {
        log.clear();
        scene.Step(0.02f);
        return log;
    }

    Scene scene;
    CallLog log;
};

using Lines = std::vector<std::string>;

TEST_F(Triggers, EnterStayExitFollowTheMoves) {
    Ball("Zone", {0, 0, 0}, true);
    GameObject& walker = Ball("Walker", {3, 0, 0}, false);
    struct Move {
        float x;
        Lines expected;
    };
    // Centres up to 1.0 apart overlap. The walker goes in at 0.9, stays in at 0.5 and 0.99, is out
    // at 1.2 and silent while it stands there, then jumps straight to -0.5 for a second enter.
    const std::vector<Move> moves = {
        {3.0f, {}},
        {0.9f, {"Zone.Enter(Walker)", "Walker.Enter(Zone)"}},
        {0.5f, {"Zone.Stay(Walker)", "Walker.Stay(Zone)"}},
        {0.99f, {"Zone.Stay(Walker)", "Walker.Stay(Zone)"}},
        {1.2f, {"Zone.Exit(Walker)", "Walker.Exit(Zone)"}},
        {1.2f, {}},
        {-0.5f, {"Zone.Enter(Walker)", "Walker.Enter(Zone)"}},
    };
    for (std::size_t i = 0; i < moves.size(); ++i) {
        walker.GetTransform().SetPosition({moves[i].x, 0, 0});
        EXPECT_EQ(Step(), moves[i].expected) << "move " << i << " to x = " << moves[i].x;
    }
}

TEST_F(Triggers, MovingAParentMovesItsChildVolume) {
    Ball("Zone", {0, 0, 0}, true);
    GameObject& cart = scene.CreateObject("Cart");
    // Made at the origin, inside the zone, but parented and moved before the first step, so no
    // step sees it there.
    GameObject& handle = Ball("Handle", {}, false, 0.2f);
    handle.GetTransform().SetParent(&cart.GetTransform(), false);
    handle.GetTransform().SetLocalPosition({2, 0, 0});
    // The handle is now at 5 + 2 = 7. The later cart position brings it to 0.5, within the summed
    // radii 0.5 + 0.2 = 0.7, without a call on the handle itself.
    cart.GetTransform().SetPosition({5, 0, 0});
    EXPECT_EQ(Step(), Lines{});
    cart.GetTransform().SetPosition({-1.5f, 0, 0});  // handle at 0.5
    EXPECT_EQ(Step(), (Lines{"Zone.Enter(Handle)", "Handle.Enter(Zone)"}));
}

TEST_F(Triggers, PairsNeedATriggerAndTwoObjects) {
    // Three colliders give three pairs. The two solid spheres are silent, and so are WallB's own
    // sphere and box, which leaves WallA's sphere with WallB's trigger box. A breach of either
    // rule would add lines.
    Ball("WallA", {0, 0, 0}, false);
    GameObject& b = Ball("WallB", {0.5f, 0, 0}, false);
    b.AddComponent<BoxCollider>().isTrigger = true;  // its own trigger touches its own sphere
    EXPECT_EQ(Step(), (Lines{"WallA.Enter(WallB)", "WallB.Enter(WallA)"}));
}

// Leaving by deactivation, destruction or disabling the collider is silent on both sides;
// coming back is a new enter.
struct LeaveCase {
    std::string name;
    bool actOnZone;  // act on the trigger's object, else on the visitor's
    enum Kind { Deactivate, Destroy, DisableCollider } kind;
};

class SilentLeave : public Triggers, public testing::WithParamInterface<LeaveCase> {};

TEST_P(SilentLeave, NoExitThenNewEnter) {
    const LeaveCase& c = GetParam();
    GameObject& zone = Ball("Zone", {0, 0, 0}, true);
    GameObject& visitor = Ball("Visitor", {0.5f, 0, 0}, false);
    // Both enters must have happened first, or the silence checked below would prove nothing.
    ASSERT_EQ(Step().size(), 2u);
    GameObject& target = c.actOnZone ? zone : visitor;
    // Copied now, because the object is gone by the time its name is looked up.
    const std::string targetName = target.Name();
    switch (c.kind) {
        case LeaveCase::Deactivate: target.SetActive(false); break;
        case LeaveCase::Destroy: scene.Destroy(target); break;
        case LeaveCase::DisableCollider: target.GetComponent<Collider>()->SetEnabled(false); break;
    }
    // The first step would show an exit or a stay for the target, the second one that comes late.
    EXPECT_EQ(Step(), Lines{});
    EXPECT_EQ(Step(), Lines{});
    if (c.kind == LeaveCase::Destroy) {
        EXPECT_EQ(scene.Find(targetName), nullptr);
        return;
    }
    if (c.kind == LeaveCase::Deactivate) target.SetActive(true);
    if (c.kind == LeaveCase::DisableCollider) target.GetComponent<Collider>()->SetEnabled(true);
    // The side that registered again is now the later one and hears second.
    const Lines expected = c.actOnZone ? Lines{"Visitor.Enter(Zone)", "Zone.Enter(Visitor)"}
                                       : Lines{"Zone.Enter(Visitor)", "Visitor.Enter(Zone)"};
    EXPECT_EQ(Step(), expected);
}

INSTANTIATE_TEST_SUITE_P(Ways, SilentLeave,
                         testing::Values(LeaveCase{"DeactivateVisitor", false, LeaveCase::Deactivate},
                                         LeaveCase{"DeactivateZone", true, LeaveCase::Deactivate},
                                         LeaveCase{"DestroyVisitor", false, LeaveCase::Destroy},
                                         LeaveCase{"DestroyZone", true, LeaveCase::Destroy},
                                         LeaveCase{"DisableVisitorCollider", false, LeaveCase::DisableCollider}),
                         [](const testing::TestParamInfo<LeaveCase>& info) { return info.param.name; });

TEST_F(Triggers, DeactivatedAndReactivatedBetweenStepsIsANewEnter) {
    Ball("Zone", {0, 0, 0}, true);
    GameObject& visitor = Ball("Visitor", {0.5f, 0, 0}, false);
    Step();
    // No step runs while the visitor is inactive, yet switching it off ends the overlap: the next
    // step gives an enter, where an untouched pair would give a stay.
    visitor.SetActive(false);
    visitor.SetActive(true);
    EXPECT_EQ(Step(), (Lines{"Zone.Enter(Visitor)", "Visitor.Enter(Zone)"}));
}

TEST_F(Triggers, DisabledComponentsHearToo) {
    GameObject& zone = Ball("Zone", {0, 0, 0}, true);
    // Disabling a listener does not silence it, unlike disabling a collider, which takes its
    // volume out of the overlaps. Zone has two logs after the next line, so its call shows twice,
    // once from this disabled one.
    zone.GetComponent<TriggerLog>()->SetEnabled(false);
    auto& second = zone.AddComponent<TriggerLog>(log);
    Ball("Visitor", {0.5f, 0, 0}, false);
    EXPECT_EQ(Step(), (Lines{"Zone.Enter(Visitor)", "Zone.Enter(Visitor)", "Visitor.Enter(Zone)"}));
    second.SetEnabled(false);
    EXPECT_EQ(Step(), (Lines{"Zone.Stay(Visitor)", "Zone.Stay(Visitor)", "Visitor.Stay(Zone)"}));
}

TEST_F(Triggers, OrderFollowsRegistration) {
    Ball("A", {0, 0, 0}, true);
    Ball("B", {0.3f, 0, 0}, true);
    Ball("C", {0.6f, 0, 0}, true);
    // Pairs are ordered by their earlier member, then by the later one: A-B, A-C, B-C. Within a
    // pair the earlier side hears first. The centres are at most 0.6 apart, so the three spheres
    // overlap one another.
    EXPECT_EQ(Step(), (Lines{"A.Enter(B)", "B.Enter(A)", "A.Enter(C)", "C.Enter(A)", "B.Enter(C)", "C.Enter(B)"}));
}

namespace {
// Asks to hear trigger calls before the other side of an overlap.
class EarlyLog : public TriggerLog {
public:
    explicit EarlyLog(CallLog& log) : TriggerLog(log) { SetExecutionOrder(-10); }
};
}  // namespace

TEST_F(Triggers, ALowerExecutionOrderHearsFirstWhicheverRegisteredFirst) {
    Ball("A", {0, 0, 0}, true);
    GameObject& b = scene.CreateObject("B");
    b.GetTransform().SetPosition({0.3f, 0, 0});
    b.AddComponent<SphereCollider>().isTrigger = true;
    // A was registered first and would hear first by that rule; the order of -10 overrides it, for
    // the exit as well as the enter.
    b.AddComponent<EarlyLog>(log);
    EXPECT_EQ(Step(), (Lines{"B.Enter(A)", "A.Enter(B)"}));
    b.GetTransform().SetPosition({5, 0, 0});
    EXPECT_EQ(Step(), (Lines{"B.Exit(A)", "A.Exit(B)"}));
}

TEST_F(Triggers, CallbackDestroyingTheOtherObjectIsSafe) {
    GameObject& zone = Ball("Zone", {0, 0, 0}, true);
    Ball("Visitor", {0.5f, 0, 0}, false);
    Ball("Second", {-0.5f, 0, 0}, false);
    // This runs in the middle of a dispatch. Destroy has to silence the object at once, before the
    // visitor's own turn comes, while the pair with Second must still be told in the same step.
    zone.GetComponent<TriggerLog>()->onEnter = [&](Collider& other) { scene.Destroy(other.GetGameObject()); };
    // Each visitor is gone before it hears its own enter.
    EXPECT_EQ(Step(), (Lines{"Zone.Enter(Visitor)", "Zone.Enter(Second)"}));
    EXPECT_EQ(Step(), Lines{});
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST_F(Triggers, CallbackDeactivatingItselfStopsTheRestOfItsCalls) {
    GameObject& zone = Ball("Zone", {0, 0, 0}, true);
    zone.AddComponent<TriggerLog>(log);
    Ball("Visitor", {0.5f, 0, 0}, false);
    // GetComponent gives the first log, the one made by Ball. Its line is written before the hook
    // runs; after that neither Zone's second log nor Visitor hears the enter, and the next step
    // brings no exit.
    zone.GetComponent<TriggerLog>()->onEnter = [&](Collider&) { zone.SetActive(false); };
    EXPECT_EQ(Step(), Lines{"Zone.Enter(Visitor)"});
    EXPECT_EQ(Step(), Lines{});
}

TEST_F(Triggers, CallbacksAddingRemovingAndMovingVolumesTakeEffectNextStep) {
    GameObject& zone = Ball("Zone", {0, 0, 0}, true);
    GameObject& visitor = Ball("Visitor", {0.5f, 0, 0}, false);
    GameObject& bystander = Ball("Bystander", {0.2f, 0, 0}, false);
    // The three changes act at different times. Bystander overlaps Zone too, but once disabled its
    // enter is dropped within this same step. Visitor still hears its own enter although it now
    // stands at 9, since a move counts from the next step. Newcomer has to wait for that step as
    // well.
    zone.GetComponent<TriggerLog>()->onEnter = [&](Collider& other) {
        // Newcomer's enter in the second step runs this hook again; without the check it would add
        // yet another ball.
        if (other.Name() != "Visitor") return;
        Ball("Newcomer", {-0.3f, 0, 0}, false);
        bystander.GetComponent<Collider>()->SetEnabled(false);
        visitor.GetTransform().SetPosition({9, 0, 0});
    };
    EXPECT_EQ(Step(), (Lines{"Zone.Enter(Visitor)", "Visitor.Enter(Zone)"}));
    EXPECT_EQ(Step(), (Lines{"Zone.Exit(Visitor)", "Visitor.Exit(Zone)", "Zone.Enter(Newcomer)", "Newcomer.Enter(Zone)"}));
}

// Removing most volumes closes up the world's lists: an overlap that lasts through that goes on
// as a stay, and ends with an exit, as if nothing had moved in the lists.
TEST_F(Triggers, AnOverlapLastsThroughTheClosingUpOfRemovedVolumes) {
    // Created before Zone and Visitor, so those two are registered behind 40 volumes that later
    // vanish. The crowd is solid and spaced 2.0 apart at z = 10, so it adds no trigger lines of
    // its own.
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 40; ++i) crowd.push_back(&Ball("Crowd", {10.0f + 2.0f * float(i), 0, 10}, false));
    Ball("Zone", {0, 0, 0}, true);
    GameObject& visitor = Ball("Visitor", {0.5f, 0, 0}, false);
    EXPECT_EQ(Step(), (Lines{"Zone.Enter(Visitor)", "Visitor.Enter(Zone)"}));
    for (GameObject* o : crowd) scene.Destroy(*o);
    // One stay comes from the step right after the Destroy calls, the other from the step that
    // follows. A pair tied to an outdated list position would show up here as an exit or a fresh
    // enter.
    EXPECT_EQ(Step(), (Lines{"Zone.Stay(Visitor)", "Visitor.Stay(Zone)"}));
    EXPECT_EQ(Step(), (Lines{"Zone.Stay(Visitor)", "Visitor.Stay(Zone)"}));
    visitor.GetTransform().SetPosition({5, 0, 0});
    EXPECT_EQ(Step(), (Lines{"Zone.Exit(Visitor)", "Visitor.Exit(Zone)"}));
}

TEST_F(Triggers, ThrowingCallbackIsLoggedAndTheOthersStillRun) {
    GameObject& zone = Ball("Zone", {0, 0, 0}, true);
    zone.AddComponent<TriggerLog>(log);
    Ball("Visitor", {0.5f, 0, 0}, false);
    // The line is logged before the hook throws, so the first log still shows. The exception must
    // stop neither Zone's second log nor Visitor.
    zone.GetComponent<TriggerLog>()->onEnter = [](Collider&) { throw std::runtime_error("boom"); };
    LogCapture capture;
    EXPECT_EQ(Step(), (Lines{"Zone.Enter(Visitor)", "Zone.Enter(Visitor)", "Visitor.Enter(Zone)"}));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Zone.OnTriggerEnter: boom"));
}

TEST_F(Triggers, OtherColliderReachesTagAndComponents) {
    Ball("Zone", {0, 0, 0}, true);
    GameObject& player = Ball("Player", {0.5f, 0, 0}, false);
    player.SetTag("Player");
    std::string seen;
    scene.Find("Zone")->GetComponent<TriggerLog>()->onEnter = [&](Collider& other) {
        seen = other.Tag() + (other.GetComponent<TriggerLog>() ? "+log" : "") + (other.CompareTag("Player") ? "+cmp" : "");
    };
    Step();
    EXPECT_EQ(seen, "Player+log+cmp");
}

// Components with no trigger call of their own are passed over; every way of having one must
// still be heard: inherited, noexcept, overloaded, or declared outside the public section.
struct HeardBase : Component {
    explicit HeardBase(CallLog& log) : log(log) {}
    void OnTriggerEnter(Collider&) override { log.push_back(Name() + ".Base"); }
    CallLog& log;
};
// The type of &HeardInherited::OnTriggerEnter names HeardBase, not this class, so a check that
// looks for an override in the class itself could miss it.
struct HeardInherited : HeardBase {
    using HeardBase::HeardBase;
};
// Since C++17 noexcept is part of a function's type, so a pointer to this member differs in type
// from one to a plain override.
struct HeardNoexcept : Component {
    explicit HeardNoexcept(CallLog& log) : log(log) {}
    void OnTriggerStay(Collider&) noexcept override { log.push_back(Name() + ".Noexcept"); }
    CallLog& log;
};
struct HeardOverloaded : Component {
    explicit HeardOverloaded(CallLog& log) : log(log) {}
    void OnTriggerEnter(Collider&) override { log.push_back(Name() + ".Overloaded"); }
    // This second overload makes &HeardOverloaded::OnTriggerEnter ambiguous unless a target type
    // is given to choose by.
    void OnTriggerEnter(int) {}
    CallLog& log;
};
class HeardPrivate : public Component {
public:
    explicit HeardPrivate(CallLog& log) : log_(log) {}

private:
    // Access is checked against the type a call is made through, so a virtual call through a base
    // can still run this private override.
    void OnTriggerExit(Collider&) override { log_.push_back(Name() + ".Private"); }
    CallLog& log_;
};
struct Silent : Component {
    void Update() override {}
};

TEST_F(Triggers, EveryOverrideOfATriggerCallIsHeard) {
    GameObject& zone = Ball("Zone", {0, 0, 0}, true);
    zone.AddComponent<Silent>();
    zone.AddComponent<HeardInherited>(log);
    zone.AddComponent<HeardNoexcept>(log);
    zone.AddComponent<HeardOverloaded>(log);
    zone.AddComponent<HeardPrivate>(log);
    GameObject& walker = Ball("Walker", {0.5f, 0, 0}, false);
    // Within Zone the calls follow the order in which its components were added, passing over
    // those that do not override this one.
    EXPECT_EQ(Step(), (Lines{"Zone.Enter(Walker)", "Zone.Base", "Zone.Overloaded", "Walker.Enter(Zone)"}));
    EXPECT_EQ(Step(), (Lines{"Zone.Stay(Walker)", "Zone.Noexcept", "Walker.Stay(Zone)"}));
    walker.GetTransform().SetPosition({5, 0, 0});
    EXPECT_EQ(Step(), (Lines{"Zone.Exit(Walker)", "Zone.Private", "Walker.Exit(Zone)"}));
}

// The grid must find exactly the pairs that testing all pairs finds, in the same order.
TEST(TriggerBroadphase, GridMatchesAllPairs) {
    // Index 0 uses the grid and index 1 tests all pairs. Both scenes are built from the same seed
    // and changed in the same way, so their logs may differ in neither content nor order.
    CallLog logs[2];
    Scene scenes[2];
    std::vector<Transform*> movers[2];
    for (int s = 0; s < 2; ++s) {
        Scene& scene = scenes[s];
        scene.Service<PhysicsWorld>().SetBroadphase(s == 0 ? BroadphaseMode::Grid : BroadphaseMode::AllPairs);
        Random rng(42);
        for (int i = 0; i < 300; ++i) {
            GameObject& o = scene.CreateObject("V" + std::to_string(i));
            o.GetTransform().SetPosition({rng.Range(-10.f, 10.f), rng.Range(-0.5f, 0.5f), rng.Range(-10.f, 10.f)});
            o.GetTransform().SetRotation(Quaternion::Euler(rng.Range(0.f, 30.f), rng.Range(0.f, 360.f), 0));
            Collider* c = nullptr;
            switch (i % 3) {
                case 0: c = &o.AddComponent<BoxCollider>(); static_cast<BoxCollider*>(c)->size = {rng.Range(0.3f, 2.f), 1, rng.Range(0.3f, 2.f)}; break;
                case 1: c = &o.AddComponent<SphereCollider>(); static_cast<SphereCollider*>(c)->radius = rng.Range(0.2f, 1.f); break;
                default: {
                    auto& cap = o.AddComponent<CapsuleCollider>();
                    cap.radius = rng.Range(0.2f, 0.6f);
                    // Capsules have i % 3 == 2, so i % 2 alternates among them: number 2 has its
                    // axis along Y, number 5 along X, before the object's own turn.
                    cap.direction = i % 2 ? Axis::X : Axis::Y;
                    c = &cap;
                }
            }
            c->isTrigger = i % 2 == 0;
            o.AddComponent<TriggerLog>(logs[s]);
            movers[s].push_back(&o.GetTransform());
        }
        // One room-sized zone that spans most of the grid.
        GameObject& room = scene.CreateObject("Room");
        room.AddComponent<BoxCollider>().size = {15, 1, 15};
        room.GetComponent<BoxCollider>()->isTrigger = true;
        room.AddComponent<TriggerLog>(logs[s]);
    }
    for (int step = 0; step < 34; ++step) {
        for (int s = 0; s < 2; ++s) {
            Random rng(std::uint64_t(step) + 1);
            // A third of the volumes move in a step, some by less than a volume is filed wider,
            // and the rest stand (their pairs carry over); some leave and come back, some turn
            // into triggers or out of them, one is destroyed, and later so many that the world
            // closes up its list.
            const auto gone = [&](std::size_t i) { return (i == 30 && step > 18) || (i >= 100 && i < 260 && step > 24); };
            for (std::size_t i = 0; i < movers[s].size(); ++i) {
                // Drawn before the skip, so volume i gets the same draw whether or not earlier
                // ones are gone.
                const Vector3 d{rng.Range(-0.4f, 0.4f), 0, rng.Range(-0.4f, 0.4f)};
                if (gone(i)) continue;
                // In the first five steps the volumes all move; later a volume moves in one step
                // out of three, number 10 for example in steps 5, 8 and 11.
                if ((i + std::size_t(step)) % 3 == 0 || step < 5) movers[s][i]->Translate(d);
            }
            if (step == 8 || step == 14)
                for (std::size_t i = 10; i < 20; ++i) movers[s][i]->GetGameObject().SetActive(step == 14);
            if (step == 11 || step == 21)
                for (std::size_t i = 40; i < 50; ++i) {
                    Collider* c = movers[s][i]->GetGameObject().GetComponent<Collider>();
                    // Flipped in step 11 and back in step 21. Writing the field is not enough for
                    // a volume that was already read, so MarkChanged has to follow.
                    c->isTrigger = !c->isTrigger;
                    c->MarkChanged();
                }
            if (step == 18) scenes[s].Destroy(movers[s][30]->GetGameObject());
            if (step == 24)
                for (std::size_t i = 100; i < 260; ++i) scenes[s].Destroy(movers[s][i]->GetGameObject());
            scenes[s].Step(0.02f);
        }
        // The logs are not cleared, so this compares the whole history so far. ASSERT stops at the
        // first step that differs, which the message names.
        ASSERT_EQ(logs[0], logs[1]) << "step " << step;
    }
    EXPECT_GT(logs[0].size(), 1000u);  // the scene really overlaps
}

}  // namespace

namespace {
// Hears trigger calls under its own label, and may change its execution order at run time.
class Listener : public Component {
public:
    Listener(CallLog& log, std::string label) : log_(log), label_(std::move(label)) {}
    void OnTriggerStay(Collider&) override {
        log_.push_back(label_ + ".Stay");
        // Runs after the line is written, so a hook that changes the components affects what comes
        // after this call.
        if (onStay) onStay();
    }
    void Reorder(int order) { SetExecutionOrder(order); }
    std::function<void()> onStay;

private:
    CallLog& log_;
    std::string label_;
};
// Has no trigger calls: never heard, never in the way.
class Bystander : public Component {};
}  // namespace

// The listeners of an object are kept from step to step; adding, removing or reordering a
// component is seen by the next call.
TEST_F(Triggers, ListenerChangesMidGameAreHeardInOrder) {
    struct Row {
        const char* name;
        std::function<void(Scene&, GameObject& zone, GameObject& visitor)> change;
        Lines next;  // the step after the change
    };
    const std::vector<Row> rows = {
        {"nothing changes", [](Scene&, GameObject&, GameObject&) {}, {"Z1.Stay", "V1.Stay"}},
        {"a listener added between steps hears after the first",
         [this](Scene&, GameObject& zone, GameObject&) {
             zone.AddComponent<Bystander>();
             zone.AddComponent<Listener>(log, "Z2");
         },
         {"Z1.Stay", "Z2.Stay", "V1.Stay"}},
        {"a listener added by a call hears in the same dispatch",
         [this](Scene&, GameObject& zone, GameObject&) {
             // The flag lives in the stored lambda, hence mutable: a further stay call would find
             // it set and add nothing. The new listener joins the zone while the zone is being
             // told, and must be reached after Z1 and before the visitor.
             zone.GetComponent<Listener>()->onStay = [this, &zone, added = false]() mutable {
                 if (added) return;
                 added = true;
                 zone.AddComponent<Listener>(log, "Z2");
             };
         },
         {"Z1.Stay", "Z2.Stay", "V1.Stay"}},
        {"a removed listener is not heard",
         [this](Scene& s, GameObject& zone, GameObject&) {
             zone.AddComponent<Listener>(log, "Z2");
             // Z1 was added first, so it is the one GetComponent gives; it goes and Z2 remains.
             s.Destroy(*zone.GetComponent<Listener>());
             s.Step(0);  // destruction happens at the end of a frame
         },
         {"Z2.Stay", "V1.Stay"}},
        {"a side whose listener asks to go earlier hears first",
         [](Scene&, GameObject&, GameObject& visitor) { visitor.GetComponent<Listener>()->Reorder(-5); },
         {"V1.Stay", "Z1.Stay"}},
        {"a listener that no longer wants the stay call is not told",
         [](Scene&, GameObject&, GameObject& visitor) { visitor.GetComponent<Listener>()->SetWantsTriggerStay(false); },
         {"Z1.Stay"}},
        {"neither side wanting it: nothing is told",
         [](Scene&, GameObject& zone, GameObject& visitor) {
             zone.GetComponent<Listener>()->SetWantsTriggerStay(false);
             visitor.GetComponent<Listener>()->SetWantsTriggerStay(false);
         },
         {}},
        {"wanting it again, it is told again",
         [](Scene& s, GameObject& zone, GameObject&) {
             zone.GetComponent<Listener>()->SetWantsTriggerStay(false);
             s.Step(0.02f);
             zone.GetComponent<Listener>()->SetWantsTriggerStay(true);
         },
         {"Z1.Stay", "V1.Stay"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh scene, while the fixture's log is shared between rows and cleared
        // by hand. The fixture's own scene is left empty.
        Scene s;
        auto make = [&](const char* name, const char* label, Vector3 at, bool trigger) -> GameObject& {
            GameObject& o = s.CreateObject(name);
            o.GetTransform().SetPosition(at);
            o.AddComponent<SphereCollider>().isTrigger = trigger;
            o.AddComponent<Listener>(log, label);
            return o;
        };
        GameObject& zone = make("Zone", "Z1", {0, 0, 0}, true);
        GameObject& visitor = make("Visitor", "V1", {0.5f, 0, 0}, false);
        s.Step(0.02f);  // enter
        log.clear();
        s.Step(0.02f);
        // Settles the state before the change, so that a difference in the last step comes from
        // the row.
        EXPECT_EQ(log, (Lines{"Z1.Stay", "V1.Stay"}));
        row.change(s, zone, visitor);
        log.clear();
        s.Step(0.02f);
        EXPECT_EQ(log, row.next);
    }
}

// Volumes that stand still are read once; any change that moves one, or a call after changing
// its fields, is seen where it now is at the next step.
TEST_F(Triggers, AStandingVolumeMovedIsSeenAtItsNewPlaceInTheNextStep) {
    struct Row {
        const char* name;
        std::function<void(GameObject& shelf, Transform& base, Transform& elsewhere)> move;
    };
    // The shelf starts at 2 + 2 = 4, and each row brings it over the origin. The base at -2 gives
    // -2 + 2 = 0, the base turned 180 degrees about y gives 2 - 2 = 0, and the other parent at -2
    // gives 0 again. A box of size 20 stays at 4 but reaches 10 to each side, from -6 to 14.
    const std::vector<Row> rows = {
        {"its own position", [](GameObject& shelf, Transform&, Transform&) { shelf.GetTransform().SetPosition({0, 0, 0}); }},
        {"its parent's position", [](GameObject&, Transform& base, Transform&) { base.SetPosition({-2, 0, 0}); }},
        {"its parent's turn", [](GameObject&, Transform& base, Transform&) { base.SetRotation(Quaternion::Euler(0, 180, 0)); }},
        {"its own scale", [](GameObject& shelf, Transform&, Transform&) { shelf.GetTransform().SetLocalScale({20, 1, 1}); }},
        {"a new parent", [](GameObject& shelf, Transform&, Transform& elsewhere) { shelf.GetTransform().SetParent(&elsewhere, false); }},
        {"its size, then MarkChanged",
         [](GameObject& shelf, Transform&, Transform&) {
             auto* box = shelf.GetComponent<BoxCollider>();
             box->size = {20, 1, 1};
             // A standing volume is not read again by itself, so without this call the new size
             // would go unseen.
             box->MarkChanged();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene s;
        CallLog calls;
        GameObject& zone = s.CreateObject("Zone");
        zone.AddComponent<SphereCollider>().isTrigger = true;
        zone.AddComponent<TriggerLog>(calls);
        // A solid box under a parent, 4 units east of the zone.
        Transform& base = s.CreateObject("Base").GetTransform();
        base.SetPosition({2, 0, 0});
        GameObject& shelf = s.CreateObject("Shelf", &base);
        shelf.GetTransform().SetLocalPosition({2, 0, 0});
        shelf.AddComponent<BoxCollider>();
        Transform& elsewhere = s.CreateObject("Elsewhere").GetTransform();
        elsewhere.SetPosition({-2, 0, 0});
        for (int i = 0; i < 3; ++i) s.Step(0.02f);  // read, then standing
        EXPECT_TRUE(calls.empty());
        row.move(shelf, base, elsewhere);
        s.Step(0.02f);
        EXPECT_EQ(calls, Lines{"Zone.Enter(Shelf)"});
        // And a query sees it there too.
        std::vector<Collider*> found;
        // The last argument leaves triggers out, so Zone itself is not counted and the one hit is
        // the shelf.
        s.Service<PhysicsWorld>().OverlapSphere({0, 0, 0}, 0.1f, LayerMask::Everything(), found, false);
        EXPECT_EQ(found.size(), 1u);
    }
}

namespace {
// Overrides enter and exit but not stay, so a lasting overlap has to pass it by.
struct EnterExitOnly : Component {
    explicit EnterExitOnly(CallLog& log) : log(log) {}
    void OnTriggerEnter(Collider&) override { log.push_back(GetGameObject().Name() + ".E"); }
    void OnTriggerExit(Collider&) override { log.push_back(GetGameObject().Name() + ".X"); }
    CallLog& log;
};
// The reverse case: hears a lasting overlap but takes no part in its start or end.
struct StayOnly : Component {
    explicit StayOnly(CallLog& log) : log(log) {}
    void OnTriggerStay(Collider&) override { log.push_back(GetGameObject().Name() + ".S"); }
    CallLog& log;
};
}  // namespace

// Each step an overlap lasts, only the components that override the stay call are told, in
// component order; an overlap neither side stays for costs no call at all. Entry and exit still
// reach every listener.
TEST(TriggerListeners, StayGoesOnlyToThoseThatListenForIt) {
    enum Kind { kEnterExit, kStay };
    struct Row {
        const char* name;
        std::vector<Kind> zone, visitor;
        Lines enter, stay, exit;
    };
    // In the last row the visitor has a stay listener alone, so enter and exit show Zone's single
    // line. The stay shows Zone twice, skipping the enter and exit component between the two, and
    // then Visitor.
    const std::vector<Row> rows = {
        {"no stay listener", {kEnterExit}, {kEnterExit}, {"Zone.E", "Visitor.E"}, {}, {"Zone.X", "Visitor.X"}},
        {"one side stays", {kEnterExit, kStay}, {kEnterExit}, {"Zone.E", "Visitor.E"}, {"Zone.S"}, {"Zone.X", "Visitor.X"}},
        {"stay listeners in component order",
         {kStay, kEnterExit, kStay},
         {kStay},
         {"Zone.E"},
         {"Zone.S", "Zone.S", "Visitor.S"},
         {"Zone.X"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CallLog log;
        Scene s;
        auto make = [&](const char* name, const std::vector<Kind>& kinds, Vector3 at, bool trigger) -> GameObject& {
            GameObject& o = s.CreateObject(name);
            o.GetTransform().SetPosition(at);
            o.AddComponent<SphereCollider>().isTrigger = trigger;
            for (Kind k : kinds) {
                if (k == kStay)
                    o.AddComponent<StayOnly>(log);
                else
                    o.AddComponent<EnterExitOnly>(log);
            }
            return o;
        };
        GameObject& zone = make("Zone", row.zone, {0, 0, 0}, true);
        GameObject& visitor = make("Visitor", row.visitor, {0.5f, 0, 0}, false);
        const auto stays = [](const std::vector<Kind>& kinds) {
            return std::size_t(std::count(kinds.begin(), kinds.end(), kStay));
        };
        // These counts must be right before the first step has run. TriggerListeners leaves out
        // the sphere collider, which is a component too: in the last row it holds three for Zone,
        // of which StayListeners holds two.
        EXPECT_EQ(zone.StayListeners().size(), stays(row.zone));
        EXPECT_EQ(visitor.StayListeners().size(), stays(row.visitor));
        EXPECT_EQ(zone.TriggerListeners().size(), row.zone.size());
        s.Step(0.02f);
        Lines enter = log;
        log.clear();
        s.Step(0.02f);
        Lines stay = log;
        log.clear();
        // Five units away is out of reach, so the next step gives the exit lines, which are then
        // compared in log itself.
        visitor.GetTransform().SetPosition({5, 0, 0});
        s.Step(0.02f);
        EXPECT_EQ(enter, row.enter);
        EXPECT_EQ(stay, row.stay);
        EXPECT_EQ(log, row.exit);
    }
}
