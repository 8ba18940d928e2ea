// Job timing against the frame loop, stepped with chosen frame times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/jobs/FramePool.h"
#include "engine/jobs/Job.h"

using namespace engine;

namespace {

// Notes its own ticks, so that job lines can be placed among them. With log null it stays silent,
// which tests use when they care about the job lines alone or about no log at all.
struct Runner : Component {
    std::vector<std::string>* log = nullptr;
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void Note(const std::string& s) {
        if (log) log->push_back(s);
    }
};

// A loaded scene with one runner to start jobs on. The log is attached after Load, so a test's log
// begins empty whatever loading does.
struct Fixture {
    Scene scene;
    Runner* runner = nullptr;
    std::vector<std::string> log;
    Fixture() {
        scene.Load([&](Scene& s) { runner = &s.CreateObject("runner").AddComponent<Runner>(); });
        runner->log = &log;
    }
};

// Writes the number of the frame in which the wait ended. Both pointers are used after the
// suspension, so what they point to must outlive the job.
Job WaitSeconds(float seconds, int* frame, const Time* time) {
    co_await WaitForSeconds{seconds};
    *frame = time->FrameCount();
}

}  // namespace

TEST(Jobs, WaitResumesOnTheFirstFrameBoundaryAtOrAfterTheDelay) {
    for (float dt : {0.016f, 0.02f, 0.025f, 0.03f, 0.05f, 0.1f, 0.3f}) {
        Fixture f;
        int resumed = -1;
        int startFrame = f.scene.GetTime().FrameCount();
        f.runner->StartJob(WaitSeconds(0.1f, &resumed, &f.scene.GetTime()));
        // Twenty of the shortest frames make 0.32 s, enough for a 0.1 s wait. The limit keeps a
        // job that never resumes from hanging the test.
        for (int i = 0; i < 20 && resumed < 0; ++i) f.scene.Step(dt);
        // The n-th frame after the start is the first whose time reaches 0.1 s.
        int expected = startFrame + int(std::ceil(0.1 / dt - 1e-4));
        // With 0.03 s frames, 0.1 / 0.03 is 3.33, so the fourth frame is expected. The small
        // amount taken off before rounding up absorbs float error: 0.02f lies just under 0.02, the
        // quotient just over 5, and without it the result would be 6.
        EXPECT_EQ(resumed, expected) << "dt " << dt;
    }
}

namespace {
// The delays are taken by value because the coroutine reads them after the caller's temporary
// vector is gone. Each further wait starts at the frame that ended the one before.
Job WaitAndNote(std::vector<float> delays, int id, std::vector<std::pair<int, int>>* resumed, const Time* time) {
    for (float s : delays) {
        co_await WaitForSeconds{s};
        resumed->emplace_back(time->FrameCount(), id);
    }
}
}  // namespace

// Short waits, waits sharing a due time, waits already over, and waits past half a minute or more
// (kept apart until they come near) resume on their frame, in the order of their due times and
// then of their starts.
TEST(Jobs, TimedWaitsOfEveryLengthResumeInDueThenStartOrder) {
    // A row's index is its job's id and also its place in the order of starts.
    const std::vector<std::vector<float>> delays = {{0.5f}, {40}, {0.5f}, {0.01f}, {33}, {0}, {100}, {0.26f}, {31.99f}, {0.5f},
                                                    {64.02f}, {10, 10, 10}, {31.99f}, {0.305f}, {0.3f}, {-1}, {10, -1}};
    // A quarter second is exact in binary, so the frame times add up without rounding error and
    // the expected frames can be worked out exactly.
    constexpr double dt = 0.25;
    // Each resumes on the first frame whose time reaches its due time, and never in the frame
    // it began waiting.
    std::vector<std::tuple<int, double, int>> expected;  // frame, due, id
    for (int id = 0; id < int(delays.size()); ++id) {
        double start = 0;
        int startFrame = 0;
        for (float s : delays[std::size_t(id)]) {
            const double due = start + double(s);
            // The lower bound of one frame matters for {10, -1}: the first wait ends in frame 40,
            // the second is due at 9 s, already over, and so ends in frame 41.
            const int frame = std::max(startFrame + 1, int(std::ceil(due / dt - 1e-9)));
            expected.emplace_back(frame, due, id);
            start = frame * dt, startFrame = frame;
        }
    }
    // Tuples sort by frame, then due time, then id. Frame 2, for example, must resume 0.26 (id 7),
    // 0.3 (id 14), 0.305 (id 13) and then the three waits of 0.5 as ids 0, 2, 9.
    std::sort(expected.begin(), expected.end());
    Fixture f;
    std::vector<std::pair<int, int>> resumed;
    for (int id = 0; id < int(delays.size()); ++id)
        f.runner->StartJob(WaitAndNote(delays[std::size_t(id)], id, &resumed, &f.scene.GetTime()));
    // 410 frames reach 102.5 s, past the longest wait of 100 s.
    for (int i = 0; i < 410; ++i) f.scene.Step(float(dt));
    ASSERT_EQ(resumed.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(resumed[k].first, std::get<0>(expected[k])) << "resume " << k;
        EXPECT_EQ(resumed[k].second, std::get<2>(expected[k])) << "resume " << k;
    }
}

