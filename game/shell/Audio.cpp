#include "game/shell/Audio.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/store/ProgressStore.h"
#include "engine/ui/AudioOutput.h"

namespace Game {

void Audio::Start() {
    const engine::ProgressStore& store = engine::ProgressStore::Default();
    seslerAcik = !store.HasKey(SesDurumuKey) || store.GetInt(SesDurumuKey) == 1;
    Apply();
    // The switch shows the stored setting, not the one it was authored with; otherwise the first
    // press after a restart with sound off would leave the sound off.
    if (engine::Toggle* toggle = sesToggleDugme.Get()) toggle->SetIsOn(seslerAcik);
}

void Audio::OnEnable() {
    engine::Toggle* toggle = sesToggleDugme.Get();
    if (!toggle) return ReportMissing("sesToggleDugme");
    boundToggle_ = toggle;
    toggleSubscription_ = toggle->onValueChanged.Subscribe([this](bool) { ToggleSes(); });
}

void Audio::OnDisable() {
    if (engine::Toggle* toggle = boundToggle_.Get()) toggle->onValueChanged.Unsubscribe(toggleSubscription_);
    boundToggle_ = nullptr;
}

void Audio::OnApplicationQuit() { engine::ProgressStore::Default().Flush(); }

void Audio::ToggleSes() {
    if (const engine::Toggle* toggle = sesToggleDugme.Get()) seslerAcik = toggle->IsOn();
    Apply();
    engine::ProgressStore& store = engine::ProgressStore::Default();
    store.SetInt(SesDurumuKey, seslerAcik ? 1 : 0);
    store.Flush();
}

void Audio::Apply() {
    if (engine::GameObject* o = obje.Get())
        o->SetActive(seslerAcik);
    else
        ReportMissing("obje");
    GetScene().Service<engine::AudioOutput>().SetMuted(!seslerAcik);
}

}  // namespace Game
