#pragma once
// A small scene that exercises the engine headless until the store takes its place: a spawner
// sends products along a belt with jobs, and a collector destroys them at the end.
#include "engine/core/Scene.h"

namespace app {

struct DemoStats {
    int spawned = 0;
    int collected = 0;
};

void BuildDemoScene(engine::Scene& scene, DemoStats& stats, unsigned seed);

}  // namespace app