// One frame longer than the half minute the near waits are kept for: every wait due in it
// resumes in it, the far ones too, in due order.
TEST(Jobs, AFrameLongerThanTheNearWaitsResumesAllThatFellDue) {
    Fixture f;
    // The cap on a frame's time has to be raised first, or the 80 s step below could be cut short.
    f.scene.GetTime().SetMaximumDeltaTime(100);
    std::vector<std::pair<int, int>> resumed;
    const std::vector<float> delays = {70, 0.5f, 45, 20, 90};
    for (int id = 0; id < int(delays.size()); ++id)
        f.runner->StartJob(WaitAndNote({delays[std::size_t(id)]}, id, &resumed, &f.scene.GetTime()));
    // Time goes from 0 to 80 in one frame, so the waits of 0.5, 20, 45 and 70 s end in it, in that
    // order, which is ids 1, 3, 2, 0. The wait of 90 s stays.
    f.scene.Step(80);
    const std::vector<std::pair<int, int>> expected = {{1, 1}, {1, 3}, {1, 2}, {1, 0}};
    EXPECT_EQ(resumed, expected);
    f.scene.Step(0.25f);
    f.scene.Step(10);
    ASSERT_EQ(resumed.size(), 5u);
    // Frame 2 ends at 80.25 s, too early for the last wait. Frame 3 reaches 90.25 s.
    EXPECT_EQ(resumed.back(), std::make_pair(3, 4));
}

// A wait of no number of seconds never ends, and holds up no other; one of minus infinity ends
// at once.
TEST(Jobs, AWaitOfNoNumberNeverEndsAndHoldsUpNoOther) {
    Fixture f;
    std::vector<std::pair<int, int>> resumed;
    // Not-a-number compares false with every time, so it has no place in an order of due times. It
    // starts first here, ahead of the waits it must not hold up.
    const std::vector<float> delays = {std::nanf(""), -std::numeric_limits<float>::infinity(), 0.5f};
    for (int id = 0; id < int(delays.size()); ++id)
        f.runner->StartJob(WaitAndNote({delays[std::size_t(id)]}, id, &resumed, &f.scene.GetTime()));
    for (int i = 0; i < 100; ++i) f.scene.Step(0.25f);
    const std::vector<std::pair<int, int>> expected = {{1, 1}, {2, 2}};
    EXPECT_EQ(resumed, expected);
}

TEST(Jobs, RunsSynchronouslyToTheFirstWaitAndNextFrameWaitsAFrame) {
    Fixture f;
    // State is handed to these job lambdas as parameters, which are stored in the coroutine.
    // Captures would stay in the lambda object, which the coroutine does not keep alive.
    auto job = [](std::vector<std::string>& log) -> Job {
        log.push_back("job begins");
        co_await NextFrame{};
        log.push_back("job resumed");
    };
    f.runner->StartJob(job(f.log));
    f.log.push_back("started");
    f.scene.Step(0.01f);
    // "job begins" stands before "started" because StartJob runs the body up to its first wait
    // before returning. The resume falls between Update and LateUpdate.
    EXPECT_EQ(f.log, (std::vector<std::string>{"job begins", "started", "Update", "job resumed", "LateUpdate"}));
}

TEST(Jobs, EndOfFrameRunsAfterLateTicksAndARenderHook) {
    Fixture f;
    // The hook marks the point of rendering, so the log shows that the end-of-frame wait resumes
    // after it and not merely after LateUpdate.
    f.scene.SetRenderHook([&] { f.log.push_back("render"); });
    auto job = [](std::vector<std::string>& log) -> Job {
        co_await EndOfFrame{};
        log.push_back("end of frame");
    };
    f.runner->StartJob(job(f.log));
    f.scene.Step(0.01f);
    EXPECT_EQ(f.log, (std::vector<std::string>{"Update", "LateUpdate", "render", "end of frame"}));
}

