#include "game/player/CameraFraming.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/Screen.h"
#include "game/player/CameraFollow.h"

namespace Game {

float CameraFraming::DistanceScale(float aspect, float framedAspect, float maxScale) {
    // The view's width at a distance grows with the distance times the aspect.
    if (!(aspect > 0) || !(framedAspect > 0)) return 1;
    return std::clamp(framedAspect / aspect, 1.0f, std::max(1.0f, maxScale));
}

void CameraFraming::Update() { Apply(); }

void CameraFraming::Apply() {
    CameraFollow* follow = _follow.Get();
    if (!follow) {
        ReportMissing("_follow");
        return;
    }
    const float scale = DistanceScale(GetScene().Service<engine::Screen>().Aspect(), _framedAspect, _maxScale);
    // Backing away from the point looked at keeps the angle the camera sees the floor from.
    const engine::Vector3 look = follow->_offsetRotation;
    follow->_offsetPosition = look + (_baseOffset - look) * scale;
}

}  // namespace Game
