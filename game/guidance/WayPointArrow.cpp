/*
 * Update projects the player and the target to the screen, then hides the indicator if the target
 * is visible or shows it and turns it towards the target. The edge position and angle are worked
 * out along the way and left in fields; the indicator itself is turned from the world-space
 * direction, not from them. Two caches save work: one skips the projection while its inputs are
 * unchanged, the other skips a turn that has already been found to change nothing.
 */
#include "game/guidance/WayPointArrow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace Game {

namespace {

using engine::Vector2;
using engine::Vector3;

// Turns `current` towards `target` by at most maxRadians, changing its length by at most maxLength.
Vector3 RotateTowards(const Vector3& current, const Vector3& target, float maxRadians, float maxLength) {
    const float currentLength = current.Magnitude(), targetLength = target.Magnitude();
    // A zero vector has no direction to turn from or to, so the change is made along a straight
    // line instead.
    if (current.IsZero() || target.IsZero()) return Vector3::MoveTowards(current, target, maxLength);
    const Vector3 a = current / currentLength, b = target / targetLength;
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN.
    const float cosine = engine::Mathf::Clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    Vector3 direction = b;
    if (angle > maxRadians) {
        // The unit vector across from a in the plane of a and b (any one when they are opposite).
        Vector3 across = b - a * cosine;
        // Opposite vectors leave nothing across, so any perpendicular will do. The cross product
        // with Up vanishes when a is nearly vertical, hence the switch to Right.
        if (across.IsZero()) across = Vector3::Cross(a, std::fabs(a.y) < 0.99f ? Vector3::Up : Vector3::Right);
        across = across.Normalized();
        // For a and b at right angles and a limit of 0.1, this gives about 0.995 a + 0.1 b, still
        // of unit length.
        direction = a * std::cos(maxRadians) + across * std::sin(maxRadians);
    }
    return direction * engine::Mathf::MoveTowards(currentLength, targetLength, maxLength);
}

}  // namespace

void WayPointArrow::Start() {
    // Only logged: Update returns quietly while the target is empty and starts working once one is
    // assigned.
    if (!TargetTrans) engine::Log::Error("Target reference is empty");
}

bool WayPointArrow::OnScreen(const Vector3& s, float width, float height, float border) {
    // A point behind the camera can still project to x and y inside the screen, so the depth has
    // to be positive as well.
    return s.z > 0 && s.x > border && s.x < width && s.y > border && s.y < height;
}

Vector2 WayPointArrow::EdgePoint(const Vector3& from, const Vector3& target, float width, float height, float border,
                                 Vector2& direction) {
    // Keep the inset rectangle real on a tiny screen.
    border = std::clamp(border, 0.0f, std::min(width, height) * 0.5f - 1.0f);
    const float left = border, right = width - border, bottom = border, top = height - border;
    const Vector2 centre{width * 0.5f, height * 0.5f};
    // A player off the screen is pulled to the nearest point of the rectangle, so the ray below
    // starts inside it; one behind the camera has no usable position and the centre stands in.
    Vector2 origin = from.z > 0 ? Vector2{std::clamp(from.x, left, right), std::clamp(from.y, bottom, top)} : centre;
    Vector2 d;
    if (target.z > 0) {
        d = Vector2{target.x, target.y} - origin;
    } else {
        // Mirrored through the centre: the real direction points the other way, from anywhere.
        d = centre - Vector2{target.x, target.y};
    }
    // Start and target coincide, so there is no direction to normalise; straight down is used.
    if (d.SqrMagnitude() < 1e-8f) d = {0, -1};
    d = d / d.Magnitude();
    direction = d;
    // Finds how far the ray runs before it meets a side, testing only the sides it heads for and
    // keeping the nearest. On 800 by 600 with a border of 50, from (400, 300) straight right, t is
    // 350 and the point is (750, 300).
    float t = engine::Mathf::Infinity;
    if (d.x > 0) t = std::min(t, (right - origin.x) / d.x);
    if (d.x < 0) t = std::min(t, (left - origin.x) / d.x);
    if (d.y > 0) t = std::min(t, (top - origin.y) / d.y);
    if (d.y < 0) t = std::min(t, (bottom - origin.y) / d.y);
    if (!std::isfinite(t)) t = 0;
    const Vector2 p = origin + d * t;
    return {std::clamp(p.x, left, right), std::clamp(p.y, bottom, top)};
}

