// Frame-tick dispatch and job resumption at the scale of a busy store.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/jobs/Job.h"
#include "support/AllocationCounter.h"
#include "support/BenchMain.h"

using namespace engine;

namespace {

constexpr int kCount = 10000;

struct Ticker : Component {
    int ticks = 0;
    void Update() override { benchmark::DoNotOptimize(++ticks); }
};

struct Idle : Component {};

// Frame time below the physics step and no physics ticks: the frame cost is the Update dispatch
// plus the loop's fixed overhead.
void BM_SceneFrameTicks(benchmark::State& state) {
    Scene scene;
    scene.Load([](Scene& s) {
        for (int i = 0; i < kCount; ++i) s.CreateObject("t").AddComponent<Ticker>();
    });
    scene.Step(0.001f);
    for (auto _ : state) scene.Step(0.001f);
    state.counters["items"] = kCount;
}
BENCHMARK(BM_SceneFrameTicks)->Name("frame ticks via Scene::Step");

void BM_PlainVirtualLoop(benchmark::State& state) {
    Scene scene;
    std::vector<Component*> all;
    scene.Load([&](Scene& s) {
        for (int i = 0; i < kCount; ++i) all.push_back(&s.CreateObject("t").AddComponent<Ticker>());
    });
    for (auto _ : state)
        for (Component* c : all) c->Update();
    state.counters["items"] = kCount;
}
BENCHMARK(BM_PlainVirtualLoop)->Name("plain virtual loop");

Job Waiter() {
    for (;;) co_await NextFrame{};
}

void BM_ResumeJobs(benchmark::State& state) {
    Scene scene;
    Idle* owner = nullptr;
    scene.Load([&](Scene& s) { owner = &s.CreateObject("jobs").AddComponent<Idle>(); });
    for (int i = 0; i < kCount; ++i) owner->StartJob(Waiter());
    scene.Step(0.001f);
    scene.Step(0.001f);
    long long allocations = 0, frames = 0;
    for (auto _ : state) {
        long long before = bench_support::gAllocations.load(std::memory_order_relaxed);
        scene.Step(0.001f);
        allocations += bench_support::gAllocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    state.counters["items"] = kCount;
    state.counters["heap allocs per frame"] = double(allocations) / double(frames);
}
BENCHMARK(BM_ResumeJobs)->Name("resume 10k waiting jobs");

Job OneFrame() { co_await NextFrame{}; }

// Steady state: each frame starts 100 jobs and finishes the 100 of the frame before.
void BM_StartJobs(benchmark::State& state) {
    Scene scene;
    Idle* owner = nullptr;
    scene.Load([&](Scene& s) { owner = &s.CreateObject("jobs").AddComponent<Idle>(); });
    for (int warm = 0; warm < 3; ++warm) {
        for (int i = 0; i < 100; ++i) owner->StartJob(OneFrame());
        scene.Step(0.001f);
    }
    long long allocations = 0, frames = 0;
    for (auto _ : state) {
        long long before = bench_support::gAllocations.load(std::memory_order_relaxed);
        for (int i = 0; i < 100; ++i) owner->StartJob(OneFrame());
        scene.Step(0.001f);
        allocations += bench_support::gAllocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    state.counters["items"] = 100;
    state.counters["heap allocs per frame"] = double(allocations) / double(frames);
}
BENCHMARK(BM_StartJobs)->Name("start and finish 100 jobs a frame");

long long gTimedResumes = 0;

Job TimedWaiter(float seconds) {
    for (;;) {
        co_await WaitForSeconds{seconds};
        ++gTimedResumes;
    }
}

// Jobs waiting seconds, as a store's shoppers, stations and coins do: a few hundred in the first
// store, thousands in a big one. The cost per wait that falls due should not grow with how many
// are pending.
void BM_TimedWaits(benchmark::State& state) {
    const int pending = int(state.range(0));
    Scene scene;
    Idle* owner = nullptr;
    scene.Load([&](Scene& s) { owner = &s.CreateObject("jobs").AddComponent<Idle>(); });
    for (int i = 0; i < pending; ++i) owner->StartJob(TimedWaiter(0.05f + 1.95f * float((i * 7919) % 1000) / 1000.0f));
    constexpr float kFrame = 1.0f / 60.0f;
    for (int i = 0; i < 240; ++i) scene.Step(kFrame);  // the waits spread over their cycles
    const long long before = gTimedResumes;
    long long frames = 0;
    for (auto _ : state) {
        scene.Step(kFrame);
        ++frames;
    }
    state.counters["items"] = double(gTimedResumes - before) / double(frames);  // waits due a frame
}
BENCHMARK(BM_TimedWaits)->Arg(500)->Arg(8000)->Name("timed waits, pending");

}  // namespace

int main(int argc, char** argv) {
    return bench_support::RunWithRatios(argc, argv,
        {{"frame ticks via Scene::Step", "plain virtual loop", 1.5, "tick dispatch / plain virtual loop"},
         {"resume 10k waiting jobs", "", 10.0, "resume, ns per job"},
         {"timed waits, pending/8000", "timed waits, pending/500", 1.4, "timed waits, per wait due, 8,000 pending vs. 500"}});
}
