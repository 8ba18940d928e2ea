#pragma once
// A benchmark main that also prints ratios between results of the same run, so a goal such as
// "at most 1.5x the plain loop" is read off one machine state rather than two runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/LargePages.h"

namespace bench_support {

struct RatioGoal {
    std::string numerator;    // benchmark name, as printed
    std::string denominator;  // benchmark name, or "" to compare against an absolute goal
    double goal;              // numerator/denominator (or ns per item) must stay at or below this
    const char* what;
    bool lowerIsBetter = true;
};

// A goal on a counter one benchmark computed itself, such as a ratio between sizes it ran in turns.
struct CounterGoal {
    std::string benchmark;  // benchmark name, as printed
    std::string counter;
    double goal;  // the counter must stay at or below this
    const char* what;
};

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nsPerItem;  // real time per iteration, or per item when counted
    std::map<std::string, std::string> failed;  // benchmark name -> why
    std::map<std::string, std::map<std::string, double>> counters;  // benchmark name -> counter -> value

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration && r.aggregate_name != "median") continue;
            if (r.error_occurred) {
                failed[r.run_name.str()] = r.error_message;
                continue;
            }
            double ns = r.GetAdjustedRealTime();
            auto it = r.counters.find("items");
            if (it != r.counters.end() && it->second.value > 0) ns /= it->second.value;
            std::string name = r.run_name.str();
            nsPerItem[name] = ns;
            for (const auto& [key, counter] : r.counters) counters[name][key] = counter.value;
        }
    }
};

inline int RunWithRatios(int argc, char** argv, const std::vector<RatioGoal>& goals,
                         const std::vector<CounterGoal>& counterGoals = {}) {
    engine::UseLargePages();  // as the game does
    benchmark::Initialize(&argc, argv);
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    int status = 0;
    // A run that failed has no time to compare: its goal is not met, whatever a zero says.
    auto failed = [&](const char* what, const std::string& name) {
        if (!reporter.failed.count(name)) return false;
        std::printf("%-60s FAILED: %s failed to run\n", what, name.c_str());
        status = 1;
        return true;
    };
    for (const RatioGoal& g : goals) {
        if (failed(g.what, g.numerator) || failed(g.what, g.denominator)) continue;
        auto n = reporter.nsPerItem.find(g.numerator);
        if (n == reporter.nsPerItem.end()) continue;
        if (g.denominator.empty()) {
            std::printf("%-60s %10.2f ns  (goal <= %.2f) %s\n", g.what, n->second, g.goal, n->second <= g.goal ? "ok" : "MISSED");
            continue;
        }
        auto d = reporter.nsPerItem.find(g.denominator);
        if (d == reporter.nsPerItem.end() || d->second <= 0) continue;
        double ratio = n->second / d->second;
        bool ok = g.lowerIsBetter ? ratio <= g.goal : ratio >= g.goal;
        std::printf("%-60s %10.2fx (goal %s %.2f) %s\n", g.what, ratio, g.lowerIsBetter ? "<=" : ">=", g.goal, ok ? "ok" : "MISSED");
    }
    for (const CounterGoal& g : counterGoals) {
        if (failed(g.what, g.benchmark)) continue;
        auto run = reporter.counters.find(g.benchmark);
        if (run == reporter.counters.end()) continue;  // filtered out
        auto c = run->second.find(g.counter);
        if (c == run->second.end()) {
            std::printf("%-60s FAILED: %s gave no %s\n", g.what, g.benchmark.c_str(), g.counter.c_str());
            status = 1;
            continue;
        }
        std::printf("%-60s %10.2fx (goal <= %.2f) %s\n", g.what, c->second, g.goal, c->second <= g.goal ? "ok" : "MISSED");
    }
    benchmark::Shutdown();
    return status;
}

}  // namespace bench_support
