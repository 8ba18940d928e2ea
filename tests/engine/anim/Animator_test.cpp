/*
 * Drives an Animator built on a small two-layer controller and checks which state it is in, how
 * far its clip has run and what it reports. The fixture tests set parameters or call Play, then
 * either move time with scene.Step, which reaches the animator through the scene's frame, or call
 * Update, where 0 evaluates at once with no time passing. A transition taken in a step leaves the
 * new state at time 0, so expected times count from the step after the entry. The later tests do
 * without the fixture: they give bad definitions to the builder and parse controllers from JSON,
 * including documents that must fail with a message saying where.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "TestScene.h"

namespace engine {
namespace {

using C = AnimatorCondition;

// Idle and Rest come first in their layers and no default is named, so the tests expect to start
// there. "Move" exists in both layers on purpose: it lets the Play test tell a search through the
// layers from a request for one layer. Closing is the one state that does not loop, which the
// clip-end test relies on.
std::shared_ptr<const AnimatorController> BoxController() {
    return AnimatorControllerBuilder()
        .AddBool("IsMove")
        .AddTrigger("Close")
        .AddFloat("Speed")
        .AddInt("Count")
        .AddLayer("Base")
        .AddState("Idle", 1.0f)
        .AddState("Move", 0.8f)
        .AddState("Closing", 0.5f, false)
        .AddState("Fast", 1.0f)
        .AddState("Many", 1.0f)
        .AddTransition("Idle", "Move", {C::If("IsMove")})
        .AddTransition("Move", "Idle", {C::IfNot("IsMove")})
        .AddTransition("Idle", "Fast", {C::Greater("Speed", 2.5f)})
        .AddTransition("Fast", "Idle", {C::Less("Speed", 1.0f)})
        .AddTransition("Idle", "Many", {C::Equals("Count", 3)})
        .AddAnyStateTransition("Closing", {C::If("Close")})
        .AddLayer("Upper")
        .AddState("Rest", 1.0f)
        .AddState("Wave", 0.5f)
        .AddState("Move", 0.5f)
        .Build();
}

// The members are initialised in declaration order, and each needs the one before: the object is
// created in the scene and the animator is added to the object. Reordering them would use a member
// before it exists.
class AnimatorTest : public ::testing::Test {
protected:
    anim_test::TestScene scene;
    GameObject* object = &scene.CreateObject("Unit");
    Animator& animator = object->AddComponent<Animator>(BoxController());
    int State(int layer = 0) { return animator.GetCurrentStateInfo(layer).nameHash; }
    static int H(const char* name) { return Animator::StringToHash(name); }
};

TEST_F(AnimatorTest, StartsInTheDefaultStatesWithDefaultParameters) {
    EXPECT_EQ(State(0), H("Idle"));
    EXPECT_EQ(State(1), H("Rest"));
    EXPECT_FALSE(animator.GetBool("IsMove"));
    EXPECT_EQ(animator.LayerCount(), 2);
    EXPECT_EQ(H("Idle"), H("Idle"));
    EXPECT_NE(H("Idle"), H("Move"));
}

TEST_F(AnimatorTest, BoolTransitionsAreTakenInTheAnimatorsStage) {
    animator.SetBool("IsMove", true);
    EXPECT_EQ(State(), H("Idle")) << "a request, taken by the next evaluation";
    // The step that takes the transition does not also advance the new state, hence the time of
    // exactly 0 below.
    scene.Step(0.1f);
    EXPECT_EQ(State(), H("Move"));
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0) << "the new state starts at 0";
    // Move lasts 0.8 s, so 0.4 s brings the normalized time to 0.4 / 0.8 = 0.5.
    scene.Step(0.4f);
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0.5f);
    animator.SetBool(H("IsMove"), false);
    scene.Step(0.1f);
    EXPECT_EQ(State(), H("Idle"));
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionItFires) {
    animator.SetTrigger("Close");
    EXPECT_TRUE(animator.IsTriggerSet(H("Close")));
    scene.Step(0.1f);
    EXPECT_EQ(State(), H("Closing"));
    EXPECT_FALSE(animator.IsTriggerSet(H("Close")));
    // The any-state transition could fire from Closing itself if the trigger were still set, which
    // would put the time back to 0. Instead the clip runs on: 0.1 / 0.5 = 0.2.
    scene.Step(0.1f);
    EXPECT_EQ(State(), H("Closing"));
    EXPECT_NEAR(animator.GetCurrentStateInfo(0).normalizedTime, 0.2f, 1e-6f) << "not re-entered";
    animator.SetTrigger("Close");
    animator.ResetTrigger("Close");
    EXPECT_FALSE(animator.IsTriggerSet(H("Close")));
}

TEST_F(AnimatorTest, NumberConditions) {
    struct Case {
        const char* name;
        float speed;
        int count;
        const char* expected;
    };
    // 2.5 is exactly the threshold of the Idle to Fast transition, so the second row pins down
    // that Greater is strict.
    const Case cases[] = {
        {"float greater", 3.0f, 0, "Fast"},
        {"float not greater", 2.5f, 0, "Idle"},
        {"int equals", 0, 3, "Many"},
        {"int not equal", 0, 2, "Idle"},
    };
    // The rows share one animator, so each goes back to Idle and sets both parameters; otherwise
    // the 3.0 of the first row would still lead to Fast in the next one.
    for (const Case& c : cases) {
        animator.Play("Idle");
        animator.SetFloat("Speed", c.speed);
        animator.SetInteger("Count", c.count);
        animator.Update(0);
        EXPECT_EQ(State(), H(c.expected)) << c.name;
    }
    // Less is tested from Fast because that transition leaves Fast. Count still holds 2 from the
    // last row, which the final check reads back.
    animator.Play("Fast");
    animator.SetFloat("Speed", 0.5f);
    animator.Update(0);
    EXPECT_EQ(State(), H("Idle")) << "float less";
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 0.5f);
    EXPECT_EQ(animator.GetInteger("Count"), 2);
}

TEST_F(AnimatorTest, UpdateZeroEvaluatesAtOnceWithoutAdvancing) {
    animator.SetBool("IsMove", true);
    // Called directly, with no scene step, so the request is taken before the next frame.
    animator.Update(0);
    EXPECT_EQ(State(), H("Move"));
    EXPECT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0);
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceOnTheNamedOrFirstMatchingLayer) {
    // With no layer given, the search stops at the first layer that has the state. Both have Move,
    // so layer 0 switches and layer 1 stays in Rest.
    animator.Play(H("Move"));
    EXPECT_EQ(State(0), H("Move"));
    EXPECT_EQ(State(1), H("Rest"));
    // Naming the layer reaches the second Move, and the third argument is the normalized time to
    // start from, not seconds.
    animator.Play(H("Move"), 1, 0.5f);
    EXPECT_EQ(State(1), H("Move"));
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(1).normalizedTime, 0.5f);
    animator.Play("Wave");  // only the second layer has it
    EXPECT_EQ(State(1), H("Wave"));
    EXPECT_EQ(animator.GetCurrentStateInfo(1).length, 0.5f);
    EXPECT_TRUE(animator.GetCurrentStateInfo(1).IsName("Wave"));

    // Two different misses: no layer has Nowhere, and Wave exists only in layer 1, so asking for
    // it in layer 0 must not fall back to the other layer. Each warns once and leaves the current
    // state alone.
    LogCapture capture;
    animator.Play("Nowhere");
    animator.Play("Wave", 0);
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2u);
    EXPECT_EQ(State(0), H("Move"));
}

TEST_F(AnimatorTest, HasState) {
    EXPECT_TRUE(animator.HasState(0, H("Closing")));
    EXPECT_FALSE(animator.HasState(1, H("Closing")));
    EXPECT_TRUE(animator.HasState(1, H("Move")));
    // The valid layers are 0 and 1. An index outside them just answers false here, while
    // GetCurrentStateInfo throws for one.
    EXPECT_FALSE(animator.HasState(2, H("Move"))) << "a missing layer is no error";
    EXPECT_FALSE(animator.HasState(-1, H("Move")));
}

TEST_F(AnimatorTest, ClipEndIsReportedOnceInTheFrameItEnds) {
    // Collects the reports of both layers, so an unwanted one from the looping Rest state would
    // show up beside those of Closing.
    std::vector<std::pair<int, int>> ended;
    int closed = 0;
    animator.StateEnded.Subscribe([&](int layer, int hash) { ended.push_back({layer, hash}); });
    animator.OnStateEnd("Closing", [&] { ++closed; });
    animator.SetTrigger("Close");
    scene.Step(0.1f);  // enters Closing (0.5 s) at time 0
    // After these four frames Closing has run 0.4 of its 0.5 s, so nothing may be reported yet.
    for (int frame = 1; frame <= 4; ++frame) {
        scene.Step(0.1f);
        EXPECT_EQ(closed, 0) << "frame " << frame;
    }
    scene.Step(0.1f);  // 5 x 0.1 adds up to the length
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], std::make_pair(0, H("Closing")));
    // Another second passes with Closing still current. Its normalized time grows beyond 1 instead
    // of stopping there, and that must not count as a second end.
    for (int i = 0; i < 10; ++i) scene.Step(0.1f);
    EXPECT_EQ(closed, 1) << "once per entry";
    EXPECT_GT(animator.GetCurrentStateInfo(0).normalizedTime, 1.0f);
    animator.Play("Closing");  // entering again reports again
    // Play enters the state at once, so this single step covers the whole clip; the trigger above
    // needed a step of its own just to enter.
    scene.Step(0.5f);
    EXPECT_EQ(closed, 2);
    // Rest lasts 1 s and 2.1 s have been played by now, so it has wrapped around without adding an
    // entry.
    EXPECT_EQ(ended.size(), 2u) << "looping clips never report";
}

TEST_F(AnimatorTest, ExitTimeTransitions) {
    // The transitions have no conditions, only an exit time as the last argument, given as a
    // fraction of the source clip: 1.0 leaves Open at 0.5 s and 0.75 leaves Idle at 0.75 s.
    auto controller = AnimatorControllerBuilder()
                          .AddState("Open", 0.5f, false)
                          .AddState("Idle", 1.0f)
                          .AddState("Blink", 1.0f)
                          .AddTransition("Open", "Idle", {}, 1.0f)
                          .AddTransition("Idle", "Blink", {}, 0.75f)
                          .Build();
    Animator& a = scene.CreateObject("Lid").AddComponent<Animator>(controller);
    int ended = 0;
    a.OnStateEnd("Open", [&] { ++ended; });
    scene.Step(0.25f);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Open"));
    // Open reaches 0.5 / 0.5 = 1 here, which is both its end and its exit time. The end must be
    // reported even though the state is left in the same step.
    scene.Step(0.25f);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Idle")) << "the clip end and the exit in the same step";
    EXPECT_EQ(ended, 1);
    // Idle began at 0 in the previous step, so it now stands at 0.5, short of 0.75; the next
    // quarter second reaches it.
    scene.Step(0.5f);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Idle"));
    scene.Step(0.25f);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Blink"));
}

TEST_F(AnimatorTest, DisabledOrInactiveAnimatorsStandStill) {
    animator.SetEnabled(false);
    // A disabled animator still stores the parameter. It is kept through both pauses and taken by
    // the first step once the animator is enabled and its object active again.
    animator.SetBool("IsMove", true);
    scene.Step(0.5f);
    EXPECT_EQ(State(), H("Idle"));
    EXPECT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0);
    animator.SetEnabled(true);
    object->SetActive(false);
    scene.Step(0.5f);
    EXPECT_EQ(State(), H("Idle"));
    object->SetActive(true);
    scene.Step(0.5f);
    EXPECT_EQ(State(), H("Move"));
}

TEST_F(AnimatorTest, SpeedAndTimeScale) {
    animator.SetSpeed(2);
    // Idle lasts 1 s, so 0.25 s at speed 2 gives 0.5. With the time scale at 0.5 the next step
    // adds 0.25 * 0.5 * 2 = 0.25, which makes 0.75.
    scene.Step(0.25f);
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0.5f);
    scene.GetTime().SetTimeScale(0.5f);
    scene.Step(0.25f);
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0.75f) << "scaled frame time";
}

TEST_F(AnimatorTest, WrongNamesAndTypesWarnAndChangeNothing) {
    LogCapture capture;
    // One warning each: Nope was never declared, and IsMove is a bool, so neither the float nor
    // the trigger setter accepts it.
    animator.SetBool("Nope", true);
    animator.SetFloat("IsMove", 1);
    animator.SetTrigger("IsMove");
    EXPECT_FALSE(animator.GetBool("IsMove"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 3u);
    EXPECT_THROW(animator.GetCurrentStateInfo(2), ArgumentError);
    // An animator without a controller has no parameters, layers or states, yet setting and
    // updating it must not throw.
    Animator& bare = scene.CreateObject("Bare").AddComponent<Animator>();
    bare.SetBool("IsMove", true);
    bare.Update(0.1f);
    EXPECT_FALSE(bare.HasState(0, H("Idle")));
}

TEST_F(AnimatorTest, DestroyedAnimatorsLeaveTheStage) {
    GameObject& other = scene.CreateObject("Other");
    other.AddComponent<Animator>(BoxController());
    // The fixture's own animator is the other one counted.
    EXPECT_EQ(AnimatorSystem::Of(scene).Count(), 2u);
    scene.Destroy(other);
    scene.Step(0.1f);
    scene.Step(0.1f);
    EXPECT_EQ(AnimatorSystem::Of(scene).Count(), 1u);
}

TEST(AnimatorControllerBuild, RefusesBadDefinitions) {
    struct Case {
        const char* name;
        std::function<void(AnimatorControllerBuilder&)> build;
        const char* argument;
    };
    // The third column is the argument name the error must carry. Some mistakes can only be known
    // once the definition is finished, so a row passes whether a builder call or Build throws.
    const std::vector<Case> cases = {
        {"duplicate parameter", [](auto& b) { b.AddBool("A").AddTrigger("A"); }, "name"},
        {"duplicate state", [](auto& b) { b.AddState("S", 1).AddState("S", 1); }, "name"},
        {"zero length", [](auto& b) { b.AddState("S", 0); }, "length"},
        {"unknown target", [](auto& b) { b.AddState("S", 1).AddTransition("S", "T", {}, 1.0f); }, "to"},
        {"unknown source", [](auto& b) { b.AddState("S", 1).AddTransition("R", "S", {}, 1.0f); }, "from"},
        {"unknown parameter", [](auto& b) { b.AddState("S", 1).AddState("T", 1).AddTransition("S", "T", {C::If("X")}); }, "parameter"},
        {"wrong mode", [](auto& b) { b.AddFloat("F").AddState("S", 1).AddState("T", 1).AddTransition("S", "T", {C::If("F")}); }, "parameter"},
        {"empty layer", [](auto& b) { b.AddState("S", 1).AddLayer("Empty"); }, "name"},
        {"bad default", [](auto& b) { b.AddState("S", 1).SetDefaultState("T"); }, "name"},
    };
    for (const Case& c : cases) {
        AnimatorControllerBuilder b;
        try {
            c.build(b);
            b.Build();
            // Reached only if nothing threw. It records the failure without ending the loop, so
            // the remaining rows still run.
            ADD_FAILURE() << c.name;
        } catch (const ArgumentError& e) {
            EXPECT_EQ(e.ArgumentName(), c.argument) << c.name;
        }
    }
}

// Idle is listed second but named as defaultState, so starting in it proves that the field is read
// and not just the first state taken.
constexpr const char* kBoxJson = R"({
  "parameters": [{"name": "IsMove", "type": "bool"}, {"name": "Close", "type": "trigger"},
                 {"name": "Speed", "type": "float", "default": 1.5}],
  "layers": [{"name": "Base", "defaultState": "Idle",
              "states": [{"name": "Closing", "length": 0.5, "loop": false}, {"name": "Idle", "length": 1},
                         {"name": "Move", "length": 0.8}],
              "transitions": [{"from": "Idle", "to": "Move", "conditions": [{"parameter": "IsMove", "mode": "if"}]}],
              "anyStateTransitions": [{"to": "Closing", "conditions": [{"parameter": "Close", "mode": "if"}]}]}]
})";

TEST(AnimatorControllerJson, BuildsAWorkingController) {
    std::string error;
    auto controller = AnimatorController::FromJson(kBoxJson, error);
    ASSERT_TRUE(controller) << error;
    anim_test::TestScene scene;
    Animator& a = scene.CreateObject("Box").AddComponent<Animator>(controller);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Idle"));
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 1.5f);
    a.SetBool("IsMove", true);
    a.Update(0);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Move"));
    int closed = 0;
    a.OnStateEnd("Closing", [&] { ++closed; });
    // Fired from Move, this goes through the any-state transition: the first step enters Closing
    // at 0 and the second plays its full 0.5 s.
    a.SetTrigger("Close");
    scene.Step(0.1f);
    scene.Step(0.5f);
    EXPECT_EQ(closed, 1);
}

// Each fragment is searched for inside the message, so the wording around it may change, but the
// path with its indexes, such as layers[0].transitions[0], must stay.
TEST(AnimatorControllerJson, BadDocumentsSayWhere) {
    const struct {
        const char* json;
        const char* fragment;
    } cases[] = {
        {"[1, 2", "not a JSON object"},
        {R"({"layers": []})", "at least one layer"},
        {R"({"layers": [{"states": [{"name": "A", "length": -1}]}]})", "layers[0].states[0]: \"length\""},
        {R"({"layers": [{"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]}]})",
         "layers[0].transitions[0]: unknown state \"B\""},
        {R"({"layers": [{"states": [{"name": "A"}], "anyStateTransitions": [{"to": "A", "conditions": [{"parameter": "P", "mode": "if"}]}]}]})",
         "layers[0].anyStateTransitions[0].conditions[0]: unknown parameter \"P\""},
        {R"({"parameters": [{"name": "P", "type": "colour"}], "layers": [{"states": [{"name": "A"}]}]})", "parameters[0]: unknown type"},
        {R"({"parameters": [{"name": "P", "type": "float"}], "layers": [{"states": [{"name": "A"}],
            "anyStateTransitions": [{"to": "A", "conditions": [{"parameter": "P", "mode": "if"}]}]}]})", "does not fit"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AnimatorController::FromJson(c.json, error)) << c.json;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << "got: " << error;
    }
}

}  // namespace
}  // namespace engine
