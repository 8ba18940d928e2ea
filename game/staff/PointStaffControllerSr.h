#pragma once
// A plain route point for carriers tagged "StaffSr": it stands on the first switched-on entry of
// `transforms`; each entry of a "StaffSr" volume switches the current entry off and the next on,
// without delay.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Game {

class PointStaffControllerSr : public engine::Component {
public:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void SetTransformActive(int index, bool isActive);

    // Scene-authored.
    engine::Ref<engine::GameObject> pointObject;
    std::vector<engine::Ref<engine::Transform>> transforms;
    int currentIndex = 0;
};

}  // namespace Game
