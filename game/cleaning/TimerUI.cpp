#include "game/cleaning/TimerUI.h"

namespace Game {

void TimerUI::Start() {
    if (engine::GameObject* display = Image.Get()) display->SetActive(false);
}

void TimerUI::Update() {
    if (!isCleaning) return;
    timer += GetTime().DeltaTime();
    SetFill(totalCleanupDuration > 0 ? timer / totalCleanupDuration : 1.0f);
    if (timer >= totalCleanupDuration) {
        // The trash, and this display with it, goes at the end of the same frame.
        timer = 0;
        isCleaning = false;
        SetFill(0);
    }
}

void TimerUI::StartCleaning() {
    isCleaning = true;
    // Without this a second try would start part-filled and read full before the cleanup ends.
    timer = 0;
    if (engine::GameObject* display = Image.Get()) display->SetActive(true);
}

void TimerUI::StopCleaning() {
    isCleaning = false;
    if (engine::GameObject* display = Image.Get()) display->SetActive(false);
    SetFill(0);
}

void TimerUI::SetFill(float amount) {
    if (engine::Image* fill = timerFillImage.Get()) fill->SetFillAmount(amount);
}

}  // namespace Game
