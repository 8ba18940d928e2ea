#pragma once
// Fits the follow camera to the screen's shape: on a screen narrower than `_framedAspect` the
// camera backs away along its line of sight (the viewing angle stays) until the view is as wide
// as it would be at that aspect, so a portrait phone sees as much of the store around the
// player as a landscape one instead of a narrow strip. Wider screens keep the authored offset.
//
//   auto& framing = camera.AddComponent<Game::CameraFraming>();
//   framing._follow = &follow;  framing._baseOffset = follow._offsetPosition;
//   framing._framedAspect = 1;  framing._maxScale = 2.5f;
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Game {

class CameraFollow;

class CameraFraming : public engine::Component {
public:
    // In the frame ticks, so the follow camera's late tick already uses this frame's offset.
    void Update() override;
    // Sets the follow camera's offset for the current screen now.
    void Apply();

    // How far the camera stands back for a screen of this aspect (width over height).
    static float DistanceScale(float aspect, float framedAspect, float maxScale);

    // Scene-authored.
    engine::Ref<CameraFollow> _follow;
    engine::Vector3 _baseOffset{};  // the follow offset on a screen at least `_framedAspect` wide
    float _framedAspect = 1;
    float _maxScale = 2.5f;
};

}  // namespace Game
