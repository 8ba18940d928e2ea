#pragma once
// Keeps a world-space label parallel to the screen: it takes the main camera's forward and up
// axes every frame rather than aiming at the camera's position.
#include <stdexcept>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}

namespace Game {

class UILookAtCamera : public engine::Component {
public:
    void Start() override;
    // Throws MissingReferenceError("_camera") when the scene had no main camera at start (or
    // it has gone since); the frame loop logs it and carries on.
    void Update() override;

    void LookAtCamera();

    engine::Camera* Camera() const { return _camera.Get(); }

private:
    engine::Ref<engine::Camera> _camera;
};

}  // namespace Game