TEST(Jobs, JobStartedInsideAnotherJobRunsAtOnce) {
    Fixture f;
    struct Local {
        static Job Inner(std::vector<std::string>& log) {
            log.push_back("inner begins");
            co_await NextFrame{};
            log.push_back("inner resumed");
        }
        static Job Outer(Runner& r, std::vector<std::string>& log) {
            co_await NextFrame{};
            log.push_back("outer before");
            JobHandle inner = r.StartJob(Inner(log));
            log.push_back("outer after");
            co_await inner;  // awaiting another job
            log.push_back("outer done");
        }
    };
    f.runner->StartJob(Local::Outer(*f.runner, f.log));
    // The runner's ticks are muted so that the exact log below holds job lines alone.
    f.runner->log = nullptr;
    f.scene.Step(0.01f);
    // The inner job runs to its own wait inside StartJob, ahead of "outer after". That wait began
    // during this frame's resumes and must not end in the same frame.
    EXPECT_EQ(f.log, (std::vector<std::string>{"outer before", "inner begins", "outer after"}));
    f.scene.Step(0.01f);
    // Two frames leave room for inner to resume and for outer to go on after it. The checks fix
    // the final order, not the frame in which outer wakes.
    f.scene.Step(0.01f);
    EXPECT_EQ(f.log.back(), "outer done");
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "inner resumed"), 1);
}

TEST(Jobs, StoppingIsHarmlessTwiceAndAfterTheEnd) {
    Fixture f;
    int runs = 0;
    auto job = [](int& runs) -> Job {
        for (;;) {
            ++runs;
            co_await NextFrame{};
        }
    };
    JobHandle h = f.runner->StartJob(job(runs));
    f.scene.Step(0.01f);
    EXPECT_TRUE(h.IsRunning());
    f.runner->StopJob(h);
    f.runner->StopJob(h);
    f.scene.Step(0.01f);
    EXPECT_FALSE(h.IsRunning());
    // One run inside StartJob and one in the first frame. The frame after the stop adds none.
    EXPECT_EQ(runs, 2);

    auto quick = []() -> Job { co_return; };
    JobHandle done = f.runner->StartJob(quick());
    // A body that never waits is finished before StartJob returns, so its handle is already over
    // and Stop has nothing to end. The same must hold for a handle that never had a job.
    EXPECT_FALSE(done.IsRunning());
    done.Stop();
    JobHandle empty;
    empty.Stop();
}

TEST(Jobs, DeactivationStopsJobsButDisablingDoesNot) {
    struct Case {
        const char* what;
        std::function<void(Runner&)> act;
        // The first of the three frames comes before the act, so every case has at least one tick.
        // Disabling leaves all 3, and deactivating stops the job at once and leaves 1.
        int ticks;  // over three frames
        bool keepsRunning;
    };
    const Case cases[] = {
        {"disable component", [](Runner& r) { r.SetEnabled(false); }, 3, true},
        {"deactivate object", [](Runner& r) { r.GetGameObject().SetActive(false); }, 1, false},
        // destruction waits for the end of the frame, so that frame's resume still happens
        {"destroy object", [](Runner& r) { r.GetScene().Destroy(r.GetGameObject()); }, 2, false},
    };
    for (const Case& c : cases) {
        Fixture f;
        int ticks = 0;
        auto job = [](int& ticks) -> Job {
            for (;;) {
                co_await NextFrame{};
                ++ticks;
            }
        };
        JobHandle h = f.runner->StartJob(job(ticks));
        f.scene.Step(0.01f);
        c.act(*f.runner);
        f.scene.Step(0.01f);
        f.scene.Step(0.01f);
        EXPECT_EQ(ticks, c.ticks) << c.what;
        EXPECT_EQ(h.IsRunning(), c.keepsRunning) << c.what;
    }
}

