#pragma once
// The sound setting: on or off, kept under "SesDurumu" (a missing key means on). The setting
// switches the object that carries the game's sounds and mutes the scene's audio output, which
// the sound device plays from.
//
// Binds itself to its toggle while enabled; the scene must not bind the toggle again.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Toggle.h"

namespace Game {

class Audio : public engine::Component {
public:
    static constexpr const char* SesDurumuKey = "SesDurumu";

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationQuit() override;

    // Takes the toggle's current state as the setting and stores it.
    void ToggleSes();

    // Scene-authored.
    engine::Ref<engine::Toggle> sesToggleDugme;
    engine::Ref<engine::GameObject> obje;  // active means sound on

    bool seslerAcik = true;

private:
    void Apply();
    engine::SubscriptionId toggleSubscription_ = 0;
    engine::Ref<engine::Toggle> boundToggle_;
};

}  // namespace Game
