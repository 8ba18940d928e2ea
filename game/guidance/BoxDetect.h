#pragma once
// One-time arrow switches: when the player first walks into the volume, `Arrow` goes off (and
// BoxDetect's `Arrow2` comes on), and the arrival is stored under playerPrefsKey so the next
// start shows the switched state at once. Give each instance its own key: instances sharing a
// key share the arrival.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Game {

class BoxDetect : public engine::Component {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Scene-authored.
    engine::Ref<engine::GameObject> Arrow, Arrow2;
    std::string playerPrefsKey = "HasBeenTriggered";

    bool hasBeenTriggered = false;

private:
    void Switch();
};

class BoxDetectOne : public engine::Component {
public:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Scene-authored.
    engine::Ref<engine::GameObject> Arrow;
    std::string playerPrefsKey = "HasActivatedObject";

    bool hasActivatedObject = false;
};

}  // namespace Game
