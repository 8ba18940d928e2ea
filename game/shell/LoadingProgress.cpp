/*
 * Turns named, weighted steps into one percentage. Steps are registered first and then reported by
 * name. The percentage and the current step are worked out from the list on each call, so nothing
 * needs refreshing after a report.
 */
#include "game/shell/LoadingProgress.h"

#include <algorithm>

#include "engine/core/Errors.h"

namespace Game {

void LoadingProgress::AddStep(std::string name, float weight) {
    if (!(weight > 0)) throw engine::ArgumentError("weight");
    for (const Step& s : steps_)
        if (s.name == name) throw engine::ArgumentError("name");
    steps_.push_back({std::move(name), weight, 0});
}

LoadingProgress::Step& LoadingProgress::Find(std::string_view name) {
    for (Step& s : steps_)
        if (s.name == name) return s;
    throw engine::ArgumentError("name");
}

void LoadingProgress::SetStepProgress(std::string_view name, float fraction) {
    Step& s = Find(name);
    // NaN is not equal to itself and becomes 0, so the max below keeps the earlier progress.
    const float f = fraction == fraction ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    s.done = std::max(s.done, f);
}

bool LoadingProgress::IsComplete() const {
    return std::all_of(steps_.begin(), steps_.end(), [](const Step& s) { return s.done >= 1; });
}

float LoadingProgress::Percent() const {
    // Also keeps an empty list away from the division below. Weights 1, 3 and 2 with the first
    // done and the second half done give 100 * 2.5 / 6, about 41.7.
    if (IsComplete()) return 100;
    float total = 0, done = 0;
    for (const Step& s : steps_) {
        total += s.weight;
        done += s.weight * s.done;
    }
    // Rounding must not show a full bar while a step is still running.
    return std::min(100 * done / total, 99.9f);
}

std::string_view LoadingProgress::CurrentStep() const {
    for (const Step& s : steps_)
        if (s.done < 1) return s.name;
    return {};
}

}  // namespace Game
