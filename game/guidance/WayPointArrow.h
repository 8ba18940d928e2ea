#pragma once
// The pointer for a target out of view. While the target projects outside the screen (or lies
// behind the camera) the indicator object is on and turned about the vertical axis towards the
// target; while it is in view the indicator is off.
//
// For the window it also works out where on the screen's border to draw the pointer: edgePosition
// (pixels, origin bottom-left, kept ScreenBorder inside every edge) in the target's direction as
// seen from the player's spot on the screen, and edgeAngle (degrees, counter-clockwise from screen
// right). A target behind the camera projects mirrored through the screen's centre; its direction
// is taken back through the centre so the pointer shows the side the target is really on.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Camera.h"

namespace Game {

class WayPointArrow : public engine::Component {
public:
    void Start() override;
    void Update() override;

    // Scene-authored. Without mainCam the scene's main camera is used.
    engine::Ref<engine::Camera> mainCam;
    engine::Ref<engine::Transform> TargetTrans, PlayerTrans;
    engine::Ref<engine::GameObject> WayPointIndicator;
    float Speed = 1;          // radians a second the indicator turns by
    float ScreenBorder = 10;  // pixels

    // Last projections (pixels; z the distance in front of the camera, negative behind).
    engine::Vector3 targetScreenPos, playerScreenPos;

    bool targetOnScreen = true;
    engine::Vector2 edgePosition;
    float edgeAngle = 0;

    // The in-view test: x above ScreenBorder and below the width, y above ScreenBorder and below
    // the height (the margin keeps off the left and bottom edges only), and in front of the camera.
    static bool OnScreen(const engine::Vector3& screen, float width, float height, float border);
    // The point on the border, border pixels inside, where a pointer from `from` towards `target`
    // leaves the screen; the direction goes in `direction` (a unit vector).
    static engine::Vector2 EdgePoint(const engine::Vector3& from, const engine::Vector3& target, float width, float height,
                                     float border, engine::Vector2& direction);

private:
    // Fills the projections, the in-view test and, out of view, the border point.
    void Project(const engine::Camera& camera, const engine::Vector3& playerAt, const engine::Vector3& targetAt);
    void TurnIndicator(engine::GameObject& indicator, const engine::Vector3& toTarget);

    // What the projections were last made from.
    std::uint64_t seenView_ = 0;  // the camera's ProjectionVersion
    engine::Vector3 seenPlayer_, seenTarget_;
    float seenBorder_ = 0;

    // The last turn when it left the indicator as it was: from the same pose, towards the same
    // target, by the same step, it would again. A still player keeps the indicator still.
    engine::Ref<engine::GameObject> settledOn_;
    std::uint64_t settledVersion_ = 0;  // the indicator's WorldVersion
    engine::Vector3 settledToward_;
    float settledStep_ = 0, settledSpeed_ = 0;
};

}  // namespace Game
