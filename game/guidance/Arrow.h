#pragma once
// A 3D arrow that turns to face its target and vanishes (scale 0) once it is within
// closeDistance of it, so an arrow carried by the player disappears as the player arrives.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Game {

class Arrow : public engine::Component {
public:
    void Update() override;

    void CloseObject();  // scale 0
    void OpenObject();   // scale 1

    engine::Ref<engine::Transform> target;  // scene-authored
    float rotationSpeed = 360;              // slerp factor a second; 360 faces the target at once
    float closeDistance = 1;
};

}  // namespace Game
