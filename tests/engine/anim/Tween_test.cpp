/*
 * Exercises tweens through a real scene: a test creates tweens on transforms or on getter and
 * setter pairs, moves time on with explicit Step calls, and then compares values, callback counts
 * and handle state. Tests driven by a table build a fresh scene for each row, so that no clock or
 * running tween carries over; the others share the fixture's scene and box. The last test, outside
 * the fixture, runs two scenes side by side and uses one as the reference for the other.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/anim/Tweens.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "TestScene.h"
#include "support/Recorder.h"

namespace engine {
namespace {

using testing_support::CallLog;
using testing_support::Recorder;

class TweenTest : public ::testing::Test {
protected:
    CallLog log;  // outlives the scene, which reports to it while it closes
    anim_test::TestScene scene;
    // Initialised from the scene, so it has to stay declared after it.
    GameObject* box = &scene.CreateObject("Box");
    // Goes through box, so neither this nor X() may be called once a test has let the box be
    // destroyed.
    Transform& T() { return box->GetTransform(); }
    float X() { return T().Position().x; }
};

// The y angle of a rotation, as the shortest signed difference from `around`.
float YawNear(const Quaternion& q, float around) { return around + Mathf::DeltaAngle(around, q.EulerAngles().y); }

TEST_F(TweenTest, MoveFollowsTheDefaultEaseAndCompletesOnItsEndValue) {
    int completed = 0;
    auto t = Tweens::Move(T(), {10, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
    // Made before the stage of this frame: advances by this frame's time in this frame.
    scene.Step(0.25f);
    // With no SetEase the curve is 1 - (1 - t)^2: at 0.25 that is 1 - 0.5625 = 0.4375, and at 0.5
    // it is 0.75, which gives the 7.5 below.
    EXPECT_NEAR(X(), 10 * 0.4375f, 1e-5f);  // OutQuad(0.25)
    scene.Step(0.25f);
    EXPECT_NEAR(X(), 7.5f, 1e-5f);
    EXPECT_TRUE(t.IsActive());
    // The three steps add up to exactly 1.0 and the end is compared with ==, so the last write has
    // to be the end value itself, not an interpolation that merely comes close.
    scene.Step(0.5f);
    EXPECT_EQ(T().Position(), Vector3(10, 0, 0));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
    // Moved by hand to a place off the path's end, so that one more write from the finished tween
    // would show as x going back to 10.
    T().SetPosition({3, 0, 0});
    scene.Step(0.5f);
    EXPECT_EQ(X(), 3) << "a finished tween no longer writes";
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, FirstAdvanceIsTheFirstStageAfterCreation) {
    // Made in a frame tick: same frame. Made in a late tick (after the stage): next frame.
    struct Case {
        const char* where;
        float afterFirstFrame, afterSecondFrame;
    };
    // Linear over one second covers 2.5 per step of 0.25. The tween made in Update gets both
    // steps, 2.5 and then 5; the one made in LateUpdate misses the first and is one step behind.
    const Case cases[] = {{"Update", 2.5f, 5.0f}, {"LateUpdate", 0.0f, 2.5f}};
    for (const Case& c : cases) {
        CallLog calls;  // outlives the scene
        anim_test::TestScene s;
        GameObject& o = s.CreateObject("Mover");
        auto& r = o.AddComponent<Recorder>(calls);
        // The hook runs every frame; without this flag the second frame would start another move
        // on the same transform.
        bool made = false;
        auto make = [&](Recorder& self) {
            if (made) return;
            made = true;
            Tweens::Move(self.GetTransform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
        };
        // The field is a plain char pointer, so it is wrapped in a string to compare the text and
        // not the addresses.
        if (std::string(c.where) == "Update") r.onUpdate = make; else r.onLateUpdate = make;
        s.Step(0.25f);
        EXPECT_NEAR(o.GetTransform().Position().x, c.afterFirstFrame, 1e-5f) << c.where;
        s.Step(0.25f);
        EXPECT_NEAR(o.GetTransform().Position().x, c.afterSecondFrame, 1e-5f) << c.where;
    }
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenStartsAfterItsDelay) {
    // The two steps of 0.1 use up the delay exactly, so the move starts at x = 6 with no time
    // spent. Half a second later it is halfway from 6 to 10, at 8.
    auto t = Tweens::Move(T(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.2f);
    scene.Step(0.1f);
    EXPECT_EQ(X(), 0);
    T().SetPosition({6, 0, 0});  // moved during the delay: the tween starts from here
    scene.Step(0.1f);
    EXPECT_NEAR(X(), 6, 1e-5f);
    scene.Step(0.5f);
    EXPECT_NEAR(X(), 8, 1e-5f);
    // Elapsed leaves the delay out: the scene has advanced 0.7 s by now, the tween itself 0.5 s.
    EXPECT_NEAR(t.Elapsed(), 0.5f, 1e-5f);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
    T().SetPosition({1, 1, 1});
    // With SetRelative the given vector is added to the start: (1, 1, 1) + (1, 2, 3) = (2, 3, 4).
    // Without it the box would end at (1, 2, 3).
    Tweens::Move(T(), {1, 2, 3}, 0.5f).SetRelative();
    scene.Step(0.5f);
    EXPECT_EQ(T().Position(), Vector3(2, 3, 4));
}

TEST_F(TweenTest, CompletesInTheFrameItsTimeAddsUpToTheDuration) {
    // 5 x 0.02f falls just short of 0.1 in floats; the fifth frame still completes it.
    int completed = 0;
    Tweens::Scale(T(), 2.0f, 0.1f).OnComplete([&] { ++completed; });
    for (int i = 0; i < 4; ++i) scene.Step(0.02f);
    EXPECT_EQ(completed, 0);
    // After 0.08 of 0.1 s the default curve stands at 1 - 0.2^2 = 0.96, a scale of about 1.96, so
    // the strict comparison holds only while the tween is still short of its end.
    EXPECT_LT(T().LocalScale().x, 2.0f);
    scene.Step(0.02f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(T().LocalScale(), Vector3(2, 2, 2));
}

TEST_F(TweenTest, ZeroDurationCompletesAtTheFirstStage) {
    int completed = 0;
    // The exact comparison below would also fail on a NaN, which is what progress worked out as
    // zero time over zero duration would give.
    Tweens::Move(T(), {4, 0, 0}, 0.0f).OnComplete([&] { ++completed; });
    scene.Step(0.016f);
    EXPECT_EQ(X(), 4);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, Loops) {
    struct Case {
        LoopType type;
        float at05, at125, at175, atEnd;
    };
    // The checks fall at 0.5, 1.25, 1.75 and 2.0 s. At 1.25 the second loop is a quarter done:
    // Restart is at 2.5 again, Yoyo is on its way back at 10 - 2.5 = 7.5, and Incremental goes on
    // from the first end at 10 + 2.5 = 12.5.
    const Case cases[] = {
        {LoopType::Restart, 5, 2.5f, 7.5f, 10},
        {LoopType::Yoyo, 5, 7.5f, 2.5f, 0},  // two loops: there and back
        {LoopType::Incremental, 5, 12.5f, 17.5f, 20},
    };
    for (const Case& c : cases) {
        anim_test::TestScene s;
        Transform& t = s.CreateObject("Looper").GetTransform();
        int completed = 0;
        Tweens::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(2, c.type).OnComplete([&] { ++completed; });
        s.Step(0.5f);
        EXPECT_NEAR(t.Position().x, c.at05, 1e-4f) << int(c.type);
        // This step crosses the loop boundary at 1.0 s, so the 0.25 s left over has to count
        // towards the second loop; dropping it would leave the tween at the boundary.
        s.Step(0.75f);
        EXPECT_NEAR(t.Position().x, c.at125, 1e-4f) << int(c.type);
        s.Step(0.5f);
        EXPECT_NEAR(t.Position().x, c.at175, 1e-4f) << int(c.type);
        // One loop has ended by now, yet OnComplete must wait for the last one.
        EXPECT_EQ(completed, 0);
        s.Step(0.25f);
        EXPECT_EQ(t.Position().x, c.atEnd) << int(c.type);
        EXPECT_EQ(completed, 1) << int(c.type);
    }
}

TEST_F(TweenTest, EndlessLoopsKeepRunning) {
    // A loop count of -1 means no end, so this tween never completes by itself.
    auto t = Tweens::Scale(T(), 2.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    for (int i = 0; i < 100; ++i) scene.Step(0.1f);  // 10 s = 20 loops: back at the start
    EXPECT_TRUE(t.IsActive());
    EXPECT_NEAR(T().LocalScale().x, 1.0f, 1e-3f);
    // Half of a 0.5 s loop, going from 1 towards 2, gives 1.5. The tolerance is wider than
    // elsewhere because a hundred additions of 0.1f have gathered rounding error.
    scene.Step(0.25f);
    EXPECT_NEAR(T().LocalScale().x, 1.5f, 1e-3f);
}

TEST_F(TweenTest, RotationModes) {
    struct Case {
        const char* name;
        float startYaw;
        float endYaw;
        RotateMode mode;
        bool relative;
        float yawAtQuarter, yawAtHalf;
    };
    // The last two numbers are the yaw after a quarter and after half of the turn. Fast from 350
    // to 10 takes the short way, +20, so 355 and 360; FastBeyond360 takes the plain difference,
    // -340, so 350 - 85 = 265 and then 180. A relative turn of 270 is not shortened to -90: a
    // quarter of it is 67.5. The AxisAdd modes treat the end as an amount to add even without
    // SetRelative: 30 + 90 / 4 = 52.5.
    const Case cases[] = {
        {"Fast wraps 350 -> 10 to +20", 350, 10, RotateMode::Fast, false, 355, 360},
        {"Fast keeps a turn under 180", 10, 100, RotateMode::Fast, false, 32.5f, 55},
        {"FastBeyond360 goes -340", 350, 10, RotateMode::FastBeyond360, false, 265, 180},
        {"FastBeyond360 turns twice", 0, 720, RotateMode::FastBeyond360, false, 180, 360},
        {"Shortest slerps +20", 350, 10, RotateMode::Shortest, false, 355, 360},
        {"Fast relative takes the turn as given", 0, 270, RotateMode::Fast, true, 67.5f, 135},
        {"WorldAxisAdd adds", 30, 90, RotateMode::WorldAxisAdd, false, 52.5f, 75},
        {"LocalAxisAdd adds", 30, -90, RotateMode::LocalAxisAdd, false, 7.5f, -15},
    };
    for (const Case& c : cases) {
        anim_test::TestScene s;
        Transform& t = s.CreateObject("Turner").GetTransform();
        t.SetEulerAngles({0, c.startYaw, 0});
        auto tween = Tweens::Rotate(t, {0, c.endYaw, 0}, 1.0f, c.mode).SetEase(Ease::Linear).SetRelative(c.relative);
        s.Step(0.25f);
        // A rotation cannot tell 360 from 0 or -15 from 345, so the yaw is first brought into the
        // half turn around the expected value. Whole turns are lost that way; for the 720 row it
        // is this check at 180 that proves the object moves at all.
        EXPECT_NEAR(YawNear(t.Rotation(), c.yawAtQuarter), c.yawAtQuarter, 0.05f) << c.name;
        s.Step(0.25f);
        EXPECT_NEAR(YawNear(t.Rotation(), c.yawAtHalf), c.yawAtHalf, 0.05f) << c.name;
        s.Step(0.5f);
        EXPECT_FALSE(tween.IsActive()) << c.name;
    }
}

TEST_F(TweenTest, LocalAndWorldTweensUnderAParent) {
    GameObject& parent = scene.CreateObject("Parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    T().SetParent(&parent.GetTransform(), false);
    GameObject& other = scene.CreateObject("Other", &parent.GetTransform());
    // The parent stands at 10 with scale 2, so local x = 1 is world x = 10 + 2 * 1 = 12.
    Tweens::LocalMove(T(), {1, 0, 0}, 0.5f);
    // The other way round: the end is a world position, so the local x must come out as (4 - 10) /
    // 2 = -3.
    Tweens::Move(other.GetTransform(), {4, 0, 0}, 0.5f);
    // Runs on the same transform as the world move above; both must reach their ends, so tweens of
    // different properties do not replace each other.
    Tweens::LocalRotate(other.GetTransform(), {0, 90, 0}, 0.5f);
    scene.Step(0.5f);
    EXPECT_EQ(T().LocalPosition(), Vector3(1, 0, 0));
    EXPECT_NEAR(T().Position().x, 12, 1e-5f);
    EXPECT_NEAR(other.GetTransform().Position().x, 4, 1e-5f);
    EXPECT_NEAR(other.GetTransform().LocalPosition().x, -3, 1e-5f);
    EXPECT_NEAR(other.GetTransform().LocalEulerAngles().y, 90, 1e-3f);
}

TEST_F(TweenTest, GenericValueTweens) {
    float f = 0;
    Vector2 anchored{0, 0};
    Color color = Color::White;
    // An owner can be a component or a whole object: the float and color tweens name this
    // component, the Vector2 tween names the box.
    auto& owner = box->AddComponent<Recorder>(log);
    Tweens::To<float>(owner, [&] { return f; }, [&](float v) { f = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::To<Vector2>(*box, [&] { return anchored; }, [&](Vector2 v) { anchored = v; }, {100, -50}, 1.0f).SetEase(Ease::Linear);
    // White to Clear takes alpha down together with the color channels, so halfway both r and a
    // are 0.5.
    Tweens::To<Color>(owner, [&] { return color; }, [&](Color c) { color = c; }, Color::Clear, 1.0f).SetEase(Ease::Linear);
    scene.Step(0.5f);
    EXPECT_NEAR(f, 0.5f, 1e-6f);
    EXPECT_NEAR(anchored.x, 50, 1e-4f);
    EXPECT_NEAR(anchored.y, -25, 1e-4f);
    EXPECT_NEAR(color.r, 0.5f, 1e-6f);
    EXPECT_NEAR(color.a, 0.5f, 1e-6f);
    scene.Step(0.5f);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(color, Color::Clear);
}

TEST_F(TweenTest, ValueTweenDiesSilentlyWithItsOwner) {
    float f = 0;
    int sets = 0, completed = 0;
    GameObject& label = scene.CreateObject("Label");
    // The setter counts its calls, so a late write shows up even if it were to store the same
    // value again.
    auto t = Tweens::To<float>(label, [&] { return f; }, [&](float v) { f = v; ++sets; }, 1.0f, 1.0f).OnComplete([&] { ++completed; });
    scene.Step(0.25f);
    EXPECT_EQ(sets, 1);
    scene.Destroy(label);
    scene.Step(0.25f);  // the owner goes at the end of this frame, after the stage
    scene.Step(1.0f);
    // One write came from the first step and one from the frame of the Destroy, whose stage still
    // runs while the owner exists. The long last step would have finished the tween, so the zero
    // below shows that it was dropped and not completed.
    EXPECT_EQ(sets, 2);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillFreezesKillCompleteJumpsToTheEnd) {
    struct Case {
        const char* name;
        int how;  // 0 Kill(), 1 Kill(true), 2 Complete()
        float x;
        int completed;
    };
    // All three act at the halfway point, x = 5: a plain Kill stays there without a callback,
    // while the other two write the end value and call OnComplete once.
    const Case cases[] = {{"Kill", 0, 5, 0}, {"Kill(true)", 1, 10, 1}, {"Complete", 2, 10, 1}};
    for (const Case& c : cases) {
        anim_test::TestScene s;
        Transform& t = s.CreateObject("Mover").GetTransform();
        int completed = 0;
        auto tween = Tweens::Move(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
        s.Step(0.5f);
        if (c.how == 0) tween.Kill();
        if (c.how == 1) tween.Kill(true);
        if (c.how == 2) tween.Complete();
        EXPECT_EQ(t.Position().x, c.x) << c.name;
        EXPECT_EQ(completed, c.completed) << c.name;
        EXPECT_FALSE(tween.IsActive()) << c.name;
        // Long enough to finish the move had it survived, so the repeated checks catch both a late
        // write and a second callback.
        s.Step(1.0f);
        tween.Kill(true);  // a dead handle is harmless
        EXPECT_EQ(t.Position().x, c.x) << c.name;
        EXPECT_EQ(completed, c.completed) << c.name;
    }
}

// An object-wide kill finds the tweens naming the object as owner or link, through relinks and
// deaths, and finds nothing once they are gone.
TEST_F(TweenTest, KillByObjectFindsItsOwnAndLinkedTweensOnly) {
    GameObject& other = scene.CreateObject("Other");
    GameObject& third = scene.CreateObject("Third");
    float a = 0, b = 0, c = 0, d = 0;
    auto owned = Tweens::To<float>(*box, [&] { return a; }, [&](float v) { a = v; }, 1.0f, 1.0f);
    auto linked = Tweens::To<float>(other, [&] { return b; }, [&](float v) { b = v; }, 1.0f, 1.0f).SetLink(*box);
    // The second SetLink replaces the first, so this tween belongs to other and third and no
    // longer to the box.
    auto relinked = Tweens::To<float>(other, [&] { return c; }, [&](float v) { c = v; }, 1.0f, 1.0f).SetLink(*box).SetLink(third);
    auto elsewhere = Tweens::To<float>(other, [&] { return d; }, [&](float v) { d = v; }, 1.0f, 0.1f);
    scene.Step(0.05f);
    struct Case {
        GameObject* target;
        int killed;
    };
    // The rows run in this order on the same four tweens, and each kill changes what is left. The
    // box takes owned and linked, third takes relinked, and other, although it owns three of the
    // tweens, finds only elsewhere. The zero rows show that a tween is not counted twice.
    const Case cases[] = {{box, 2}, {box, 0}, {&third, 1}, {&third, 0}, {&other, 1}};
    for (const Case& k : cases) EXPECT_EQ(Tweens::Kill(*k.target), k.killed) << k.target->Name();
    EXPECT_FALSE(owned.IsActive());
    EXPECT_FALSE(linked.IsActive());
    EXPECT_FALSE(relinked.IsActive());
    EXPECT_FALSE(elsewhere.IsActive());
    // A tween that ran out is no longer the object's either.
    auto brief = Tweens::To<float>(*box, [&] { return a; }, [&](float v) { a = v; }, 2.0f, 0.1f);
    // Well past the 0.1 s duration, so the tween has ended by itself before the kill below looks
    // for it.
    scene.Step(0.5f);
    EXPECT_FALSE(brief.IsActive());
    EXPECT_EQ(Tweens::Kill(*box), 0);
}

// Completed by object: callbacks run in creation order, and a tween a callback starts on the
// object is completed too.
TEST_F(TweenTest, KillByObjectCompletesInCreationOrderAndCatchesTweensStartedOnTheWay) {
    std::vector<int> order;
    float v[4] = {};
    // The id is captured by value because the lambdas outlive this call; v and order are locals of
    // the test and are captured by reference.
    auto make = [&](int id, float duration) {
        return Tweens::To<float>(*box, [&v, id] { return v[id]; }, [&v, id](float x) { v[id] = x; }, 1.0f, duration)
            .OnComplete([&order, id] { order.push_back(id); });
    };
    // The durations 3, 1, 2 differ from the creation order on purpose: finishing by remaining time
    // would give 1, 2, 0.
    make(0, 3.0f);
    // This OnComplete replaces the one set inside make; if both were kept, 1 would appear twice in
    // the expected order.
    make(1, 1.0f).OnComplete([&] {
        order.push_back(1);
        make(3, 5.0f);
    });
    make(2, 2.0f);
    // The count includes tween 3, which did not exist when the call began.
    EXPECT_EQ(Tweens::Kill(*box, true), 4);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(v[3], 1.0f);
}

TEST_F(TweenTest, KillCompleteBeforeTheFirstStageStillReachesTheEnd) {
    T().SetPosition({1, 0, 0});
    // No Step has run, so the start value has not been read yet; completing must read it first, or
    // the relative end could not come out as 1 + 2 = 3.
    Tweens::Move(T(), {2, 0, 0}, 1.0f).SetRelative().Complete();
    EXPECT_EQ(X(), 3);
}

TEST_F(TweenTest, AnOldHandleNeverReachesTheTweenThatReusedItsSlot) {
    auto first = Tweens::Move(T(), {10, 0, 0}, 1.0f);
    first.Kill();
    scene.Step(0.1f);  // the slot is free again
    auto second = Tweens::Scale(T(), 3.0f, 1.0f);
    first.Kill();
    // Setters on a dead handle must do nothing. If they reached the second tween, its delay of 5 s
    // would keep it from finishing in the single one-second step below.
    first.SetDelay(5).SetLoops(3);
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    EXPECT_FALSE(first == second);
    // A handle that never referred to a tween takes the same calls as a dead one.
    TweenHandle none;
    none.Kill(true);
    EXPECT_FALSE(none.IsActive());
    scene.Step(1.0f);
    EXPECT_EQ(T().LocalScale(), Vector3(3, 3, 3));
}

TEST_F(TweenTest, HandleOutlivesItsScene) {
    TweenHandle t;
    {
        anim_test::TestScene s;
        t = Tweens::Move(s.CreateObject("A").GetTransform(), {1, 0, 0}, 1.0f);
        EXPECT_TRUE(t.IsActive());
    }
    // The scene and its transform are gone, so the handle has to know this without reaching into
    // them; the completing Kill below must likewise neither write nor crash.
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);
}

TEST_F(TweenTest, DestroyedTargetDiesSilently) {
    int completed = 0;
    auto t = Tweens::Move(T(), {10, 0, 0}, 1.0f).OnComplete([&] { ++completed; });
    GameObject& watcher = scene.CreateObject("Watcher");
    // The watcher itself is never destroyed, so only the link to the box can end this tween.
    auto linked = Tweens::Scale(watcher.GetTransform(), 2.0f, 1.0f).SetLink(*box).OnComplete([&] { ++completed; });
    scene.Step(0.5f);
    scene.Destroy(*box);
    scene.Step(0.1f);  // gone at the end of this frame
    scene.Step(1.0f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(linked.IsActive()) << "a linked owner ends it too";
    EXPECT_EQ(completed, 0);
    // The scale stops after 0.6 s at about 1 + (1 - 0.4^2) = 1.84; had the tween gone on, the last
    // step would have brought it to 2.
    EXPECT_LT(watcher.GetTransform().LocalScale().x, 2.0f);
}

TEST_F(TweenTest, KillByTarget) {
    GameObject& other = scene.CreateObject("Other");
    auto a = Tweens::Move(T(), {1, 0, 0}, 1.0f);
    auto b = Tweens::Scale(T(), 2.0f, 1.0f);
    auto c = Tweens::Move(other.GetTransform(), {1, 0, 0}, 1.0f);
    // Tweens made on a transform count as its object's without any SetLink, so both the move and
    // the scale are found, while the move on other is left running.
    EXPECT_EQ(Tweens::Kill(*box, true), 2);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_TRUE(c.IsActive());
    EXPECT_EQ(T().LocalScale(), Vector3(2, 2, 2));
}

TEST_F(TweenTest, TimeScaleAndUnscaledTime) {
    GameObject& other = scene.CreateObject("Other");
    scene.GetTime().SetTimeScale(0);
    Tweens::Move(T(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
    // SetUpdate(true) puts the tween on unscaled time, so it covers 5 of its 10 units while the
    // scene's clock stands still.
    Tweens::Move(other.GetTransform(), {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    scene.Step(0.5f);
    EXPECT_EQ(X(), 0);
    EXPECT_NEAR(other.GetTransform().Position().x, 5, 1e-5f);
}

TEST_F(TweenTest, ACompletionCallbackCanChainTheNextTween) {
    // The tween started from OnComplete begins in the next frame, from where the first ended.
    Tweens::Move(T(), {10, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([this] {
        Tweens::Move(T(), {0, 0, 0}, 0.5f).SetEase(Ease::Linear);
    });
    scene.Step(0.5f);
    // Exactly 10: had the chained tween already advanced within the stage that started it, x would
    // have begun to fall.
    EXPECT_EQ(X(), 10);
    scene.Step(0.25f);
    EXPECT_NEAR(X(), 5, 1e-5f);
    scene.Step(0.25f);
    EXPECT_EQ(X(), 0);
    // Both the finished tween and the one it chained must have left the manager.
    EXPECT_EQ(TweenManager::Of(scene).RunningCount(), 0u);
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndOthersGoOn) {
    LogCapture capture;
    GameObject& other = scene.CreateObject("Other");
    // The callback throws inside Step, so an exception that escaped would fail the test there,
    // before any of the checks.
    Tweens::Move(T(), {1, 0, 0}, 0.1f).OnComplete([] { throw InvalidOperationError("boom"); });
    Tweens::Move(other.GetTransform(), {1, 0, 0}, 0.1f);
    scene.Step(0.1f);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
    EXPECT_EQ(other.GetTransform().Position().x, 1);
}

TEST_F(TweenTest, BadDurationIsAnArgumentError) {
    try {
        Tweens::Move(T(), {1, 0, 0}, -1.0f);
        // Reached only if no exception was thrown. A negative duration is refused, unlike zero,
        // which completes at the first stage.
        FAIL();
    } catch (const ArgumentError& e) {
        EXPECT_EQ(e.ArgumentName(), "duration");
    }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A standing shopper asks every frame for the same turn: the new tween takes over the running
// one, so one turn runs, exactly the first one, landing on the end rotation when it would have.
TEST(TweenTakeOver, TheSameTurnAskedEveryFrameIsOneTurn) {
    const Vector3 end{0, 90, 0};
    constexpr float kDt = 1.0f / 60.0f, kDuration = 0.2f;  // 12 frames
    struct Row {
        const char* name;
        std::function<TweenHandle(Transform&, int frame)> make;
        bool takesOver;
    };
    // A takeover needs the same target, property, end and duration, and no callback on the new
    // tween. The three false rows each break one of these: the end, the callback or the duration.
    const std::vector<Row> rows = {
        {"same end, target and property",
         [&](Transform& t, int) { return Tweens::Rotate(t, end, kDuration, RotateMode::Shortest); }, true},
        {"Euler mode too", [&](Transform& t, int) { return Tweens::Rotate(t, end, kDuration, RotateMode::Fast); }, true},
        {"another end each frame",
         [&](Transform& t, int frame) { return Tweens::Rotate(t, end + Vector3{0, float(frame), 0}, kDuration, RotateMode::Shortest); },
         false},
        {"with an OnComplete",
         [&](Transform& t, int) { return Tweens::Rotate(t, end, kDuration, RotateMode::Shortest).OnComplete([] {}); }, false},
        {"another duration each frame",
         [&](Transform& t, int frame) { return Tweens::Rotate(t, end, kDuration + 0.01f * float(frame), RotateMode::Shortest); },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        anim_test::TestScene scene;
        Transform& t = scene.CreateObject("Shopper").GetTransform();
        // From -60 to 90 is a turn of 150 degrees, under half a circle, so the Shortest and Fast
        // rows go the same way.
        t.SetRotation(Quaternion::Euler(0, -60, 0));
        TweenManager& tweens = TweenManager::Of(scene);
        // The first turn on its own, for reference.
        anim_test::TestScene alone;
        Transform& a = alone.CreateObject("Alone").GetTransform();
        a.SetRotation(Quaternion::Euler(0, -60, 0));
        // Asked for only once, so this scene shows how the first turn goes when nothing
        // interferes.
        row.make(a, 0);

        TweenHandle previous;
        int landedAt = -1;
        for (int frame = 0; frame < 20; ++frame) {
            // Asked before the step, so the stage of each frame already sees both the running turn
            // and the new request.
            const TweenHandle h = row.make(t, frame);
            scene.Step(kDt);
            alone.Step(kDt);
            const bool landed = Quaternion::Angle(t.Rotation(), Quaternion::Euler(end)) < 1e-3f;
            if (landedAt < 0 && landed) landedAt = frame;
            if (row.takesOver) {
                EXPECT_EQ(tweens.RunningCount(), 1u) << "frame " << frame;
                if (frame > 0) {
                    // The turn goes on under the new handle, so the handle of the frame before
                    // must be dead; frame 0 has none before it.
                    EXPECT_FALSE(previous.IsActive()) << "frame " << frame;
                }
                // Up to here the rotation must equal the reference exactly, which fails if a
                // takeover restarts the time or reads a new start. From frame 11 on the turn is
                // over and only closeness to the end is asked.
                if (frame < 11) {
                    EXPECT_EQ(t.Rotation(), a.Rotation()) << "frame " << frame;
                } else {
                    EXPECT_TRUE(landed) << "frame " << frame;
                }
            }
            previous = h;
        }
        // Frames count from 0, so landing in the twelfth gives 11. Without a takeover one tween is
        // added per frame and each lasts 12 frames or more, so at least 11 still overlap after
        // frame 19; more than 2 is a loose bound.
        if (row.takesOver)
            EXPECT_EQ(landedAt, 11);  // after 12 frames of 1/60 s, as the first turn alone
        else
            EXPECT_GT(tweens.RunningCount(), 2u);  // each new tween runs on its own
    }
}

}  // namespace
}  // namespace engine
