// The trigger step with many moving volumes: grid broadphase against testing all pairs.
// Volumes take a random walk in a store-sized area; cost is reported per volume. And 100
// walkers among 2,000 standing volumes against the walkers alone: what stands should cost
// next to nothing. The main
// runs the registered benchmarks, then a short summary of the ratios measured in this run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/math/Random.h"
#include "engine/physics/BroadPhase.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

// Listener that each volume carries, so that trigger events have a receiver. The count is static:
// one running total shared by all fields, not set back between them.
class Counter : public Component {
public:
    static inline long calls = 0;
    void OnTriggerEnter(Collider&) override { ++calls; }
    void OnTriggerStay(Collider&) override { ++calls; }
    void OnTriggerExit(Collider&) override { ++calls; }
};

// Density of the store case: 4000 volumes on 60 x 60 units.
float SideFor(int n) { return 60.0f * std::sqrt(float(n) / 4000.0f); }

// A scene full of volumes plus the random numbers that place and move them. The generator starts
// from the same seed in each field, so two fields of equal count and side begin with the same
// volumes and take the same walk, whichever broadphase they use. The pointers in movers lead into
// objects the scene owns.
struct Field {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    std::vector<Transform*> movers;
    Random rng{1};
    float side = 60;

    Field(int n, float areaSide, BroadphaseMode mode) : side(areaSide) {
        scene->Service<PhysicsWorld>().SetBroadphase(mode);
        for (int i = 0; i < n; ++i) {
            GameObject& o = scene->CreateObject("V");
            o.GetTransform().SetPosition({rng.Range(0.f, side), 0, rng.Range(0.f, side)});
            o.GetTransform().SetRotation(Quaternion::Euler(0, rng.Range(0.f, 360.f), 0));
            const float size = rng.Range(0.5f, 2.0f);
            Collider* c = nullptr;
            switch (i % 3) {
                case 0: {
                    auto& box = o.AddComponent<BoxCollider>();
                    box.size = {size, 1, rng.Range(0.5f, 2.0f)};
                    c = &box;
                    break;
                }
                case 1: c = &o.AddComponent<SphereCollider>(); static_cast<SphereCollider*>(c)->radius = size * 0.5f; break;
                default: {
                    auto& cap = o.AddComponent<CapsuleCollider>();
                    cap.radius = size * 0.25f;
                    cap.height = size;
                    c = &cap;
                }
            }
            // Shape goes by i % 3 and trigger by i % 2, so six volumes in a row cover each mix: 0
            // is a trigger box, 1 a plain sphere, 2 a trigger capsule, 3 a plain box, 4 a trigger
            // sphere, 5 a plain capsule.
            c->isTrigger = i % 2 == 0;  // half the volumes are triggers, half the characters or goods
            o.AddComponent<Counter>();
            movers.push_back(&o.GetTransform());
        }
    }

    // Volumes that never move, on a lattice `spacing` apart over the field (walls, shelves,
    // stations): none overlaps another, half are triggers, all listen.
    void AddStanding(int count, float spacing) {
        // The minimum of one keeps the modulo and division below from dividing by zero when the
        // spacing is wider than the side. With side 112 and spacing 2.5 a row holds int(44.8) =
        // 44, so volume 45 lands in column 1 of row 1, at x = z = 3.75.
        const int perRow = std::max(1, int(side / spacing));
        for (int i = 0; i < count; ++i) {
            GameObject& o = scene->CreateObject("S");
            o.GetTransform().SetPosition({(float(i % perRow) + 0.5f) * spacing, 0, (float(i / perRow) + 0.5f) * spacing});
            o.GetTransform().SetRotation(Quaternion::Euler(0, rng.Range(0.f, 360.f), 0));
            // The widest box, 1.5 by 1.5, has a diagonal of about 2.12, below the 2.5 spacing used
            // here, so no turn brings two neighbours together. These draws advance the generator
            // that the walk uses too: the walkers start in the same places with or without
            // standing volumes, but then take different steps.
            const float size = rng.Range(0.5f, 1.5f);  // the diagonal stays within the spacing
            Collider* c = nullptr;
            switch (i % 3) {
                case 0: {
                    auto& box = o.AddComponent<BoxCollider>();
                    box.size = {size, 1, rng.Range(0.5f, 1.5f)};
                    c = &box;
                    break;
                }
                case 1: c = &o.AddComponent<SphereCollider>(); static_cast<SphereCollider*>(c)->radius = size * 0.5f; break;
                default: {
                    auto& cap = o.AddComponent<CapsuleCollider>();
                    cap.radius = size * 0.25f;
                    cap.height = size;
                    c = &cap;
                }
            }
            c->isTrigger = i % 2 == 0;
            o.AddComponent<Counter>();
        }
    }

