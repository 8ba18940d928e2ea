// The "full" label over a carry stack, and the camera-facing turn it uses.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Text.h"
#include "game/goods/InventoryFillRateView.h"
#include "game/goods/Item.h"
#include "game/goods/UILookAtCamera.h"
#include "game/tuning/VariableClass.h"
#include "support/Recorder.h"

using namespace Game;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Drives a label that appears when a carry stack fills, grows its text to a target size and hides
// when goods are taken. Most tests build a carrier first and then hang the label under its items
// holder, because the label needs the stack's references when it wakes. Adding the last goods
// triggers the label, and frame steps then advance the growth. When the fill happens inside a
// frame tick, that frame's time already counts, so the helpers can run an action within a tick.
// The remaining tests check the component that turns a label to match the main camera's
// orientation.
constexpr float kFrame = 1.0f / 16.0f;  // binary fractions keep the sizes exact

::testing::AssertionResult Near(Vector3 a, Vector3 b, float tol = 1e-4f) {
    // Compares by distance rather than by component, so small rounding errors pass. A failure
    // prints both vectors, which a plain boolean check would not.
    if (Vector3::Distance(a, b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << "," << a.y << "," << a.z << ") vs (" << b.x << "," << b.y
                                         << "," << b.z << ")";
}

GameObject& MakeCamera(engine::Scene& scene, Vector3 euler) {
    GameObject& o = scene.CreateObject("Main Camera");
    // The label's turn finds its camera through this tag, so a camera without it would count as
    // missing.
    o.SetTag(engine::Camera::kMainCameraTag);
    o.GetTransform().SetPosition({0, 12, -8});
    o.GetTransform().SetRotation(Quaternion::Euler(euler));
    o.AddComponent<engine::Camera>();
    return o;
}

// A carrier with its stack and, under the items holder, the label with its text and turn.
template <class TView, class TInventory>
struct LabelRig {
    // These pointers only refer to components owned by the scene, so the rig must not be used
    // after its scene ends. They stay null until the two build methods have run.
    TInventory* inventory = nullptr;
    TView* view = nullptr;
    engine::Text* text = nullptr;
    UILookAtCamera* look = nullptr;
    GameObject* carrier = nullptr;

    // Must run before BuildLabel, which uses the inventory and its holder. With the holder at
    // height 1 and a step of 0.5, a stack of three has its next free slot at 1 + 3 * 0.5 = 2.5.
    void BuildCarrier(engine::Scene& scene) {
        carrier = &scene.CreateObject("carrier");
        GameObject& holder = scene.CreateObject("holder", &carrier->GetTransform());
        holder.GetTransform().SetLocalPosition({0, 1, 0});
        inventory = &carrier->AddComponent<TInventory>();
        inventory->_itemsHolder = &holder.GetTransform();
        inventory->_step = 0.5f;
    }
    void BuildLabel(engine::Scene& scene, float targetFontSize, float fontSizeSpeed) {
        scene.Load([&](engine::Scene& s) {  // authored values are in place when the label wakes
            GameObject& label = s.CreateObject("label", inventory->_itemsHolder.Get());
            text = &label.AddComponent<engine::Text>("FULL");
            look = &label.AddComponent<UILookAtCamera>();
            view = &label.AddComponent<TView>();
            view->_inventory = inventory;
            view->_lookAtCamera = look;
            view->_fullText = text;
            view->_targetFontSize = targetFontSize;
            view->_fontSizeSpeed = fontSizeSpeed;
        });
    }
    // Text and turn must agree. If just one of them is enabled, both Shown and Hidden return
    // false, so tests should check the state they expect and not negate the other.
    bool Shown() const { return text->IsEnabled() && look->IsEnabled(); }
    bool Hidden() const { return !text->IsEnabled() && !look->IsEnabled(); }
};

Goods& MakeGoods(engine::Scene& scene) { return scene.CreateObject("goods").AddComponent<Goods>(); }

struct FillLabel : ::testing::Test {
    // The driver writes into the log until the scene is gone, so the log outlives it.
    testing_support::CallLog log;
    // Holds at most one action. The driver clears it as it runs, so it has to be set again for
    // each frame that needs one.
    std::function<void()> inNextFrameTick;
    engine::Scene scene;
    LabelRig<InventoryFillRateView, Inventory> rig;

    void SetUp() override {
        // Capacities are static values shared by all tests in the process, so they are reset both
        // before and after each test.
        VariableClass::ResetToInitialValues();
        MakeCamera(scene, {40, 0, 0});
        rig.BuildCarrier(scene);
        // Runs a chosen action inside a frame tick, as the game's holders do.
        auto& driver = scene.CreateObject("driver").AddComponent<testing_support::Recorder>(log);
        driver.onUpdate = [this](testing_support::Recorder&) {
            // The exchange empties the slot before the action is called, so the action runs in one
            // tick only and may itself queue another for a later tick.
            if (auto act = std::exchange(inNextFrameTick, nullptr)) act();
        };
        scene.Step(kFrame);  // the stack takes its bottom slot when it first runs
    }
    void TearDown() override { VariableClass::ResetToInitialValues(); }

    // Adds goods until the stack is full, the last one inside the next frame's tick.
    void FillInFrame() {
        while (rig.inventory->ItemsCount() + 1 < rig.inventory->Capacity()) rig.inventory->TryAddGoods(&MakeGoods(scene));
        // Only the filling add waits for the tick; the earlier ones happen between frames because
        // they do not start the growth. After a single take the loop above adds nothing, and this
        // one add refills the stack.
        inNextFrameTick = [this] { rig.inventory->TryAddGoods(&MakeGoods(scene)); };
        scene.Step(kFrame);
    }
};

}  // namespace

// Uses its own scene for each case instead of the fixture's, because every row needs a label with
// a different target and speed.
TEST_F(FillLabel, GrowsFromNothingToItsSizeStartingInTheFrameOfTheFill) {
    struct Case {
        float target, speed;
        std::vector<float> sizes;  // after the fill frame, then after each further frame
    };
    // Each frame adds speed / 16 to the size. A speed of 12 gives steps of 0.75 and a speed of 10
    // gives steps of 0.625. In the second row the fifth step would reach 3.125.
    const std::vector<Case> cases = {
        {3, 12, {0.75f, 1.5f, 2.25f, 3, 3, 3}},  // 3 / 12 = 0.25 s = the fill frame and three more
        {3, 10, {0.625f, 1.25f, 1.875f, 2.5f, 3, 3}},  // the last step would pass 3: held at exactly 3
        {0, 10, {0, 0}},  // nothing to grow
    };
    for (const Case& c : cases) {
        // Declared before the scene because the recorder added below writes into it until the
        // scene is destroyed.
        testing_support::CallLog l;
        engine::Scene s;
        MakeCamera(s, {40, 0, 0});
        LabelRig<InventoryFillRateView, Inventory> r;
        r.BuildCarrier(s);
        r.BuildLabel(s, c.target, c.speed);
        // Lets the stack record its bottom slot and the label start listening before any goods
        // arrive.
        s.Step(kFrame);
        EXPECT_TRUE(r.Hidden());
        for (int i = 0; i < VariableClass::capacity - 1; ++i) r.inventory->TryAddGoods(&MakeGoods(s));
        s.Step(kFrame);
        EXPECT_TRUE(r.Hidden()) << "not full yet";
        // The fill lands within a frame: the job's first step uses that frame's time.
        auto& driver = s.CreateObject("driver").AddComponent<testing_support::Recorder>(l);
        bool filled = false;
        driver.onUpdate = [&](testing_support::Recorder&) {
            // The exchange returns the old value, so goods are added in the first tick only,
            // although the driver keeps ticking for the rest of the case.
            if (!std::exchange(filled, true)) r.inventory->TryAddGoods(&MakeGoods(s));
        };
        // Index 0 is the frame in which the stack fills, so the first expected size is already one
        // full step and not zero.
        for (std::size_t k = 0; k < c.sizes.size(); ++k) {
            s.Step(kFrame);
            EXPECT_TRUE(r.Shown());
            EXPECT_FLOAT_EQ(r.text->FontSize(), c.sizes[k]) << "target " << c.target << " speed " << c.speed << " frame " << k;
        }
    }
}

TEST_F(FillLabel, SitsAboveTheTopGoodsHidesOnTakeAndShowsAgainOnRefill) {
    rig.BuildLabel(scene, 3, 12);
    FillInFrame();
    ASSERT_TRUE(rig.Shown());
    // Kept by value because the stack's next slot moves down when goods are taken. The same
    // position is compared again after the refill.
    const Vector3 slot = rig.inventory->SpawnPosition();  // just above the third goods
    EXPECT_TRUE(Near(rig.view->GetTransform().LocalPosition(), slot));
    EXPECT_TRUE(Near(slot, {0, 1 + 3 * 0.5f, 0}));
    // The fill frame gave 0.75, so three more frames reach 3. The two extra frames show that the
    // size stays there.
    for (int i = 0; i < 5; ++i) scene.Step(kFrame);
    EXPECT_FLOAT_EQ(rig.text->FontSize(), 3);

    inNextFrameTick = [this] { rig.inventory->GetGoods(); };
    scene.Step(kFrame);
    EXPECT_TRUE(rig.Hidden());
    // These extra frames would expose a growth job that switched the text back on.
    for (int i = 0; i < 3; ++i) scene.Step(kFrame);
    EXPECT_TRUE(rig.Hidden());

    FillInFrame();
    EXPECT_TRUE(rig.Shown());
    EXPECT_FLOAT_EQ(rig.text->FontSize(), 0.75f);  // from nothing again
    EXPECT_TRUE(Near(rig.view->GetTransform().LocalPosition(), slot));
}

// The size is 0.75 when the goods are taken. That frame and the three after it would add four more
// steps, enough to reach 3 and be held there while the label stays hidden.
TEST_F(FillLabel, TakenWhileGrowingHidesButTheGrowthGoesOn) {
    rig.BuildLabel(scene, 3, 12);
    FillInFrame();
    inNextFrameTick = [this] { rig.inventory->GetGoods(); };
    scene.Step(kFrame);
    EXPECT_TRUE(rig.Hidden());
    for (int i = 0; i < 3; ++i) scene.Step(kFrame);
    EXPECT_FLOAT_EQ(rig.text->FontSize(), 3);
    EXPECT_TRUE(rig.Hidden());
}

TEST_F(FillLabel, TwoFillsInQuickSuccessionBothGrowTheLabel) {
    rig.BuildLabel(scene, 3, 12);
    FillInFrame();  // job 1: 0.75
    // Taking and adding in the same tick refills the stack while the first growth job is still
    // running, so two jobs now act on one text.
    inNextFrameTick = [this] {
        rig.inventory->GetGoods();
        rig.inventory->TryAddGoods(&MakeGoods(scene));  // job 2 resets to 0 and adds 0.75
    };
    scene.Step(kFrame);  // job 2 runs first in the tick, job 1 adds its step after the tick
    EXPECT_FLOAT_EQ(rig.text->FontSize(), 1.5f);
    // Both jobs add their step in this frame: 1.5 + 0.75 + 0.75 = 3. The label therefore grows
    // twice as fast while the jobs overlap.
    scene.Step(kFrame);
    EXPECT_FLOAT_EQ(rig.text->FontSize(), 3);
}

TEST_F(FillLabel, CreatedWhileTheStackIsAlreadyFullItStaysHiddenUntilTheNextFill) {
    // The stack fills before the label exists, so nobody hears that event. The label reacts to the
    // event and does not look at the current state when it starts.
    for (int i = 0; i < VariableClass::capacity; ++i) rig.inventory->TryAddGoods(&MakeGoods(scene));
    ASSERT_TRUE(rig.inventory->IsFull());
    rig.BuildLabel(scene, 3, 12);
    for (int i = 0; i < 5; ++i) scene.Step(kFrame);
    EXPECT_TRUE(rig.Hidden());
    rig.inventory->GetGoods();
    EXPECT_TRUE(rig.Hidden());
    // One place was freed just above, so this adds a single goods and raises a new fill that the
    // label does hear.
    FillInFrame();
    EXPECT_TRUE(rig.Shown());
}

TEST_F(FillLabel, ADisabledLabelNoLongerListens) {
    rig.BuildLabel(scene, 3, 12);
    // Disabling has to end the label's subscription. If it stayed subscribed, the fill below would
    // switch the text and the turn back on.
    rig.view->SetEnabled(false);
    FillInFrame();
    EXPECT_TRUE(rig.Hidden());
}

// Every inventory kind has its own label class; each watches only its own kind.
template <class Pair>
struct FillLabelKinds : ::testing::Test {};
// A typed test takes one type per case, so the label class and its matching inventory class are
// bundled into a single type.
template <class V, class I>
struct Kind {
    using View = V;
    using Inv = I;
};
using Kinds = ::testing::Types<Kind<InventoryFillRateView, Inventory>, Kind<InventoryFillRateView1, Inventory1>,
                               Kind<InventoryFillRateView2, Inventory2>, Kind<InventoryFillRateView3, Inventory3>>;
// Runs the test below once for each pair, with TypeParam naming the current pair.
TYPED_TEST_SUITE(FillLabelKinds, Kinds);

TYPED_TEST(FillLabelKinds, ShowsAtItsOwnInventorysCapacityAndHidesOnTake) {
    // This fixture has no set-up of its own, so the shared capacities are reset here.
    VariableClass::ResetToInitialValues();
    engine::Scene scene;
    LabelRig<typename TypeParam::View, typename TypeParam::Inv> rig;
    rig.BuildCarrier(scene);
    rig.BuildLabel(scene, 3, 12);
    scene.Step(kFrame);
    // Read from the inventory because the player and staff kinds take their limits from different
    // settings. A fixed number would fit only some of the pairs.
    const int capacity = rig.inventory->Capacity();
    for (int i = 0; i < capacity - 1; ++i) rig.inventory->TryAddGoods(&MakeGoods(scene));
    EXPECT_TRUE(rig.Hidden());
    // Added between frames, and the label is checked without another step: showing and placing it
    // happen during the add itself, while only the growth needs frames.
    rig.inventory->TryAddGoods(&MakeGoods(scene));
    EXPECT_TRUE(rig.Shown());
    EXPECT_TRUE(Near(rig.view->GetTransform().LocalPosition(), rig.inventory->SpawnPosition()));
    rig.inventory->GetGoods();
    EXPECT_TRUE(rig.Hidden());
}

TEST(UILookAtCameraTest, TakesTheCamerasForwardAndUpRatherThanAimingAtIt) {
    // The angles include a camera looking almost straight down (89) and one with roll (15). Roll
    // shows up in the up vector but not in the forward vector, which is why both are compared.
    const std::vector<Vector3> cameraAngles = {{0, 0, 0}, {45, 0, 0}, {60, 30, 0}, {30, 200, 15}, {89, -45, 0}};
    for (Vector3 angles : cameraAngles) {
        engine::Scene scene;
        GameObject& camera = MakeCamera(scene, angles);
        GameObject& label = scene.CreateObject("label");
        // Placed away from the camera's line of sight, so aiming at the camera would give a
        // clearly different forward direction than copying the camera's own.
        label.GetTransform().SetPosition({4, 1, 3});
        label.AddComponent<UILookAtCamera>();
        scene.Step(kFrame);
        const engine::Transform& c = camera.GetTransform();
        const engine::Transform& l = label.GetTransform();
        EXPECT_TRUE(Near(l.Forward(), c.Forward())) << angles.x << "," << angles.y << "," << angles.z;
        EXPECT_TRUE(Near(l.Up(), c.Up())) << angles.x << "," << angles.y << "," << angles.z;
        // It keeps following the camera's turns.
        camera.GetTransform().SetRotation(Quaternion::Euler(angles + Vector3{10, 25, 0}));
        scene.Step(kFrame);
        EXPECT_TRUE(Near(l.Forward(), c.Forward()));
    }
}

// The label is turned again only when the camera, its carrier or the label itself turned;
// whatever moved or turned, it faces the screen after the frame.
TEST(UILookAtCameraTest, FacesTheScreenAgainAfterWhicheverSideMoved) {
    struct Row {
        const char* name;
        // Receives all three transforms, so a row can change whichever it needs and leave the
        // others alone.
        std::function<void(engine::Transform& camera, engine::Transform& carrier, engine::Transform& label)> change;
    };
    const std::vector<Row> rows = {
        {"nothing moves", [](engine::Transform&, engine::Transform&, engine::Transform&) {}},
        {"the camera turns",
         [](engine::Transform& camera, engine::Transform&, engine::Transform&) {
             camera.SetRotation(Quaternion::Euler(50, 40, 0));
         }},
        {"the camera slides without turning",
         [](engine::Transform& camera, engine::Transform&, engine::Transform&) { camera.SetPosition({3, 12, -5}); }},
        {"the carrier below the label turns",
         [](engine::Transform&, engine::Transform& carrier, engine::Transform&) {
             carrier.SetRotation(Quaternion::Euler(0, 120, 0));
         }},
        {"the carrier walks without turning",
         [](engine::Transform&, engine::Transform& carrier, engine::Transform&) { carrier.SetPosition({2, 0, 7}); }},
        {"the label is lifted in its carrier",
         [](engine::Transform&, engine::Transform&, engine::Transform& label) { label.SetLocalPosition({0, 3, 1}); }},
        {"something else turns the label",
         [](engine::Transform&, engine::Transform&, engine::Transform& label) {
             label.SetLocalRotation(Quaternion::Euler(0, 0, 70));
         }},
        {"the label is moved to another parent",
         [](engine::Transform& camera, engine::Transform&, engine::Transform& label) { label.SetParent(&camera, false); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::Scene scene;
        engine::Transform& camera = MakeCamera(scene, {45, 10, 0}).GetTransform();
        engine::Transform& carrier = scene.CreateObject("carrier").GetTransform();
        // The carrier starts turned, so the label's local rotation differs from its world
        // rotation. Copying the camera's rotation into the local one would fail in every row.
        carrier.SetRotation(Quaternion::Euler(0, 30, 0));
        GameObject& label = scene.CreateObject("label", &carrier);
        label.GetTransform().SetLocalPosition({0, 2, 0});
        label.AddComponent<UILookAtCamera>();
        // Two steps let the label settle, so the change below meets a label that had no reason to
        // turn again.
        scene.Step(kFrame);
        scene.Step(kFrame);
        engine::Transform& l = label.GetTransform();
        row.change(camera, carrier, l);
        scene.Step(kFrame);
        EXPECT_TRUE(Near(l.Forward(), camera.Forward()));
        EXPECT_TRUE(Near(l.Up(), camera.Up()));
    }
}

TEST(UILookAtCameraTest, WithoutAMainCameraEveryFrameReportsTheMissingReference) {
    engine::Scene scene;
    GameObject& label = scene.CreateObject("label");
    auto& look = label.AddComponent<UILookAtCamera>();
    // The capture starts before the first step, so both frames are counted: one error for each.
    engine::LogCapture capture;
    scene.Step(kFrame);
    scene.Step(kFrame);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2u);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "_camera"));
    // The scene logs the error and carries on with the next frame, while a direct call lets the
    // exception through. This checks that its text names the missing field.
    try {
        look.Update();
        FAIL() << "no error";
    } catch (const engine::MissingReferenceError& e) {
        EXPECT_STREQ(e.what(), "_camera");
    }
    // A camera that appears later is not looked up again: the lookup is made once, at start.
    MakeCamera(scene, {30, 0, 0});
    // Clears the earlier errors, so the last check can pass only on one reported after the camera
    // appeared.
    capture.Clear();
    scene.Step(kFrame);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "_camera"));
}