void WayPointArrow::Update() {
    const engine::Transform* target = TargetTrans.Get();
    if (!target) return;
    const engine::Camera* camera = mainCam ? mainCam.Get() : engine::Camera::Main(GetScene());
    if (!camera) {
        ReportMissing("mainCam");
        return;
    }
    const engine::Transform* player = PlayerTrans.Get();
    const Vector3 playerAt = player ? player->Position() : GetTransform().Position();
    const Vector3 targetAt = target->Position();
    // Neither the camera, the player nor the target moved: the last projections stand.
    const std::uint64_t view = camera->ProjectionVersion();
    // The positions are compared byte for byte, so even the smallest movement triggers a new
    // projection.
    if (view != seenView_ || std::memcmp(&playerAt, &seenPlayer_, sizeof playerAt) != 0 ||
        std::memcmp(&targetAt, &seenTarget_, sizeof targetAt) != 0 || !(ScreenBorder == seenBorder_)) {
        Project(*camera, playerAt, targetAt);
        seenView_ = view, seenPlayer_ = playerAt, seenTarget_ = targetAt, seenBorder_ = ScreenBorder;
    }
    engine::GameObject* indicator = WayPointIndicator.Get();
    if (targetOnScreen) {
        if (indicator) indicator->SetActive(false);
        return;
    }
    if (!indicator) return;
    indicator->SetActive(true);
    TurnIndicator(*indicator, targetAt - playerAt);
}

// While the target is on screen, edgePosition and edgeAngle keep their last off-screen values.
void WayPointArrow::Project(const engine::Camera& camera, const Vector3& playerAt, const Vector3& targetAt) {
    playerScreenPos = camera.WorldToScreenPoint(playerAt);
    targetScreenPos = camera.WorldToScreenPoint(targetAt);
    const float width = float(camera.PixelWidth()), height = float(camera.PixelHeight());
    targetOnScreen = OnScreen(targetScreenPos, width, height, ScreenBorder);
    if (targetOnScreen) return;
    Vector2 direction;
    edgePosition = EdgePoint(playerScreenPos, targetScreenPos, width, height, ScreenBorder, direction);
    // Degrees counter-clockwise from the screen's right: straight up gives 90, straight down -90.
    edgeAngle = std::atan2(direction.y, direction.x) * engine::Mathf::Rad2Deg;
}

void WayPointArrow::TurnIndicator(engine::GameObject& indicator, const Vector3& toTarget) {
    engine::Transform& t = indicator.GetTransform();
    const float step = Speed * GetTime().DeltaTime();
    const std::uint64_t version = t.WorldVersion();
    // The last turn with exactly these inputs left the transform as it was, so repeating it would
    // too. The step is part of the test because a longer frame could allow a turn that a shorter
    // one did not.
    if (settledOn_.Get() == &indicator && version == settledVersion_ && step == settledStep_ && Speed == settledSpeed_ &&
        std::memcmp(&toTarget, &settledToward_, sizeof toTarget) == 0)
        return;
    // Cleared first, so the early returns below leave the indicator unsettled and the next update
    // tries again.
    settledOn_ = nullptr;
    // The step limits the angle in radians: a Speed of 2 over 0.02 s allows 0.04. The resulting
    // length does not matter, since LookRotation uses only the direction.
    const Vector3 forward = RotateTowards(t.Forward(), toTarget, step, Speed);
    if (forward.IsZero()) return;
    engine::Quaternion q = engine::Quaternion::LookRotation(forward);
    // Only the turn about the vertical axis is kept.
    q.x = 0;
    q.z = 0;
    // Dropping x and z shortens the quaternion whenever the direction was tilted, so it is brought
    // back to unit length.
    t.SetRotation(q.Normalized());
    // A changed version means the indicator is still turning, so only a turn without effect is
    // recorded as settled.
    if (t.WorldVersion() != version) return;
    settledOn_ = &indicator;
    settledVersion_ = version;
    settledToward_ = toTarget;
    settledStep_ = step;
    settledSpeed_ = Speed;
}

}  // namespace Game
