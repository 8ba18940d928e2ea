#pragma once
// The loading screen: a bar and a percentage that follow the real loading steps, and the word
// "Loading" with one to three dots cycling under it. GameLoaded turns true once the bar is full;
// the camera sequences and ControllerUI wait for it.
//
// The bar moves towards the reported progress at up to fillSpeed percent a second, so a load that
// finishes within a frame still shows; it never runs ahead of what was reported.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/jobs/Job.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/shell/LoadingProgress.h"

namespace Game {

class SplashManager : public engine::Component {
public:
    static constexpr float kNarratorStep = 0.3f;  // seconds between the narrator's frames

    // Once, in the frame GameLoaded turns true.
    engine::Event<> Loaded;

    void Start() override;
    void Update() override;

    // Brings the bar and the percentage to the reported progress at once, short of full. For the
    // loader between its steps, while no frames run; the last stretch fills in frames as usual.
    void Refresh();

    // Scene-authored.
    engine::Ref<engine::Image> FillingBar;
    engine::Ref<engine::Text> Value;      // "42%"
    engine::Ref<engine::Text> Narratore;  // "Loading", "Loading.", ...
    std::string CurrentChecking = "Loading";
    // Shared with the code that loads; without one the screen reads as loaded at once.
    std::shared_ptr<const LoadingProgress> progress;
    float fillSpeed = 100;  // percent a second; 0 or less: the bar jumps to the progress

    float ValueBar = 0;  // percent shown
    bool GameLoaded = false;

private:
    engine::Job FillingController();
    engine::Job TextNarrator();
    float Target() const;
};

}  // namespace Game
