#pragma once
// Removes a floating money text 3 seconds after it appeared.
#include "engine/core/Component.h"
#include "engine/jobs/Job.h"

namespace Game {

class MoneyAnimDeleted : public engine::Component {
public:
    static constexpr float kLifetime = 3.0f;

    void Start() override;
    engine::Job Delete();
};

}  // namespace Game
