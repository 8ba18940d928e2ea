#pragma once
// Keeps a world-space label parallel to the screen: it takes the main camera's forward and up
// axes rather than aiming at the camera's position, so where either stands does not matter. The
// label is turned again only in frames where the camera turned, the parent it hangs from turned,
// or something set the label's own values (turned, moved or re-parented it).
#include <cstdint>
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
    void PrefetchTick() const override { PrefetchTransform(); }

    void LookAtCamera();

    engine::Camera* Camera() const { return _camera.Get(); }

private:
    engine::Ref<engine::Camera> _camera;
    // What the last turn was made from and what it left; the same again gives the same rotation.
    // What every frame's check reads lies within the component's first two cache lines, which
    // the frame loop asks for ahead.
    engine::Quaternion aimedFor_;  // the camera's rotation
    engine::Quaternion aimedParent_;
    // The label's own stamp after the turn: anything that set its values since (turned it,
    // lifted it, gave it another parent) moved it on. It sits in the line the parent is read
    // from, so the check reads no more of the label's transform.
    std::uint64_t aimedVersion_ = 0;
    bool aimed_ = false;
    engine::Quaternion facing_;  // the world rotation that faces it
};

}  // namespace Game
