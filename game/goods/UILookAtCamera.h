#pragma once
// Keeps a world-space label parallel to the screen: it takes the main camera's forward and up
// axes rather than aiming at the camera's position, so where either stands does not matter. The
// label is turned again only in frames where the camera turned, the parent it hangs from turned,
// or something else turned the label.
#include <stdexcept>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"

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
    // What the last turn was made from and what it left; the same again gives the same rotation.
    engine::Quaternion aimedFor_;   // the camera's rotation
    engine::Quaternion facing_;     // the world rotation that faces it
    engine::Quaternion aimedParent_;
    engine::Quaternion aimedLocal_;
    bool aimed_ = false;
};

}  // namespace Game