    // The random walk is the scene's doing, not the trigger step's: it is timed apart.
    void Move() {
        for (Transform* t : movers) {
            Vector3 p = t->LocalPosition() + Vector3{rng.Range(-0.05f, 0.05f), 0, rng.Range(-0.05f, 0.05f)};
            p.x = std::clamp(p.x, 0.0f, side);
            p.z = std::clamp(p.z, 0.0f, side);
            t->SetLocalPosition(p);
        }
    }
    void Physics() { scene->Service<PhysicsWorld>().Step(); }
    void Step() {
        Move();
        Physics();
    }
};

void Run(benchmark::State& state, float side, BroadphaseMode mode) {
    const int n = int(state.range(0));
    // The library may call this function several times while it settles on an iteration count;
    // each call builds the field anew from the same seed.
    Field field(n, side, mode);
    // Overlaps present from the start are met in these untimed steps, so the timed ones see the
    // walk already under way.
    for (int i = 0; i < 5; ++i) field.Step();
    double pairs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        field.Move();
        state.ResumeTiming();
        field.Physics();
        pairs += double(field.scene->Service<PhysicsWorld>().TriggerPairCount());
    }
    // The flags multiply n by the iterations, divide by the time and invert, which leaves the time
    // per volume and step: 200 us for a step with 2000 volumes gives 100 ns.
    state.counters["per_volume"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["pairs"] = benchmark::Counter(pairs, benchmark::Counter::kAvgIterations);
}

// SideFor(1000) is 30, a quarter of the area for a quarter of the volumes. The density stays the
// same, so a rising cost per volume comes from the count and not from crowding.
void BM_TriggerStep(benchmark::State& state) { Run(state, SideFor(int(state.range(0))), BroadphaseMode::Grid); }
// 500 volumes are an eighth as dense here as 4000, so overlaps per volume rise with the count. At
// 4000 both grid benchmarks run the same field.
void BM_TriggerStepFixedArea(benchmark::State& state) { Run(state, 60, BroadphaseMode::Grid); }
void BM_TriggerStepAllPairs(benchmark::State& state) { Run(state, SideFor(int(state.range(0))), BroadphaseMode::AllPairs); }

// 100 walkers on a store floor, alone or among standing volumes (arg): the standing ones should
// cost next to nothing while they stand.
constexpr int kWalkers = 100;
constexpr float kStoreSide = 112, kStandingSpacing = 2.5f;  // 44 x 44 lattice places
void BM_TriggerStepAmongStanding(benchmark::State& state) {
    Field field(kWalkers, kStoreSide, BroadphaseMode::Grid);
    // Standing volumes go in before the warm-up steps, so their first step is not timed. With
    // argument 0 nothing is added and no random number is drawn.
    field.AddStanding(int(state.range(0)), kStandingSpacing);
    for (int i = 0; i < 5; ++i) field.Step();
    double pairs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        field.Move();
        state.ResumeTiming();
        field.Physics();
        pairs += double(field.scene->Service<PhysicsWorld>().TriggerPairCount());
    }
    state.counters["pairs"] = benchmark::Counter(pairs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TriggerStepAmongStanding)->ArgName("standing")->Arg(0)->Arg(2000)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_TriggerStep)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TriggerStepFixedArea)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TriggerStepAllPairs)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Best of several rounds of `steps` steps, in nanoseconds per step.
double NanosPerStep(int n, float side, BroadphaseMode mode, int steps, int standing = 0, double* pairs = nullptr) {
    Field field(n, side, mode);
    if (standing > 0) field.AddStanding(standing, kStandingSpacing);
    for (int i = 0; i < 5; ++i) field.Step();
    if (pairs) *pairs = double(field.scene->Service<PhysicsWorld>().TriggerPairCount());
    double best = HUGE_VAL;
    for (int round = 0; round < 5; ++round) {
        double took = 0;
        for (int i = 0; i < steps; ++i) {
            field.Move();
            const auto start = std::chrono::steady_clock::now();
            field.Physics();
            took += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        }
        // The least disturbed round counts, since other work on the machine tends to lengthen a
        // round. The field is not rebuilt between rounds, so the walk goes on through them.
        best = std::min(best, took / steps);
    }
    return best;
}

