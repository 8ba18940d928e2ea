#pragma once
// A camera: where the world is seen from, and the projections between world, viewport and
// screen. The viewport covers the whole screen (the per-scene Screen gives its size).
//
//   engine::Camera* cam = engine::Camera::Main(scene);          // tagged "MainCamera"
//   engine::Camera* view = engine::Camera::Current(scene);      // what the window shows
//   engine::Vector3 s = cam->WorldToScreenPoint(goods.Position());  // pixels, origin bottom-left
//   bool inFront = s.z > 0;                                      // z: distance along the view
//
// Camera space: the view matrix flips z so that the camera, which faces its transform's +z,
// looks down -z and the projection can be the plain OpenGL one. Rotation and position come from the transform; its scale
// is ignored.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Matrix4x4.h"
#include "engine/ui/Ray.h"

namespace engine {

class Scene;

class Camera : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    // The first enabled camera on an active object tagged "MainCamera", in scene order; nullptr if none.
    static Camera* Main(const Scene& scene);
    // The camera the window draws from: the enabled camera of the highest depth on an active
    // object, and among equal depths the one enabled last. So a camera object switched on for a
    // cut takes the view, and switching it off hands the view back. nullptr if none.
    static Camera* Current(const Scene& scene);

    void OnEnable() override;
    void OnDisable() override;

    // Higher draws on top; default 0.
    float Depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }

    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool on) {
        orthographic_ = on;
        lensChanged_ = true;
    }
    // Vertical, degrees, in (0, 180): ArgumentError("fieldOfView") otherwise.
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    // Half the view's height in world units, positive: ArgumentError("orthographicSize").
    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size);
    float NearClipPlane() const { return near_; }
    float FarClipPlane() const { return far_; }
    // 0 < near < far: ArgumentError("near") / ("far") otherwise.
    void SetClipPlanes(float nearPlane, float farPlane);

    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 CameraToWorldMatrix() const;
    Matrix4x4 ProjectionMatrix() const;

    // x, y in 0..1 across the view (inside the frustum), z the distance in front of the camera
    // in world units along its forward axis (negative behind it). A point behind a perspective
    // camera projects mirrored through the centre (the plain divide by a negative depth); check
// z > 0 before placing anything there.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // x, y in pixels, origin bottom-left; z as above.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    // A stamp that moves whenever a point may project elsewhere: the camera's world pose, its
    // lens or the screen's size changed. Stamps are never reused, not even by another camera, so
    // who keeps a projection can keep it while this stays the same.
    std::uint64_t ProjectionVersion() const { return Projection().version; }
    // z is the distance in front of the camera at which the point is placed.
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // Starts on the near plane; perspective rays fan out from the camera, orthographic ones run
    // along its forward axis.
    Ray ViewportPointToRay(const Vector2& viewport) const;
    Ray ScreenPointToRay(const Vector2& screen) const;

private:
    // World to camera and projection matrices as the point projections last made them. Guides
    // and markers project a few points each every frame, mostly from a camera that has not moved.
    struct KeptProjection {
        std::uint64_t version = 0;
        std::uint64_t poseVersion = 0;
        int width = 0, height = 0;
        Matrix4x4 view, projection;
    };
    const KeptProjection& Projection() const;

    static inline std::uint64_t lastProjectionVersion_ = 0;  // scenes run on one thread
    mutable KeptProjection kept_;
    mutable bool lensChanged_ = true;  // field of view, clip planes or orthographic settings
    float depth_ = 0;
    bool orthographic_ = false;
    float fieldOfView_ = 60;
    float orthographicSize_ = 5;
    float near_ = 0.3f;
    float far_ = 1000;
};

}  // namespace engine
