// The tween stage with 10,000 running Move tweens, per tween; goal: under 100 ns. The direct
// SetPosition loop over the same transforms is the floor to read the ratio against.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/anim/Tweens.h"
#include "engine/core/Scene.h"

namespace {
constexpr int kTweens = 10000;

struct Field {
    engine::Scene scene;
    std::vector<engine::Transform*> transforms;
    explicit Field(bool parented) {
        engine::Transform* parent = parented ? &scene.CreateObject("Root").GetTransform() : nullptr;
        for (int i = 0; i < kTweens; ++i) transforms.push_back(&scene.CreateObject("Item", parent).GetTransform());
    }
    void StartMoves() {
        // Endless so that every tween is still running in every measured frame.
        for (int i = 0; i < kTweens; ++i)
            engine::Tweens::Move(*transforms[std::size_t(i)], {float(i), 1, 2}, 5.0f + float(i % 7)).SetLoops(-1, engine::LoopType::Yoyo);
    }
};

void PerTween(benchmark::State& state) {
    state.counters["per_tween"] = benchmark::Counter(kTweens, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DirectSetPosition(benchmark::State& state) {
    Field f(false);
    float x = 0;
    for (auto _ : state) {
        x += 0.001f;
        for (engine::Transform* t : f.transforms) t->SetPosition({x, 1, 2});
        benchmark::ClobberMemory();
    }
    PerTween(state);
}
BENCHMARK(BM_DirectSetPosition);

void BM_TweenStage_Move(benchmark::State& state) {
    Field f(state.range(0) != 0);
    f.StartMoves();
    auto& tweens = engine::TweenManager::Of(f.scene);
    tweens.Advance(0.016f, 0.016f);  // start values read
    for (auto _ : state) {
        tweens.Advance(0.016f, 0.016f);
        benchmark::ClobberMemory();
    }
    if (tweens.RunningCount() != std::size_t(kTweens)) state.SkipWithError("tweens ended");
    PerTween(state);
}
BENCHMARK(BM_TweenStage_Move)->Arg(0)->Arg(1)->ArgName("parented");

void BM_SceneStep_OnlyTweens(benchmark::State& state) {
    Field f(false);
    f.StartMoves();
    f.scene.Step(0.016f);
    for (auto _ : state) f.scene.Step(0.016f);
    PerTween(state);
}
BENCHMARK(BM_SceneStep_OnlyTweens);

void BM_TweenStage_Sequences(benchmark::State& state) {
    // 10,000 tweens in 5,000 two-step endless sequences (the pulse of a production point).
    Field f(false);
    for (int i = 0; i < kTweens; i += 2) {
        auto s = engine::Tweens::CreateSequence(f.scene);
        s.Append(engine::Tweens::Scale(*f.transforms[std::size_t(i)], 1.2f, 0.5f).SetEase(engine::Ease::Linear))
            .Append(engine::Tweens::Scale(*f.transforms[std::size_t(i)], 1.0f, 0.5f).SetEase(engine::Ease::Linear))
            .SetLoops(-1);
        engine::Tweens::Move(*f.transforms[std::size_t(i + 1)], {1, 2, 3}, 3.0f).SetLoops(-1, engine::LoopType::Yoyo);
    }
    auto& tweens = engine::TweenManager::Of(f.scene);
    tweens.Advance(0.016f, 0.016f);
    for (auto _ : state) {
        tweens.Advance(0.016f, 0.016f);
        benchmark::ClobberMemory();
    }
    PerTween(state);
}
BENCHMARK(BM_TweenStage_Sequences);

void BM_StartAndFinish(benchmark::State& state) {
    // Churn: 10,000 short tweens made, played to their end in one frame and released.
    Field f(false);
    auto& tweens = engine::TweenManager::Of(f.scene);
    for (auto _ : state) {
        for (engine::Transform* t : f.transforms) engine::Tweens::Move(*t, {1, 1, 1}, 0.01f);
        tweens.Advance(0.016f, 0.016f);
        tweens.Advance(0.016f, 0.016f);  // releases the finished slots
    }
    PerTween(state);
}
BENCHMARK(BM_StartAndFinish);
}  // namespace

BENCHMARK_MAIN();
