#pragma once
// The player's cleanup progress above a piece of trash: an image that fills over the cleanup
// time while the player stands in the trash.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace Game {

class TimerUI : public engine::Component {
public:
    void Start() override;
    void Update() override;

    // Shows the display and fills it from empty: the cleanup it shows restarts from zero too.
    void StartCleaning();
    void StopCleaning();

    // Scene-authored.
    engine::Ref<engine::GameObject> Image;  // the whole display, hidden at the first run
    engine::Ref<engine::Image> timerFillImage;
    float totalCleanupDuration = 3;

    float timer = 0;
    bool isCleaning = false;

private:
    void SetFill(float amount);
};

}  // namespace Game