// Pair finding alone, on the bounds of a field's volumes: grid build and scan against the
// all-pairs loop, both keeping only pairs with a trigger. Nanoseconds per pass, best of rounds.
void BroadphaseOnly(int n, double& gridNs, double& allNs) {
    Field field(n, SideFor(n), BroadphaseMode::Grid);
    std::vector<Aabb> boxes;
    std::vector<std::uint8_t> flags;
    for (Transform* t : field.movers) {
        const Collider* c = t->GetGameObject().GetComponent<Collider>();
        boxes.push_back(c->Bounds());
        // The value 2 is the trigger bit, the same one handed to FindPairs and tested in the loop
        // below. A plain volume with a trigger gives 1 | 3 = 3, which has the bit; two plain ones
        // give 1 and are dropped.
        flags.push_back(c->isTrigger ? 3 : 1);
    }
    UniformGrid grid;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
    auto best = [](auto&& pass, int reps) {
        double b = HUGE_VAL;
        for (int round = 0; round < 5; ++round) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < reps; ++i) pass();
            const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
            b = std::min(b, took.count() / reps);
        }
        return b;
    };
    gridNs = best([&] {
        grid.Build(boxes, flags);
        grid.FindPairs(pairs, 2);
        benchmark::DoNotOptimize(pairs.data());
    }, 40);
    allNs = best([&] {
        pairs.clear();
        // j starts past i, so each pair is visited once: 1,999,000 for 2000 volumes. The flag test
        // comes first and spares the box test for pairs without a trigger.
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                if ((flags[i] | flags[j]) & 2 && boxes[i].Overlaps(boxes[j])) pairs.emplace_back(std::uint32_t(i), std::uint32_t(j));
        benchmark::DoNotOptimize(pairs.data());
    }, 10);
}

void Summary() {
    std::printf("\nSummary (best of 5 rounds, this run)\n");
    double alonePairs = 0, amongPairs = 0;
    const double alone = NanosPerStep(kWalkers, kStoreSide, BroadphaseMode::Grid, 200, 0, &alonePairs);
    const double among = NanosPerStep(kWalkers, kStoreSide, BroadphaseMode::Grid, 200, 2000, &amongPairs);
    std::printf("  %d walkers alone: %.1f us (%.0f pairs); among 2000 standing volumes: %.1f us (%.0f pairs): %.2fx (goal <= 1.50) %s\n",
                kWalkers, alone / 1000, alonePairs, among / 1000, amongPairs, among / alone, among / alone <= 1.5 ? "ok" : "MISSED");
    double perVolume[2][4];
    const int counts[4] = {500, 1000, 2000, 4000};
    for (int area = 0; area < 2; ++area) {
        std::printf("  %s\n", area == 0 ? "store density (4000 on 60x60, area grows with the count):" : "fixed 60x60 area:");
        for (int k = 0; k < 4; ++k) {
            const int n = counts[k];
            perVolume[area][k] = NanosPerStep(n, area == 0 ? SideFor(n) : 60.0f, BroadphaseMode::Grid, 40) / n;
            std::printf("    %5d volumes: %7.1f ns per volume\n", n, perVolume[area][k]);
        }
        // A figure near 1 means the step grows in line with the count: eight times the volumes for
        // eight times the time.
        std::printf("    per-volume cost 4000 / 500: %.2fx\n", perVolume[area][3] / perVolume[area][0]);
    }
    const double grid = NanosPerStep(2000, SideFor(2000), BroadphaseMode::Grid, 40);
    const double all = NanosPerStep(2000, SideFor(2000), BroadphaseMode::AllPairs, 10);
    std::printf("  2000 volumes, whole trigger step (the walk timed apart): grid %.0f us, all pairs %.0f us: %.1fx faster\n", grid / 1000, all / 1000, all / grid);
    double gridPairs = 0, allPairs = 0;
    BroadphaseOnly(2000, gridPairs, allPairs);
    std::printf("  2000 volumes, pair finding only: grid %.0f us, all pairs %.0f us: %.1fx faster\n", gridPairs / 1000,
                allPairs / 1000, allPairs / gridPairs);
}

}  // namespace

// Summary takes its own times with the steady clock, so it runs whichever benchmarks were filtered
// out, and after the library has shut down. A MISSED goal is printed but leaves the exit code at
// 0; unknown arguments end the program with 1 before anything is measured.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Summary();
    return 0;
}
