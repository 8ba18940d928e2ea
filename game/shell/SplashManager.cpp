/*
 * Two jobs and the frame update share ValueBar and GameLoaded. FillingController moves ValueBar
 * towards the target, Update draws it and declares loading finished at 100, and TextNarrator
 * animates the dots. Once GameLoaded is set, both jobs run out and Update and Refresh return
 * early.
 */
#include "game/shell/SplashManager.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Game {

void SplashManager::Start() {
    if (!progress) ReportMissing("progress");
    StartJob(FillingController());
    StartJob(TextNarrator());
}

float SplashManager::Target() const { return progress ? progress->Percent() : 100.0f; }

engine::Job SplashManager::FillingController() {
    while (!GameLoaded) {
        co_await engine::NextFrame{};
        const float target = Target();
        // At 100 percent a second, a frame of 0.02 s adds 2 percent, capped at the target.
        if (fillSpeed <= 0)
            ValueBar = target;
        else
            ValueBar = std::min(target, ValueBar + fillSpeed * GetTime().DeltaTime());
    }
}

void SplashManager::Update() {
    if (GameLoaded) return;
    const float fill = ValueBar / 100;
    if (engine::Image* bar = FillingBar.Get()) bar->SetFillAmount(fill);
    if (engine::Text* text = Value.Get()) text->SetText(std::to_string(int(ValueBar)) + "%");
    if (fill >= 1) {
        // Set before the event is raised, so handlers already see the game as loaded.
        GameLoaded = true;
        Loaded.Raise();
    }
}

void SplashManager::Refresh() {
    if (GameLoaded) return;
    // The cap of 99 leaves finishing to Update, which raises Loaded; the outer max keeps this call
    // from moving the bar back.
    ValueBar = std::max(ValueBar, std::min(Target(), 99.0f));
    if (engine::Image* bar = FillingBar.Get()) bar->SetFillAmount(ValueBar / 100);
    if (engine::Text* text = Value.Get()) text->SetText(std::to_string(int(ValueBar)) + "%");
}

engine::Job SplashManager::TextNarrator() {
    static constexpr const char* kDots[] = {"", ".", "..", "..."};
    while (!GameLoaded) {
        for (const char* dots : kDots) {
            co_await engine::WaitForSeconds{kNarratorStep};
            // Loading may have finished during the wait.
            if (GameLoaded) co_return;
            if (engine::Text* text = Narratore.Get()) text->SetText(CurrentChecking + dots);
        }
        co_await engine::EndOfFrame{};
    }
}

}  // namespace Game
