// The Navigation stage (crowd update, write-back, remaining distance, planning) against
// Detour's dtCrowd::update alone, on the same store-sized mesh with agents walking between
// random points and picking a new one on arrival.
#include <benchmark/benchmark.h>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Random.h"
#include "engine/nav/AgentCrowd.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavigationWorld.h"
#include "support/BenchMain.h"

using namespace engine;

namespace {

// Both sides advance by this same step, so one timed iteration is one frame of 1/60 s in either
// benchmark.
constexpr float kDt = 1.0f / 60.0f;
// Arrival distance on both sides: the agents' stopping distance in the stage run and the retarget
// test in both, so agents turn round at the same point.
constexpr float kStop = 0.3f;
constexpr int kWarmFrames = 600;  // past the start, when every agent sets off at once

// 40 x 40 floor, 20 shelves of 4 x 1 in four aisles (every other one turned).
std::vector<NavBox> Floors() { return {{{0, -0.05f, 0}, {20, 0.05f, 20}, 0}}; }
// NavBox takes a centre, half sizes and a turn in degrees, so {2, 1, 0.5} is a 4 x 1 footprint, 2
// high. Row 1, column 2 lands at x = -14 + 14 = 0, z = -12 + 8 = -4, and since 1 + 2 is odd it is
// turned by 90.
std::vector<NavBox> Shelves() {
    std::vector<NavBox> shelves;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col)
            shelves.push_back({{-14.0f + 7.0f * float(col), 1, -12.0f + 8.0f * float(row)}, {2, 1, 0.5f}, (row + col) % 2 ? 90.0f : 0.0f});
    return shelves;
}

// The same goal points for both sides.
std::vector<Vector3> GoalPoints(NavigationWorld& nav) {
    // The fixed seed makes each call draw the same sequence, so two worlds built from the same
    // boxes give the same list.
    Random random(1234);
    std::vector<Vector3> points;
    // Needs a built mesh: the loop ends only after 1024 draws have landed within 0.5 of it. The
    // sampled hit is kept, not the raw draw, so a draw just inside a shelf's margin becomes a
    // point on the mesh.
    while (points.size() < 1024) {
        Vector3 p{random.Range(-19.0f, 19.0f), 0, random.Range(-19.0f, 19.0f)}, hit;
        if (nav.SamplePosition(p, 0.5f, hit)) points.push_back(hit);
    }
    return points;
}

int CapacityFor(int count) {
    // Doubles from 8 until the count fits: 10 gives 16, 50 gives 64, 400 gives 512.
    int capacity = 8;
    while (capacity < count) capacity *= 2;
    return capacity;
}

void BM_NavigationStage(benchmark::State& state) {
    const int count = int(state.range(0));
    Scene scene;
    auto& nav = scene.Service<NavigationWorld>();
    for (const NavBox& f : Floors()) nav.AddFloor(f);
    for (const NavBox& s : Shelves()) nav.AddObstacle(s);
    nav.Build();
    const std::vector<Vector3> points = GoalPoints(nav);
    std::vector<NavMeshAgent*> agents;
    // Runs on through starts, first goals and later goals, wrapping at 1024. With 400 agents the
    // starts are points 0 to 399 and the first goals 400 to 799, the same as in the Detour run.
    std::size_t next = 0;
    for (int i = 0; i < count; ++i) {
        GameObject& o = scene.CreateObject("Agent");
        o.GetTransform().SetPosition(points[next++ % points.size()]);
        auto& agent = o.AddComponent<NavMeshAgent>();
        agent.SetStoppingDistance(kStop);
        agents.push_back(&agent);
    }
    scene.Step(kDt);  // places the agents
    for (NavMeshAgent* a : agents) a->SetDestination(points[next++ % points.size()]);
    long long retargets = 0;
    auto frame = [&] {
        // The pending test comes first, so an agent still waiting for its new path is not counted
        // as arrived again. New goals are set before the step, which puts their planning inside
        // the timed frame.
        for (NavMeshAgent* a : agents)
            if (!a->PathPending() && a->RemainingDistance() <= kStop) {
                a->SetDestination(points[next++ % points.size()]);
                ++retargets;
            }
        scene.Step(kDt);
    };
    for (int i = 0; i < kWarmFrames; ++i) frame();
    // Warm-up arrivals are dropped so that the counter covers timed frames only.
    retargets = 0;
    long long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    // Summed over all agents, not per agent: 30 arrivals in 1500 frames give 20. Close figures on
    // both sides show that they carried a like load of replanning.
    state.counters["arrivals per 1k frames"] = 1000.0 * double(retargets) / double(frames);
}

