// storefloor: for now a headless engine demo on the same frame loop the game will use.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/DemoScene.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {

void Usage() {
    std::fprintf(stderr,
                 "usage: storefloor [--headless] [--minutes M] [--seed S]\n"
                 "  runs the engine demo scene headless at a fixed frame time of 1/60 s\n");
}

bool ParseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    double minutes = 1.0, seed = 1.0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--headless") continue;
        if ((arg == "--minutes" || arg == "--seed") && i + 1 < argc) {
            double& target = arg == "--minutes" ? minutes : seed;
            if (!ParseNumber(argv[++i], target)) {
                std::fprintf(stderr, "storefloor: %s needs a non-negative number, got \"%s\"\n", arg.c_str(), argv[i]);
                return 2;
            }
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        }
        std::fprintf(stderr, "storefloor: unknown option \"%s\"\n", arg.c_str());
        Usage();
        return 2;
    }

    engine::Scene scene;
    app::DemoStats stats;
    app::BuildDemoScene(scene, stats, unsigned(seed));

    const float frame = 1.0f / 60.0f;
    const long frames = long(minutes * 60.0 * 60.0);
    const auto wallStart = std::chrono::steady_clock::now();
    for (long f = 1; f <= frames; ++f) {
        scene.Step(frame);
        if (f % (60 * 10) == 0)
            std::printf("%02ld:%02ld spawned=%d collected=%d live=%zu\n", f / 3600, (f / 60) % 60, stats.spawned,
                        stats.collected, scene.ObjectCount());
    }
    scene.Quit();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double simulated = double(frames) * frame;
    std::printf("summary: time=%02d:%02d spawned=%d collected=%d speed=%.0fx\n", int(simulated) / 60, int(simulated) % 60,
                stats.spawned, stats.collected, wall > 0 ? simulated / wall : 0.0);
    return 0;
}
