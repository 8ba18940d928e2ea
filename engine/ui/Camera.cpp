/*
 * Picks the scene's main and current cameras and converts points between world, viewport and
 * screen. Enabled cameras register in a per-scene list that Main and Current search. World points
 * go through the view and projection matrices, which Projection keeps until the pose, lens or
 * screen size changes; the lens setters only mark them stale. The way back uses no matrix: it is
 * worked out from the lens and the transform's axes.
 */
#include "engine/ui/Camera.h"

#include <cmath>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Screen.h"

namespace engine {

namespace {
// The enabled cameras in the order they were enabled, so finding the main one does not walk
// the scene (labels look it up as they appear, many times a second in a busy store).
struct CameraList final : SceneService {
    explicit CameraList(Scene&) {}
    std::vector<Camera*> cameras;
};
}  // namespace

// Appending keeps the list in enabling order, which Current relies on to settle equal depths.
void Camera::OnEnable() { GetScene().Service<CameraList>().cameras.push_back(this); }

void Camera::OnDisable() {
    auto& list = GetScene().Service<CameraList>().cameras;
    std::erase(list, this);
}

// The list is in enabling order, so the lowest SceneOrder has to be searched for. A scene where no
// camera was ever enabled may have no list, which gives nullptr.
Camera* Camera::Main(const Scene& scene) {
    Camera* first = nullptr;
    if (const CameraList* list = scene.FindService<CameraList>())
        for (Camera* c : list->cameras)
            if (c->CompareTag(kMainCameraTag) && (!first || c->GetGameObject().SceneOrder() < first->GetGameObject().SceneOrder()))
                first = c;
    return first;
}

// The >= lets a later entry win a tie: with depths 0, 1, 1 the third camera is chosen, and once it
// is disabled the second one is.
Camera* Camera::Current(const Scene& scene) {
    Camera* best = nullptr;
    if (const CameraList* list = scene.FindService<CameraList>())
        for (Camera* c : list->cameras)
            if (!best || c->depth_ >= best->depth_) best = c;
    return best;
}

void Camera::SetFieldOfView(float degrees) {
    // Written as a negated range so that NaN, which fails every comparison, is rejected too.
    if (!(degrees > 0 && degrees < 180)) throw ArgumentError("fieldOfView");
    fieldOfView_ = degrees;
    lensChanged_ = true;
}

void Camera::SetOrthographicSize(float size) {
    if (!(size > 0)) throw ArgumentError("orthographicSize");
    orthographicSize_ = size;
    lensChanged_ = true;
}

void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    if (!(nearPlane > 0)) throw ArgumentError("near");
    if (!(farPlane > nearPlane)) throw ArgumentError("far");
    near_ = nearPlane;
    far_ = farPlane;
    lensChanged_ = true;
}

int Camera::PixelWidth() const { return GetScene().Service<Screen>().Width(); }
int Camera::PixelHeight() const { return GetScene().Service<Screen>().Height(); }
float Camera::Aspect() const { return GetScene().Service<Screen>().Aspect(); }

Matrix4x4 Camera::WorldToCameraMatrix() const {
    // Inverse of the unscaled pose (transpose of the rotation), then z flipped to look down -z.
    const Transform& t = GetTransform();
    Matrix4x4 r = Matrix4x4::Rotate(Quaternion::Inverse(t.Rotation()));
    // The translation is the negated position turned into camera axes, so that the camera's own
    // position maps to the origin.
    const Vector3 p = r.MultiplyVector(-t.Position());
    r(0, 3) = p.x;
    r(1, 3) = p.y;
    r(2, 3) = p.z;
    // The flip covers the translation column as well. For an unrotated camera at z = -10, the
    // world origin gets 10 from the translation and ends at view z = -10, which is 10 units in
    // front.
    for (int c = 0; c < 4; ++c) r(2, c) = -r(2, c);
    return r;
}

Matrix4x4 Camera::CameraToWorldMatrix() const {
    const Transform& t = GetTransform();
    // The z flip applies first and the unscaled pose second, the reverse order of
    // WorldToCameraMatrix.
    return Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::One) * Matrix4x4::Scale({1, 1, -1});
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (orthographic_) {
        // The size is half the height, so size 5 at aspect 2 spans -10..10 across and -5..5 up.
        const float h = orthographicSize_, w = orthographicSize_ * aspect;
        return Matrix4x4::Ortho(-w, w, -h, h, near_, far_);
    }
    return Matrix4x4::Perspective(fieldOfView_, aspect, near_, far_);
}

const Camera::KeptProjection& Camera::Projection() const {
    const Screen& screen = GetScene().Service<Screen>();
    const std::uint64_t poseVersion = GetTransform().WorldVersion();
    // lensChanged_ starts true, so the first call builds the matrices whatever kept_ holds. The
    // screen size is compared because the projection depends on its aspect.
    if (lensChanged_ || kept_.poseVersion != poseVersion || kept_.width != screen.Width() || kept_.height != screen.Height()) {
        // The counter is shared by all cameras, so each rebuild takes a stamp no other camera has
        // had. It is raised before use, so 0 is never handed out.
        kept_ = {++lastProjectionVersion_, poseVersion, screen.Width(), screen.Height(), WorldToCameraMatrix(), ProjectionMatrix()};
        lensChanged_ = false;
    }
    return kept_;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const KeptProjection& kept = Projection();
    const Vector3 view = kept.view.MultiplyPoint3x4(world);
    const Vector4 clip = kept.projection * Vector4{view.x, view.y, view.z, 1};
    // A point in the camera's own plane has no projection; it reads as the centre.
    const float w = clip.w != 0 ? clip.w : 1.0f;
    const float x = clip.w != 0 ? clip.x / w : 0.0f;
    const float y = clip.w != 0 ? clip.y / w : 0.0f;
    // Maps -1..1 to 0..1, so -1 is the left or bottom edge and 0 the centre. View z is negative in
    // front of the camera, hence the sign change.
    return {x * 0.5f + 0.5f, y * 0.5f + 0.5f, -view.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    return {v.x * float(PixelWidth()), v.y * float(PixelHeight()), v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    return {s.x / float(PixelWidth()), s.y / float(PixelHeight()), s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);  // keeps the projection for the screen's size now
    return {v.x * float(kept_.width), v.y * float(kept_.height), v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    // Half extents of the view at the given distance, then back to the world along the camera axes.
    const float distance = v.z;
    float halfHeight = orthographicSize_;
    // Only a perspective view widens with distance: at 60 degrees and distance 10 the half height
    // is 10 * tan(30°), about 5.77. An orthographic one keeps orthographicSize_ at any distance.
    if (!orthographic_) halfHeight = distance * std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
    const float halfWidth = halfHeight * Aspect();
    // These are the transform's own axes, where forward is +z, so the distance is not negated as
    // it is in view space.
    const Vector3 local{(v.x * 2 - 1) * halfWidth, (v.y * 2 - 1) * halfHeight, distance};
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(const Vector2& viewport) const {
    const Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, near_});
    if (orthographic_) return Ray(origin, GetTransform().Forward());
    // The origin lies on the near plane, and SetClipPlanes keeps near above 0, so this difference
    // has a length and points away from the camera.
    return Ray(origin, origin - GetTransform().Position());
}

Ray Camera::ScreenPointToRay(const Vector2& screen) const {
    return ViewportPointToRay({screen.x / float(PixelWidth()), screen.y / float(PixelHeight())});
}

}  // namespace engine
