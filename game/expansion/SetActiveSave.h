#pragma once
// Switches one object off and on in turn: first after ten seconds, then every five. Nothing is
// stored.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Game {

class SetActiveSave : public engine::Component {
public:
    static constexpr float kFirstDelay = 10;
    static constexpr float kRepeat = 5;

    void Start() override;
    void ToggleAktifDurum();

    // Scene-authored.
    engine::Ref<engine::GameObject> objects;
    bool aktifDurum = true;
};

}  // namespace Game