TEST(UILookAtCameraTest, ACameraDestroyedLaterIsReportedMissing) {
    engine::Scene scene;
    GameObject& camera = MakeCamera(scene, {30, 0, 0});
    scene.CreateObject("label").AddComponent<UILookAtCamera>();
    engine::LogCapture capture;
    scene.Step(kFrame);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0u);
    scene.Destroy(camera);
    // The camera is still there during this frame's ticks, so the missing reference can first be
    // reported in the step after it.
    scene.Step(kFrame);  // destroyed at the end of this frame
    scene.Step(kFrame);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "_camera"));
}

TEST(FillLabelOfAnotherKind, StaysHiddenWhenPointedAtAStackOfAnotherKind) {
    VariableClass::ResetToInitialValues();
    engine::Scene scene;
    // The label's inventory field accepts any kind of stack, so this mismatch compiles and is only
    // sorted out at run time.
    LabelRig<InventoryFillRateView1, Inventory> rig;  // a staff label on the player's stack
    rig.BuildCarrier(scene);
    rig.BuildLabel(scene, 3, 12);
    scene.Step(kFrame);
    for (int i = 0; i < rig.inventory->Capacity(); ++i) rig.inventory->TryAddGoods(&MakeGoods(scene));
    // Confirms that the stack really filled. Without it the label could be hidden simply because
    // nothing happened.
    ASSERT_TRUE(rig.inventory->IsFull());
    EXPECT_TRUE(rig.Hidden());
}
