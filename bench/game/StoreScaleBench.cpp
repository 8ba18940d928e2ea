// The whole store headless, the bot playing, at two sizes: the shipped store and one eight times
// it (bench/data/store-x8.json: 24 shoppers, 16 shelves, 16 stations). Reported per frame; the
// goal: the big store's frame within 8x of the small one's, with no error in the log.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "app/HeadlessRunner.h"
#include "content/StoreData.h"
#include "engine/core/Log.h"
#include "game/tuning/VariableClass.h"
#include "support/BenchMain.h"

#ifndef STOREFLOOR_BENCH_DATA_DIR
#define STOREFLOOR_BENCH_DATA_DIR "bench/data"
#endif

namespace {

constexpr double kMinutes = 5;
std::map<std::string, std::size_t> errors;  // per store, over every run

void BM_HeadlessStore(benchmark::State& state, const std::string& data) {
    const std::string name = data.empty() ? "first" : "x8";
    const std::string save = (std::filesystem::temp_directory_path() / ("storefloor-bench-" + name + ".db")).string();
    long frames = 0;
    for (auto _ : state) {
        std::filesystem::remove(save);
        Game::VariableClass::ResetToInitialValues();
        app::RunOptions options;
        options.bot = true;
        options.minutes = kMinutes;
        options.seed = 7;
        options.save = save;
        options.data = data;
        options.printSpeed = false;
        std::ostringstream out, err;
        engine::LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        const app::RunResult result = app::RunHeadless(options, out, err);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        errors[name] += log.Count(engine::LogLevel::Error);
        frames = long(kMinutes * 60 / options.frameTime + 0.5);
        state.counters["served"] = result.served;
        if (result.exitCode != 0) state.SkipWithError(("the run failed: " + err.str()).c_str());
    }
    std::filesystem::remove(save);
    state.counters["items"] = double(frames);  // the ratio is per frame
    state.counters["errors"] = double(errors[name]);
}

BENCHMARK_CAPTURE(BM_HeadlessStore, first, std::string())->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeadlessStore, x8, std::string(STOREFLOOR_BENCH_DATA_DIR) + "/store-x8.json")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsole(false);  // the bot's run logs every packed box
    const int code = bench_support::RunWithRatios(
        argc, argv,
        {{"BM_HeadlessStore/x8/iterations:1/manual_time", "BM_HeadlessStore/first/iterations:1/manual_time", 8.0,
          "frame cost, the store eight times the first against the first"}});
    for (const auto& [store, count] : errors)
        std::printf("%-60s %10zu    (goal 0) %s\n", ("errors in the log, " + store + " store").c_str(), count, count == 0 ? "ok" : "MISSED");
    return code;
}
