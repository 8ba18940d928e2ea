// The lifecycle order, proved with a component that records every call it receives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "support/Recorder.h"

using namespace engine;
using testing_support::CallLog;
using testing_support::Recorder;

namespace {

// Creates an object with a Recorder that logs its calls as "name.Call". The returned component
// also gives access to the hooks and the object.
Recorder& Add(Scene& scene, CallLog& log, const std::string& name, Transform* parent = nullptr) {
    return scene.CreateObject(name, parent).AddComponent<Recorder>(log);
}

// One row: run drives a fresh scene and may push markers such as "--" into the log itself;
// expected is the whole log, so an extra call fails as much as a missing one.
struct LifecycleCase {
    const char* name;
    std::function<void(Scene&, CallLog&)> run;
    CallLog expected;
};

// The table is a static inside a function because the suite below reads its size while the
// program's globals are still being set up; it is built on first use, whatever the order.
const std::vector<LifecycleCase>& Cases() {
    static const std::vector<LifecycleCase> cases = {
        {"LoadedSceneAwakensAllBeforeAnyStart",
         [](Scene& s, CallLog& log) {
             s.Load([&](Scene& sc) {
                 Add(sc, log, "a");
                 Add(sc, log, "b");
             });
             log.push_back("-- step");
             s.Step(0.01f);
         },
         {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "-- step", "a.Start", "b.Start", "a.Update", "b.Update",
          "a.LateUpdate", "b.LateUpdate"}},

        {"PhysicsTicksRunBeforeFrameTicksAsTheAccumulatorAsks",
         [](Scene& s, CallLog& log) {
             s.Load([&](Scene& sc) { Add(sc, log, "a"); });
             s.Step(0.01f);  // no physics step yet
             log.push_back("--");
             s.Step(0.05f);  // 0.06 accumulated: steps at 0.02, 0.04, 0.06
         },
         {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "--", "a.FixedUpdate", "a.FixedUpdate",
          "a.FixedUpdate", "a.Update", "a.LateUpdate"}},

        {"ObjectCreatedInactiveAwakensWhenFirstActivated",
         [](Scene& s, CallLog& log) {
             GameObject* o = nullptr;
             s.Load([&](Scene& sc) {
                 o = &sc.CreateObject("a");
                 o->SetActive(false);
                 o->AddComponent<Recorder>(log);
             });
             s.Step(0.01f);
             log.push_back("-- activate");
             o->SetActive(true);
             // The second step of 0.01 brings the accumulated time to 0.02, so one physics tick
             // runs, and Start has to come before it.
             s.Step(0.01f);
         },
         {"-- activate", "a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}},

        {"InstantiatingInsideUpdateAwakensAtOnceAndStartsNextFrame",
         [](Scene& s, CallLog& log) {
             auto tpl = std::make_shared<Template>("spawned", [&log](GameObject& root) { root.AddComponent<Recorder>(log); });
             // The hook captures this counter by reference, so every Step that can run the hook
             // has to happen before this function returns.
             int frame = 0;
             s.Load([&](Scene& sc) {
                 Add(sc, log, "a").onUpdate = [&, tpl](Recorder& r) {
                     if (frame++ == 0) {
                         tpl->Instantiate(r.GetScene(), Vector3{}, Quaternion::Identity);
                         // The note lands after spawned.Awake and spawned.OnEnable, which proves
                         // that both ran before Instantiate returned.
                         r.Note("instantiated");
                     }
                 };
             });
             s.Step(0.01f);
             log.push_back("--");
             s.Step(0.01f);
         },
         {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "spawned.Awake", "spawned.OnEnable", "a.instantiated",
          "a.LateUpdate", "--", "spawned.Start", "a.FixedUpdate", "spawned.FixedUpdate", "a.Update", "spawned.Update", "a.LateUpdate", "spawned.LateUpdate"}},

        {"DestroyDuringAFrameTakesEffectAfterLateTicksWithChildren",
         [](Scene& s, CallLog& log) {
             s.Load([&](Scene& sc) {
                 Recorder& a = Add(sc, log, "a");
                 Add(sc, log, "child", &a.GetTransform());
                 // Destroy only marks the object here: parent and child both finish the frame's
                 // ticks. Afterwards the whole subtree is disabled before the first OnDestroy is
                 // sent, and the second step adds nothing.
                 a.onUpdate = [](Recorder& r) { r.GetScene().Destroy(r.GetGameObject()); };
             });
             s.Step(0.01f);
             log.push_back("--");
             s.Step(0.01f);
         },
         {"a.Awake", "a.OnEnable", "child.Awake", "child.OnEnable", "a.Start", "child.Start", "a.Update",
          "child.Update", "a.LateUpdate", "child.LateUpdate", "a.OnDisable", "child.OnDisable", "a.OnDestroy",
          "child.OnDestroy", "--"}},

        {"DeactivatingItselfInsideUpdateDisablesAtOnceAndStopsTicks",
         [](Scene& s, CallLog& log) {
             s.Load([&](Scene& sc) {
                 Add(sc, log, "a").onUpdate = [](Recorder& r) {
                     // OnDisable is sent inside this call, ahead of the note; the LateUpdate of
                     // the same frame is already skipped.
                     r.GetGameObject().SetActive(false);
                     r.Note("after");
                 };
             });
             s.Step(0.01f);
             s.Step(0.01f);
         },
         {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.OnDisable", "a.after"}},

        {"DeactivatingAParentDisablesChildComponents",
         [](Scene& s, CallLog& log) {
             Recorder* parent = nullptr;
             s.Load([&](Scene& sc) {
                 parent = &Add(sc, log, "p");
                 Add(sc, log, "c", &parent->GetTransform());
             });
             log.push_back("-- off");
             // Only the parent is switched, yet the child follows it both ways. Coming back sends
             // OnEnable without a second Awake, and no Start appears because the scene is never
             // stepped.
             parent->GetGameObject().SetActive(false);
             log.push_back("-- on");
             parent->GetGameObject().SetActive(true);
         },
         {"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "-- off", "p.OnDisable", "c.OnDisable", "-- on",
          "p.OnEnable", "c.OnEnable"}},

        {"DisabledComponentGetsNoTicksButStaysAwake",
         [](Scene& s, CallLog& log) {
             Recorder* a = nullptr;
             s.Load([&](Scene& sc) { a = &Add(sc, log, "a"); });
             // Loading has already sent Awake and OnEnable, so this sends OnDisable. Start is not
             // lost but held back until the component is enabled and a frame runs.
             a->SetEnabled(false);
             s.Step(0.01f);
             log.push_back("-- enable");
             a->SetEnabled(true);
             s.Step(0.01f);
         },
         {"a.Awake", "a.OnEnable", "a.OnDisable", "-- enable", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update",
          "a.LateUpdate"}},

        {"DestroyingANeverActiveObjectSendsNothing",
         [](Scene& s, CallLog& log) {
             s.Load([&](Scene& sc) {
                 GameObject& o = sc.CreateObject("a");
                 // Switched off before the component is added, so it never wakes; without an Awake
                 // there is no OnDisable or OnDestroy either, and the expected log is empty.
                 o.SetActive(false);
                 o.AddComponent<Recorder>(log);
                 sc.Destroy(o);
             });
             s.Step(0.01f);
         },
         {}},

        {"QuitReachesActiveObjectsOnly",
         [](Scene& s, CallLog& log) {
             Recorder* later = nullptr;
             s.Load([&](Scene& sc) {
                 Add(sc, log, "on");
                 Add(sc, log, "off").GetGameObject().SetActive(false);
                 later = &Add(sc, log, "later");
             });
             // This one did wake during the load, so it gets an OnDisable, but then neither Start
             // nor the quit call.
             later->GetGameObject().SetActive(false);
             s.Step(0.01f);
             log.push_back("-- quit");
             s.Quit();
         },
         // "off" was deactivated before the build ended, so it never woke.
         {"on.Awake", "on.OnEnable", "later.Awake", "later.OnEnable", "later.OnDisable", "on.Start", "on.Update",
          "on.LateUpdate", "-- quit", "on.OnApplicationQuit"}},

        {"ExceptionInACallbackEndsOnlyThatCallback",
         [](Scene& s, CallLog& log) {
             s.Load([&](Scene& sc) {
                 // The call is logged although the hook throws, and bad.LateUpdate still follows:
                 // the exception does not disable the component or stop the other objects.
                 Add(sc, log, "bad").onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
                 Add(sc, log, "good");
             });
             s.Step(0.01f);
         },
         {"bad.Awake", "bad.OnEnable", "good.Awake", "good.OnEnable", "bad.Start", "good.Start", "bad.Update",
          "good.Update", "bad.LateUpdate", "good.LateUpdate"}},
    };
    return cases;
}

// The parameter is an index into Cases(), not the row itself.
class Lifecycle : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Lifecycle, Order) {
    const LifecycleCase& c = Cases()[GetParam()];
    LogCapture capture;
    CallLog log;
    // The log lives outside the block because the scene still writes to it while closing; this
    // copy keeps only what came before that.
    CallLog seen;
    {
        Scene scene;
        c.run(scene, log);
        seen = log;  // before the scene's own teardown
    }
    EXPECT_EQ(seen, c.expected) << c.name;
}

// The row names become part of the test names, so they have to be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Table, Lifecycle, ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const auto& info) { return std::string(Cases()[info.param].name); });

TEST(LifecycleErrors, ExceptionIsLoggedWithObjectAndCall) {
    LogCapture capture;
    // Declared before the scene, so it is destroyed after it and can still take the calls of the
    // teardown.
    CallLog log;
    Scene scene;
    scene.Load([&](Scene& sc) { Add(sc, log, "bad").onUpdate = [](Recorder&) { throw std::runtime_error("boom"); }; });
    scene.Step(0.01f);
    scene.Step(0.01f);
    // The message names the object, the call and the exception's own text, in that order.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "bad.Update: boom"));
    EXPECT_EQ(std::count(log.begin(), log.end(), "bad.Update"), 2);  // the next frame goes on
}

}  // namespace