TEST(Jobs, StartOnAnInactiveObjectIsRefusedWithAnError) {
    Fixture f;
    LogCapture capture;
    f.runner->GetGameObject().SetActive(false);
    bool ran = false;
    auto job = [](bool& ran) -> Job {
        ran = true;
        co_return;
    };
    JobHandle h = f.runner->StartJob(job(ran));
    // Refusal comes before the body starts. Otherwise the part ahead of the first wait would
    // already have run.
    EXPECT_FALSE(ran);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

TEST(Jobs, WaitUntilGoesOnAtOnceWhenTrueAndOtherwiseChecksEachFrame) {
    Fixture f;
    f.runner->log = nullptr;
    bool flag = true;
    int stage = 0;
    auto job = [](bool& flag, int& stage) -> Job {
        co_await WaitUntil([&] { return flag; });
        stage = 1;  // already true: no frame passes
        flag = false;
        co_await WaitUntil([&] { return flag; });
        stage = 2;
    };
    f.runner->StartJob(job(flag, stage));
    // Holds with no frame stepped, so the first wait did not suspend at all. The job has also
    // cleared the flag by now, and the second wait is pending.
    EXPECT_EQ(stage, 1);
    f.scene.Step(0.01f);
    f.scene.Step(0.01f);
    EXPECT_EQ(stage, 1);
    // Set between frames, so the next frame's check is the first to see it.
    flag = true;
    f.scene.Step(0.01f);
    EXPECT_EQ(stage, 2);
}

TEST(Jobs, PhysicsStepWaitResumesAfterTheFixedTicks) {
    Fixture f;
    f.runner->log = nullptr;
    // Three outcomes are told apart: -1 for not resumed, 0 for resumed outside a fixed step, 1 for
    // resumed inside one.
    int resumedInStep = -1;
    auto job = [](Scene& s, int& out) -> Job {
        co_await PhysicsStep{};
        out = s.GetTime().InFixedStep() ? 1 : 0;
    };
    f.runner->StartJob(job(f.scene, resumedInStep));
    f.scene.Step(0.01f);
    EXPECT_EQ(resumedInStep, -1);  // no physics step in this frame
    f.scene.Step(0.01f);
    EXPECT_EQ(resumedInStep, 1);
}

TEST(Jobs, AnExceptionEndsOnlyItsJob) {
    Fixture f;
    f.runner->log = nullptr;
    LogCapture capture;
    int other = 0;
    auto bad = []() -> Job {
        co_await NextFrame{};
        // Thrown from a resume inside the frame loop, not from StartJob. It must end up in the log
        // as an error and not come out of Step.
        throw std::runtime_error("broken job");
    };
    auto good = [](int& n) -> Job {
        for (;;) {
            co_await NextFrame{};
            ++n;
        }
    };
    JobHandle b = f.runner->StartJob(bad());
    f.runner->StartJob(good(other));
    f.scene.Step(0.01f);
    f.scene.Step(0.01f);
    EXPECT_FALSE(b.IsRunning());
    // The good job counts both frames, including the one in which the other job throws.
    EXPECT_EQ(other, 2);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "broken job"));
}

TEST(Jobs, InvokeRepeatingWaitsItsDelayThenRepeatsAtItsRate) {
    Fixture f;
    f.runner->log = nullptr;
    std::vector<int> frames;
    f.runner->InvokeRepeating([&] { frames.push_back(f.scene.GetTime().FrameCount()); }, 0.5f, 0.25f);
    for (int i = 0; i < 10; ++i) f.scene.Step(0.1f);
    // Each due time is counted from the previous due time, not from the frame that ran it. The
    // call due at 0.75 runs at 0.8, yet the next is due at 1.0 and runs in frame 10; counted from
    // 0.8 it would be 1.05 and frame 11.
    EXPECT_EQ(frames, (std::vector<int>{5, 8, 10}));  // 0.5, 0.75 (0.8), 1.0
    f.runner->CancelInvoke();
    // Without the cancel, calls would fall due at 1.25 and 1.5 within these frames.
    for (int i = 0; i < 5; ++i) f.scene.Step(0.1f);
    EXPECT_EQ(frames.size(), 3u);
}

TEST(Jobs, SteadyStateStartsReuseFrames) {
    Fixture f;
    f.runner->log = nullptr;
    auto job = []() -> Job { co_await NextFrame{}; };
    // The first round makes the pool grow to 100 coroutine frames at once, and the step after it
    // ends those jobs and gives the frames back.
    for (int i = 0; i < 100; ++i) f.runner->StartJob(job());
    f.scene.Step(0.01f);
    // Read after the warm-up, so just the later growth counts. Each later round starts the same
    // number of jobs and ends them before the next, so the pool needs no new chunk.
    const auto chunks = FramePool::ChunkAllocations();
    for (int frame = 0; frame < 50; ++frame) {
        for (int i = 0; i < 100; ++i) f.runner->StartJob(job());
        f.scene.Step(0.01f);
    }
    EXPECT_EQ(FramePool::ChunkAllocations(), chunks);
}
