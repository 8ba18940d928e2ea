// Real-time async waits with cancellation, delivered between frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/jobs/AsyncScheduler.h"
#include "engine/jobs/Cancellation.h"

using namespace engine;

namespace {
// Has no behaviour. It is there to give a wait an owner whose handle goes stale.
struct Item : Component {};

// Runs up to the wait inside the call itself. The token and the owner are copied into the
// coroutine, but scene and log are references and must outlive the wait. Tests that pass {} for
// token and owner have neither cancellation nor an owner.
Async WaitThenMark(Scene& scene, float seconds, CancellationToken token, Handle owner, std::vector<std::string>& log) {
    log.push_back("waiting");
    co_await scene.Async().Delay(seconds, token, owner);
    log.push_back("after wait");
}
}  // namespace

TEST(Async, ZeroDelayGoesOnAtOnce) {
    Scene scene;
    std::vector<std::string> log;
    WaitThenMark(scene, 0, {}, {}, log);
    EXPECT_EQ(log, (std::vector<std::string>{"waiting", "after wait"}));
}

TEST(Async, ContinuesInTheFirstFrameWhoseRealTimeReachesTheDelay) {
    Scene scene;
    scene.GetTime().SetTimeScale(0.0f);  // real time, not game time
    std::vector<std::string> log;
    WaitThenMark(scene, 0.15f, {}, {}, log);
    int frames = 0;
    // The frame limit ends the loop if the wait never resumes. Real time reaches 0.05, 0.10 and
    // then 0.15, hence three frames.
    while (log.size() < 2 && frames < 100) {
        scene.Step(0.05f);
        ++frames;
    }
    EXPECT_EQ(frames, 3);
}

TEST(Async, CancelledWaitNeverRunsTheCodeAfterIt) {
    struct Case {
        const char* what;
        bool cancelBefore;
    };
    for (Case c : {Case{"cancelled while waiting", false}, Case{"cancelled before the wait", true}}) {
        Scene scene;
        CancellationTokenSource source;
        std::vector<std::string> log;
        // A token cancelled beforehand does not stop the code in front of the wait, so "waiting"
        // is logged in both cases.
        if (c.cancelBefore) source.Cancel();
        WaitThenMark(scene, 0.1f, source.Token(), {}, log);
        if (!c.cancelBefore) {
            scene.Step(0.05f);
            source.Cancel();
        }
        // Another 0.25 s takes the clock well past the 0.1 s delay, so a missing line is due to
        // the cancel and not to a wait still pending.
        for (int i = 0; i < 5; ++i) scene.Step(0.05f);
        EXPECT_EQ(log, std::vector<std::string>{"waiting"}) << c.what;
    }
}

TEST(Async, DeadOwnerDropsTheContinuation) {
    Scene scene;
    GameObject& o = scene.CreateObject("item");
    Item& item = o.AddComponent<Item>();
    std::vector<std::string> log;
    WaitThenMark(scene, 0.1f, {}, item.GetHandle(), log);
    // The object goes at the end of the first frame, at 0.05 s, before the wait falls due at 0.1
    // s.
    scene.Destroy(o);
    for (int i = 0; i < 5; ++i) scene.Step(0.05f);
    EXPECT_EQ(log, std::vector<std::string>{"waiting"});
}