void BM_DetourCrowdOnly(benchmark::State& state) {
    const int count = int(state.range(0));
    // Declared before the crowd and the query, which keep raw pointers into this mesh, so it is
    // destroyed after them.
    nav_detail::NavMeshBuild built = nav_detail::BuildNavMesh(NavBuildSettings{}, Floors(), Shelves());
    Scene scene;  // only to draw the same goal points
    auto& nav = scene.Service<NavigationWorld>();
    for (const NavBox& f : Floors()) nav.AddFloor(f);
    for (const NavBox& s : Shelves()) nav.AddObstacle(s);
    nav.Build();
    const std::vector<Vector3> points = GoalPoints(nav);

    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd(dtAllocCrowd(), dtFreeCrowd);
    crowd->init(CapacityFor(count), 0.5f, built.mesh.get());
    // Has to follow init, which fills in Detour's default avoidance parameters.
    nav_detail::ConfigureAvoidance(*crowd);
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query(dtAllocNavMeshQuery(), dtFreeNavMeshQuery);
    query->init(built.mesh.get(), 2048);
    dtQueryFilter filter;
    const float extents[3] = {3, 2, 3};
    std::size_t next = 0;
    // A move request takes a polygon reference and a point on that polygon, so the goal is looked
    // up on the mesh first. On a retarget this lookup is part of the timed frame.
    auto requestNext = [&](int idx) {
        const Vector3 p = points[next++ % points.size()];
        const float pos[3] = {p.x, p.y, p.z};
        dtPolyRef ref = 0;
        float nearest[3];
        query->findNearestPoly(pos, extents, &filter, &ref, nearest);
        crowd->requestMoveTarget(idx, ref, nearest);
    };
    const dtCrowdAgentParams params = nav_detail::MakeCrowdParams(0.5f, 2.0f, 3.5f, 8.0f);
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) {
        const Vector3 p = points[next++ % points.size()];
        const float pos[3] = {p.x, p.y, p.z};
        ids.push_back(crowd->addAgent(pos, &params));
    }
    for (int id : ids) requestNext(id);
    long long retargets = 0;
    auto frame = [&] {
        for (int id : ids) {
            const dtCrowdAgent* ag = crowd->getAgent(id);
            // The valid state plays the part of the pending test in the stage run: a goal still
            // being planned is not judged. The distance is straight and ignores height.
            if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && dtVdist2D(ag->npos, ag->targetPos) <= kStop) {
                requestNext(id);
                ++retargets;
            }
        }
        crowd->update(kDt, nullptr);
    };
    for (int i = 0; i < kWarmFrames; ++i) frame();
    retargets = 0;
    long long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["arrivals per 1k frames"] = 1000.0 * double(retargets) / double(frames);
}

// Floor half size in units, cell size in millimetres; 20 shelves either way.
void BM_Build(benchmark::State& state) {
    const float half = float(state.range(0));
    NavBuildSettings settings;
    // Millimetres because benchmark arguments are integers: 150 becomes 0.15.
    settings.cellSize = float(state.range(1)) / 1000.0f;
    const std::vector<NavBox> floors{{{0, -0.05f, 0}, {half, 0.05f, half}, 0}};
    for (auto _ : state) {
        nav_detail::NavMeshBuild built = nav_detail::BuildNavMesh(settings, floors, Shelves());
        // Keeps the optimiser from treating the built mesh as unused.
        benchmark::DoNotOptimize(built.mesh.get());
        state.counters["polygons"] = built.polygonCount;
    }
}

// The goals in main look these runs up by name and argument, as in "navigation stage/50", so a
// changed name or size must be changed there too.
BENCHMARK(BM_NavigationStage)->Name("navigation stage")->Arg(10)->Arg(50)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DetourCrowdOnly)->Name("dtCrowd update")->Arg(10)->Arg(50)->Arg(400)->Unit(benchmark::kMicrosecond);
// The first two compare floor sizes at one cell size; the last three share a floor and vary the
// cell.
BENCHMARK(BM_Build)->Name("build mesh (half size, cell mm)")->Args({20, 150})->Args({30, 150})->Args({30, 100})->Args({30, 200})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<bench_support::RatioGoal> goals;
    for (const char* n : {"10", "50", "400"})
        goals.push_back({std::string("navigation stage/") + n, std::string("dtCrowd update/") + n, 1.3,
                         nullptr});
    // Each goal holds only a char pointer into these strings. The pointers are taken after the
    // last push_back, since growth would move the strings, and static storage keeps them valid
    // through the run. Both loops use the same order, so index i matches.
    static std::vector<std::string> labels;
    for (const char* n : {"10", "50", "400"}) labels.push_back(std::string("navigation stage / dtCrowd update, ") + n + " agents");
    for (std::size_t i = 0; i < goals.size(); ++i) goals[i].what = labels[i].c_str();
    return bench_support::RunWithRatios(argc, argv, goals);
}
