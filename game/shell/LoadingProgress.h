#pragma once
// How far the start of the game has come, told by the code that does the work (opening the
// save, building the store, baking the navigation mesh...). The loading screen shows it; it is a
// plain object so the steps before the scene exists can report too.
//
//   auto progress = std::make_shared<Game::LoadingProgress>();
//   progress->AddStep("save");  progress->AddStep("store", 3);  progress->AddStep("navigation", 2);
//   ...open the save...   progress->CompleteStep("save");
//   splash.progress = progress;
#include <string>
#include <string_view>
#include <vector>

namespace Game {

class LoadingProgress {
public:
    // A step of the given weight (positive: ArgumentError("weight"); a repeated name:
    // ArgumentError("name")).
    void AddStep(std::string name, float weight = 1);
    // Part of a step done, 0..1 (clamped; never goes back). Unknown name: ArgumentError("name").
    void SetStepProgress(std::string_view name, float fraction);
    void CompleteStep(std::string_view name) { SetStepProgress(name, 1); }

    // 0..100 by weight; exactly 100 only once every step is complete (no steps: 100).
    float Percent() const;
    bool IsComplete() const;
    // The first step not yet complete, or "" when all are.
    std::string_view CurrentStep() const;

private:
    struct Step {
        std::string name;
        float weight;
        float done;
    };
    Step& Find(std::string_view name);
    std::vector<Step> steps_;
};

}  // namespace Game
