#pragma once
// Records the on/off state of a list of scene objects under "Object" + index, looking every
// saveInterval seconds and writing only the entries that changed since the last look.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Game {

class SaveDataManager : public engine::Component {
public:
    static std::string KeyOf(int index) { return "Object" + std::to_string(index); }

    void Start() override;
    void Update() override;

    // Writes the recorded state of one tracked object, then flushes the store.
    void SaveObjectState(int index);

    // Scene-authored.
    std::vector<engine::Ref<engine::GameObject>> objectsToTrack;
    float saveInterval = 10;  // seconds

    std::vector<bool> objectStates;  // one per tracked object, its own on flag at the last look
    float timer = 0;
};

}  // namespace Game
