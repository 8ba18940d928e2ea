// Cost of the progress store's flush: with nothing changed (the game flushes many times a
// frame) and with 20 changed keys (one commit); and of unchanged writes by name and by Key. Ends with a summary line measured in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/ProgressStore.h"

namespace {

constexpr int kKeys = 20;

class TempStore {
public:
    TempStore() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/storefloor-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        if (store_.Open(dir_ + "/progress.db") != engine::OpenStatus::Ok) std::abort();
        for (int i = 0; i < kKeys; ++i) keys_.push_back("ButtonClickCount" + std::to_string(i));
        // A realistic save: the fixed keys plus some per-object flags.
        for (int i = 0; i < 80; ++i) store_.SetInt("Zone" + std::to_string(i) + "_active", 1);
        store_.Flush();
    }
    ~TempStore() {
        store_.Close();
        std::filesystem::remove_all(dir_);
    }

    engine::ProgressStore& Store() { return store_; }

    void SetChanged() {
        ++round_;
        for (int i = 0; i < kKeys; ++i) {
            if (i % 4 == 3) store_.SetFloat(keys_[i], float(round_) * 0.5f);
            else store_.SetInt(keys_[i], round_ + i);
        }
    }

private:
    std::string dir_;
    engine::ProgressStore store_;
    std::vector<std::string> keys_;
    int round_ = 0;
};

void BM_FlushNothingChanged(benchmark::State& state) {
    TempStore temp;
    for (auto _ : state) benchmark::DoNotOptimize(temp.Store().Flush());
}
BENCHMARK(BM_FlushNothingChanged);

void BM_Commit20Keys(benchmark::State& state) {
    TempStore temp;
    std::vector<double> times;
    times.reserve(1 << 16);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        temp.SetChanged();
        benchmark::DoNotOptimize(temp.Store().Flush());
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        // A checkpoint every 1000 commits (about 20 s of a change every physics tick), as the
        // game's periodic checkpoint would do; the log is then rewritten in place.
        if (times.size() % 1000 == 0) {
            state.PauseTiming();
            temp.Store().Checkpoint();
            state.ResumeTiming();
        }
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) state.counters["median_us"] = times[times.size() / 2];
}
BENCHMARK(BM_Commit20Keys);

// The game writes its saved values every frame, almost always unchanged: by name each write
// hashes its key, through a kept Key it goes straight to the entry.
void BM_SetUnchangedByName(benchmark::State& state) {
    TempStore temp;
    temp.SetChanged();
    std::vector<std::string> names;
    for (int i = 0; i < kKeys; ++i) names.push_back("ButtonClickCount" + std::to_string(i));
    for (auto _ : state)
        for (const std::string& name : names) temp.Store().SetInt(name, 1);
}
BENCHMARK(BM_SetUnchangedByName);

void BM_SetUnchangedByKey(benchmark::State& state) {
    TempStore temp;
    temp.SetChanged();
    std::vector<engine::ProgressStore::Key> keys;
    for (int i = 0; i < kKeys; ++i) keys.emplace_back("ButtonClickCount" + std::to_string(i));
    for (auto _ : state)
        for (const auto& key : keys) temp.Store().SetInt(key, 1);
}
BENCHMARK(BM_SetUnchangedByKey);

double Median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Both figures from one store in one run, so the ratio compares like with like.
void PrintSummary() {
    using Clock = std::chrono::steady_clock;
    TempStore temp;
    engine::ProgressStore& store = temp.Store();

    std::vector<double> flushNs;
    for (int round = 0; round < 21; ++round) {
        constexpr int kCalls = 1'000'000;
        auto start = Clock::now();
        for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(store.Flush());
        flushNs.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kCalls);
    }
    std::vector<double> commitUs;
    for (int i = 0; i < 5000; ++i) {
        auto start = Clock::now();
        temp.SetChanged();
        store.Flush();
        commitUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (i % 1000 == 999) store.Checkpoint();
    }
    double flush = Median(flushNs);
    double commit = Median(commitUs);
    std::printf("no-change flush: %.2f ns, 20-key commit median: %.2f us, ratio %.0fx\n", flush, commit,
                commit * 1000.0 / flush);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
