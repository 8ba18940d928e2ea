#pragma once
// A pointer that leads through up to seven targets in order. Each target's object and its floor
// indicator come on in turn; the pointer shows only while the current target is at least
// detectionDistance away, and the guide moves on once it is within 1 of the target. After the
// last target everything goes off and the guide rests.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Game {

class Guide : public engine::Component {
public:
    static constexpr float kReachDistance = 1.0f;
    static constexpr int kLastAdvancingIndex = 6;  // a guide on its eighth target stays there

    void Start() override;
    void Update() override;

    void SetTarget(int index);
    void CloseAllTargets();
    void RotateArrowToTarget();

    // Scene-authored.
    std::vector<engine::Ref<engine::GameObject>> targets;
    std::vector<engine::Ref<engine::GameObject>> targetIndicators;  // one per target
    engine::Ref<engine::GameObject> arrow;
    float detectionDistance = 5;
    float rotationSpeed = 5;

    int currentTargetIndex = 0;
    bool arrowOpen = true;

    bool Finished() const { return finished_; }

private:
    engine::GameObject* Current() const;
    bool finished_ = false;
};

}  // namespace Game
