#pragma once
// Loads the shared tuning values when it first runs and saves them on every frame.
#include "engine/core/Component.h"

namespace Game {

class Save : public engine::Component {
public:
    void Start() override;
    void Update() override;
};

}  // namespace Game
