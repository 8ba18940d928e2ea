#pragma once
// Keeps one object's own on/off state across runs under "ObjeninDurumu": restored at the first
// run (off when never stored), written and flushed when the application quits.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Game {

class StaffActive : public engine::Component {
public:
    static constexpr const char* kKey = "ObjeninDurumu";

    void Start() override;
    void OnApplicationQuit() override;

    engine::Ref<engine::GameObject> obje;  // scene-authored
};

}  // namespace Game
