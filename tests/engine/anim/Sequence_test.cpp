/*
 * Checks sequences of tweens by playing them in a test scene and comparing the box's position and
 * scale with values worked out by hand. The fixture's tweens are linear, so the expected value at
 * a time is a plain proportion of the way between start and end. Steps are placed by Append, Join
 * and Insert before the first frame; once a sequence has played, adding to it is refused. The rest
 * covers loops, killing, nesting and the loss of a target.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Tweens.h"
#include "engine/core/Errors.h"
#include "engine/core/Scene.h"
#include "TestScene.h"

namespace engine {
namespace {

class SequenceTest : public ::testing::Test {
protected:
    anim_test::TestScene scene;
    GameObject* box = &scene.CreateObject("Box");
    Transform& T() { return box->GetTransform(); }
    float X() { return T().LocalPosition().x; }
    TweenHandle MoveX(float to, float duration) { return Tweens::LocalMove(T(), {to, 0, 0}, duration).SetEase(Ease::Linear); }
    TweenHandle ScaleTo(float to, float duration) { return Tweens::Scale(T(), to, duration).SetEase(Ease::Linear); }
    // Steps until `time` seconds have been played in total, in 0.05 s frames.
    void PlayUntil(float time) {
        // The half frame of slack absorbs rounding in the summed 0.05 steps. For 0.05 it plays one
        // frame: 0.025 < 0.05 holds, then 0.075 < 0.05 does not.
        while (played_ + 0.025f < time) {
            scene.Step(0.05f);
            played_ += 0.05f;
        }
    }

private:
    float played_ = 0;
};

TEST_F(SequenceTest, AppendAndIntervalsPlaceStepsOneAfterAnother) {
    int completed = 0;
    auto s = Tweens::CreateSequence(*box);
    s.Append(MoveX(10, 1)).AppendInterval(0.5f).Append(MoveX(0, 1)).OnComplete([&] { ++completed; });
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    // The second move runs from 1.5 to 2.5 s, so at 2.0 it is halfway from 10 to 0. That only
    // works if a step reads its start value when it begins: x was still 0 when the tween was
    // created.
    const struct {
        float time, x;
    } checks[] = {{0.5f, 5}, {1.0f, 10}, {1.25f, 10}, {2.0f, 5}, {2.45f, 0.5f}};
    for (const auto& c : checks) {
        PlayUntil(c.time);
        EXPECT_NEAR(X(), c.x, 1e-3f) << "at " << c.time;
    }
    EXPECT_EQ(completed, 0);
    PlayUntil(2.5f);
    EXPECT_EQ(X(), 0);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, InsertedStepsOverlapByTime) {
    // The pick-up timeline: swell in d/2, turn upright over d, shrink back from d to 1.5 d.
    const float d = 0.2f;
    T().SetEulerAngles({0, 90, 0});
    auto s = Tweens::CreateSequence(*box);
    // With d = 0.2 the swell takes 0 to 0.1 s, the turn 0 to 0.2 and the shrink 0.2 to 0.3.
    // Between 0.1 and 0.2 no step drives the scale, so it must hold at 2.
    s.Insert(0, ScaleTo(2, d / 2)).Insert(0, Tweens::Rotate(T(), {0, 0, 0}, d, RotateMode::Shortest)).Insert(d, ScaleTo(1, d / 2));
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f * d);
    const struct {
        float time, scale;
    } checks[] = {{0.05f, 1.5f}, {0.1f, 2}, {0.15f, 2}, {0.2f, 2}, {0.25f, 1.5f}};
    for (const auto& c : checks) {
        PlayUntil(c.time);
        EXPECT_NEAR(T().LocalScale().x, c.scale, 1e-3f) << "at " << c.time;
    }
    EXPECT_NEAR(Quaternion::Angle(T().Rotation(), Quaternion::Identity), 0, 0.01f);
    PlayUntil(0.3f);
    EXPECT_EQ(T().LocalScale(), Vector3(1, 1, 1));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, JoinAndPrependInterval) {
    auto s = Tweens::CreateSequence(*box);
    // Join starts together with the step appended before it, and PrependInterval shifts both by
    // 0.5 s. At 1.0 s each is therefore halfway: x is 5 and the scale, going from 1 to 3, is 2.
    s.Append(MoveX(10, 1)).Join(ScaleTo(3, 1)).PrependInterval(0.5f);
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    PlayUntil(0.5f);
    EXPECT_EQ(X(), 0);
    PlayUntil(1.0f);
    EXPECT_NEAR(X(), 5, 1e-3f);
    EXPECT_NEAR(T().LocalScale().x, 2, 1e-3f);
}

TEST_F(SequenceTest, CallbacksFireOnceWhenReached) {
    std::vector<std::string> calls;
    auto s = Tweens::CreateSequence(scene);
    // The inserted callback lies inside the move and does not lengthen the sequence, so "end" is
    // still placed at 1 s, after "0.3" and before "complete".
    s.AppendCallback([&] { calls.push_back("start"); })
        .Append(MoveX(1, 1))
        .InsertCallback(0.3f, [&] { calls.push_back("0.3"); })
        .AppendCallback([&] { calls.push_back("end"); })
        .OnComplete([&] { calls.push_back("complete"); });
    PlayUntil(0.05f);
    EXPECT_EQ(calls, std::vector<std::string>{"start"});
    PlayUntil(0.25f);
    EXPECT_EQ(calls.size(), 1u);
    PlayUntil(0.3f);
    EXPECT_EQ(calls.size(), 2u);
    PlayUntil(2.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "0.3", "end", "complete"}));
}

TEST_F(SequenceTest, Loops) {
    struct Case {
        LoopType type;
        float at125, at175, atEnd;
    };
    // At 1.25 s the second loop is a quarter through: Restart gives 2.5 again, while Yoyo plays
    // backwards from 10 and gives 7.5.
    const Case cases[] = {{LoopType::Restart, 2.5f, 7.5f, 10}, {LoopType::Yoyo, 7.5f, 2.5f, 0}};
    for (const Case& c : cases) {
        anim_test::TestScene sc;
        Transform& t = sc.CreateObject("Looper").GetTransform();
        int hits = 0, completed = 0;
        auto s = Tweens::CreateSequence(sc);
        s.Append(Tweens::LocalMove(t, {10, 0, 0}, 1).SetEase(Ease::Linear)).InsertCallback(0.5f, [&] { ++hits; });
        s.SetLoops(2, c.type).OnComplete([&] { ++completed; });
        // This one step crosses the end of the first loop, so the callback at 0.5 s has to fire
        // for a time that was jumped over. The second hit comes at 1.5 s, where Yoyo passes it in
        // reverse.
        sc.Step(1.25f);
        EXPECT_NEAR(t.LocalPosition().x, c.at125, 1e-3f) << int(c.type);
        sc.Step(0.5f);
        EXPECT_NEAR(t.LocalPosition().x, c.at175, 1e-3f) << int(c.type);
        sc.Step(0.25f);
        EXPECT_EQ(t.LocalPosition().x, c.atEnd) << int(c.type);
        EXPECT_EQ(hits, 2) << "the callback fires in each loop";
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(SequenceTest, EndlessPulseStopsWhereItStandsWhenKilled) {
    auto s = Tweens::CreateSequence(*box);
    s.Append(ScaleTo(2, 0.5f)).Append(ScaleTo(1, 0.5f)).SetLoops(-1);
    PlayUntil(3.25f);  // three loops and a half of the swell
    EXPECT_TRUE(s.IsActive());
    EXPECT_NEAR(T().LocalScale().x, 1.5f, 1e-3f);
    s.Kill();
    PlayUntil(4.0f);
    EXPECT_NEAR(T().LocalScale().x, 1.5f, 1e-3f);
    EXPECT_EQ(TweenManager::Of(scene).RunningCount(), 0u);
}

TEST_F(SequenceTest, KillWithCompleteRunsToTheEnd) {
    int completed = 0;
    auto s = Tweens::CreateSequence(*box);
    s.Append(MoveX(10, 1)).Append(ScaleTo(2, 1)).OnComplete([&] { ++completed; });
    PlayUntil(0.5f);
    // The scale step has not begun at 0.5 s, yet it must be applied too, and completion reported,
    // without another frame.
    s.Kill(true);
    EXPECT_EQ(X(), 10);
    EXPECT_EQ(T().LocalScale(), Vector3(2, 2, 2));
    EXPECT_EQ(completed, 1);
}

TEST_F(SequenceTest, DestroyedTargetEndsTheWholeSequenceSilently) {
    GameObject& other = scene.CreateObject("Other");
    int calls = 0;
    auto s = Tweens::CreateSequence(scene);
    // The sequence belongs to the scene and its first step moves another object; the box is needed
    // only from 1 s on. Destroying it at 0.5 s still stops the first move short of 5, and neither
    // callback runs.
    s.Append(Tweens::Move(other.GetTransform(), {5, 0, 0}, 1)).Append(MoveX(3, 1)).AppendCallback([&] { ++calls; }).OnComplete([&] {
        ++calls;
    });
    PlayUntil(0.5f);
    scene.Destroy(*box);
    PlayUntil(3.0f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(calls, 0);
    EXPECT_LT(other.GetTransform().Position().x, 5.0f) << "the rest of the sequence stops with it";
}

TEST_F(SequenceTest, NestedTweensBelongToTheSequence) {
    auto inner = MoveX(10, 1);
    auto s = Tweens::CreateSequence(*box);
    s.Append(inner);
    inner.Kill();  // controlled by the sequence: ignored
    EXPECT_TRUE(inner.IsActive());
    PlayUntil(0.5f);
    EXPECT_NEAR(X(), 5, 1e-3f);
    // The nested tween is not counted beside its sequence.
    EXPECT_EQ(TweenManager::Of(scene).RunningCount(), 1u);
}

TEST_F(SequenceTest, SequenceInsideASequence) {
    auto inner = Tweens::CreateSequence(scene);
    inner.Append(MoveX(10, 1)).Append(MoveX(0, 1));
    auto outer = Tweens::CreateSequence(scene);
    // The inner sequence counts as one step of 2 s, from 0.5 to 2.5, and Join lines the scaling up
    // with its start. At 2.0 s the scaling is at 1.5 / 2, so the scale is 1.75.
    outer.AppendInterval(0.5f).Append(inner).Join(ScaleTo(2, 2));
    PlayUntil(1.0f);
    EXPECT_NEAR(X(), 5, 1e-3f);
    PlayUntil(2.0f);
    EXPECT_NEAR(X(), 5, 1e-3f);
    EXPECT_NEAR(T().LocalScale().x, 1.75f, 1e-3f);
    PlayUntil(2.5f);
    EXPECT_EQ(X(), 0);
    EXPECT_FALSE(outer.IsActive());
}

TEST_F(SequenceTest, MisuseIsRefused) {
    auto s = Tweens::CreateSequence(*box);
    auto t = MoveX(1, 1);
    s.Append(t);
    // Takes a call that must throw ArgumentError and compares the argument it names, so an error
    // raised for another reason does not pass.
    auto expectArgument = [](auto&& call, const char* name) {
        try {
            call();
            ADD_FAILURE() << "no error for " << name;
        } catch (const ArgumentError& e) {
            EXPECT_EQ(e.ArgumentName(), name);
        }
    };
    expectArgument([&] { s.Append(t); }, "tween");                                     // already inside
    expectArgument([&] { s.Append(MoveX(1, 1).SetLoops(-1)); }, "tween");              // no end
    expectArgument([&] { s.Append(s); }, "tween");                                      // itself
    expectArgument([&] { s.AppendInterval(-1); }, "seconds");
    expectArgument([&] { s.Insert(-1, MoveX(1, 1)); }, "atTime");
    scene.Step(0.1f);
    EXPECT_THROW(s.Append(MoveX(2, 1)), InvalidOperationError);  // playing already
    Sequence none;
    none.Append(MoveX(1, 1)).AppendInterval(1).Kill(true);  // a null sequence ignores everything
}

}  // namespace
}  // namespace engine
