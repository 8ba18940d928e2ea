/*
 * Checks how a camera turns world points into pixels and back, how its matrices compose, and which
 * camera of a scene counts as main or current. The fixture puts one posed camera in a scene with
 * an 800 by 600 screen. Projection tests state points in that camera's own axes, turn them into
 * world space and compare the result with pixels derived from the field of view or the
 * orthographic size. Tests of matrices, camera choice and refused settings build their own
 * objects. The fixture is made anew for each test, so a test may resize the screen or switch the
 * projection freely.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Matrix4x4.h"
#include "engine/ui/Screen.h"
#include "UiTestSupport.h"

using namespace engine;
using ui_test::ExpectArgumentError;
using ui_test::ExpectNear;

namespace {

// Floats, so that kAspect is 4/3 and not the integer quotient 1. SetUp casts them back to int,
// which is exact for these values.
constexpr float kWidth = 800, kHeight = 600;
constexpr float kAspect = kWidth / kHeight;

// A camera away from the origin and turned on two axes, so that a mistake in the view matrix
// (sign of z, order of the inverse rotation) moves points off their expected pixels.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.Service<Screen>().SetSize(int(kWidth), int(kHeight));
        GameObject& go = scene.CreateObject("Camera");
        go.SetTag("MainCamera");
        go.GetTransform().SetPosition(pose);
        go.GetTransform().SetRotation(turn);
        camera = &go.AddComponent<Camera>();
    }
    // A point given in the camera's own axes (x right, y up, z ahead).
    Vector3 InFrontOfCamera(Vector3 local) const { return pose + turn * local; }

    Scene scene;
    // Both the camera's transform and InFrontOfCamera read pose and turn. A test that moved the
    // camera without changing them would aim its local points at the old place.
    Vector3 pose{3, 12, -7};
    Quaternion turn = Quaternion::Euler(35, 120, 0);
    Camera* camera = nullptr;
};

// One row of a projection table. The z of the expected point is the signed distance ahead of the
// camera in world units, not a depth scaled to 0..1.
struct ProjectionCase {
    std::string name;
    Vector3 local;     // in the camera's axes
    Vector3 expected;  // screen pixels and distance
};

// At distance 10 the view reaches 10 * tan(30°) = 5.77 above the axis and 5.77 * 4/3 = 7.70 to the
// side, so points at those offsets must land on the screen's edges. Pixel y grows upwards: the top
// edge is 600, and half way up is 600 * 0.75 = 450.
TEST_F(CameraTest, PerspectivePointsLandOnExpectedPixels) {
    const float d = 10;
    const float halfH = d * std::tan(30 * Mathf::Deg2Rad);  // default field of view 60
    // The field of view spans the height; the width follows from it through the aspect.
    const float halfW = halfH * kAspect;
    // The corner that is five times farther out also has offsets five times as large, so it must
    // hit the same pixel as a corner at distance 10. That fails if the division by distance is
    // missing.
    const std::vector<ProjectionCase> cases = {
        {"on the axis", {0, 0, d}, {kWidth / 2, kHeight / 2, d}},
        {"top edge", {0, halfH, d}, {kWidth / 2, kHeight, d}},
        {"bottom edge", {0, -halfH, d}, {kWidth / 2, 0, d}},
        {"right edge", {halfW, 0, d}, {kWidth, kHeight / 2, d}},
        {"left edge", {-halfW, 0, d}, {0, kHeight / 2, d}},
        {"bottom-left corner farther out", {-halfW * 5, -halfH * 5, d * 5}, {0, 0, d * 5}},
        {"half way up", {0, halfH / 2, d}, {kWidth / 2, kHeight * 0.75f, d}},
        {"behind on the axis", {0, 0, -4}, {kWidth / 2, kHeight / 2, -4}},
    };
    for (const auto& c : cases) ExpectNear(camera->WorldToScreenPoint(InFrontOfCamera(c.local)), c.expected, 0.02f, c.name);
}

// Dividing by a negative distance flips both offsets about the screen centre. Here the half height
// at distance 5 is 2.89, so y is 300 - 300 * 1 / 2.89, about 196, although the point lies above
// the axis. The negative z is what tells such a point from a visible one.
TEST_F(CameraTest, PointBehindThePerspectiveCameraIsMirroredWithNegativeDepth) {
    const Vector3 s = camera->WorldToScreenPoint(InFrontOfCamera({2, 1, -5}));
    EXPECT_LT(s.z, 0);
    EXPECT_LT(s.x, kWidth / 2);  // right of the camera, behind it: drawn on the left
    EXPECT_LT(s.y, kHeight / 2);
}

// With size 4 the view reaches 4 units up and down and 4 * 4/3 = 5.33 to each side at every
// distance. A height of 2 gives 300 + 300 * 2/4 = 450 pixels even at z = -3: without a division by
// distance nothing is mirrored behind the camera.
TEST_F(CameraTest, OrthographicProjectionIgnoresDistance) {
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(4);
    const float halfW = 4 * kAspect;
    const std::vector<ProjectionCase> cases = {
        {"centre near", {0, 0, 1}, {kWidth / 2, kHeight / 2, 1}},
        {"top edge far", {0, 4, 300}, {kWidth / 2, kHeight, 300}},
        {"right edge", {halfW, 0, 7}, {kWidth, kHeight / 2, 7}},
        {"bottom-left corner", {-halfW, -4, 2}, {0, 0, 2}},
        {"behind", {0, 2, -3}, {kWidth / 2, kHeight * 0.75f, -3}},
    };
    for (const auto& c : cases) ExpectNear(camera->WorldToScreenPoint(InFrontOfCamera(c.local)), c.expected, 0.02f, c.name);
}

// Viewport x and y run from 0 to 1 while z stays a distance in world units. At distance 3 the half
// height is 3 * tan(30°) = 1.73, which must give y = 1.
TEST_F(CameraTest, ViewportCoordinatesAreFractionsOfTheScreen) {
    ExpectNear(camera->WorldToViewportPoint(InFrontOfCamera({0, 0, 3})), {0.5f, 0.5f, 3}, 1e-4f);
    const float halfH = 3 * std::tan(30 * Mathf::Deg2Rad);
    ExpectNear(camera->WorldToViewportPoint(InFrontOfCamera({0, halfH, 3})), {0.5f, 1, 3}, 1e-4f);
}

// The aspect has to follow the screen. On 1080 by 1920 the half width at distance 10 is 5.77 *
// 0.5625 = 3.25; a camera still using 4/3 would put that point at x = 768 instead of 1080.
TEST_F(CameraTest, ScreenSizeChangeMovesTheEdges) {
    scene.Service<Screen>().SetSize(1080, 1920);
    const float d = 10;
    const float halfH = d * std::tan(30 * Mathf::Deg2Rad);
    const float halfW = halfH * 1080.0f / 1920.0f;
    ExpectNear(camera->WorldToScreenPoint(InFrontOfCamera({halfW, halfH, d})), {1080, 1920, d}, 0.05f);
}

TEST_F(CameraTest, ScreenToWorldRoundTrips) {
    const std::vector<Vector3> screenPoints = {{400, 300, 10}, {0, 0, 0.5f}, {800, 600, 50}, {123.5f, 456.25f, 7}, {799, 1, 999}};
    for (bool ortho : {false, true}) {
        camera->SetOrthographic(ortho);
        for (const Vector3& s : screenPoints) {
            const Vector3 world = camera->ScreenToWorldPoint(s);
            // The tolerance is 0.02 up to distance 10 and then grows in proportion, to about 2 at
            // distance 999, because float rounding grows with the size of the coordinates.
            ExpectNear(camera->WorldToScreenPoint(world), s, 0.02f * std::max(1.0f, s.z / 10), ortho ? "ortho" : "perspective");
        }
    }
}

// A round trip would also pass if both directions shared the same error, so this pins one result
// on its own: the centre pixel at z = 6 is the point 6 units straight ahead.
TEST_F(CameraTest, ScreenToWorldPlacesThePointAtTheGivenDistance) {
    const Vector3 world = camera->ScreenToWorldPoint({400, 300, 6});
    ExpectNear(world, InFrontOfCamera({0, 0, 6}), 1e-3f);
}

// Projects a target to a pixel, casts a ray back through that pixel and expects the ray to meet
// the target, in both projection modes.
TEST_F(CameraTest, RayThroughAScreenPointPassesThroughTheWorldPointSeenThere) {
    const Vector3 target = InFrontOfCamera({-2.5f, 1.25f, 14});
    for (bool ortho : {false, true}) {
        camera->SetOrthographic(ortho);
        const Vector3 s = camera->WorldToScreenPoint(target);
        const Ray ray = camera->ScreenPointToRay({s.x, s.y});
        // Unit length matters below, where a dot product with the direction serves as a distance
        // along the ray.
        EXPECT_NEAR(ray.direction.Magnitude(), 1, 1e-5f);
        // The ray starts on the near plane, in front of the camera.
        EXPECT_NEAR(Vector3::Dot(ray.origin - pose, turn * Vector3::Forward), camera->NearClipPlane(), 1e-4f);
        // Projecting the offset onto the direction gives the ray's closest point to the target. If
        // the ray missed, that point would differ from the target by the size of the miss.
        const Vector3 toTarget = target - ray.origin;
        const Vector3 closest = ray.GetPoint(Vector3::Dot(toTarget, ray.direction));
        ExpectNear(closest, target, 2e-3f, ortho ? "ortho" : "perspective");
    }
    // Orthographic rays are parallel, so even a pixel far from the centre must give the camera's
    // forward axis.
    camera->SetOrthographic(true);
    ExpectNear(camera->ScreenPointToRay({10, 20}).direction, turn * Vector3::Forward, 1e-5f);
}

TEST_F(CameraTest, ViewAndProjectionMatricesComposeToClipSpace) {
    // The right-hand factor applies first: world to camera space, then camera to clip space.
    const Matrix4x4 viewProjection = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    // The near plane maps to clip z = -1 and the far plane to +1 (OpenGL convention).
    const Vector3 nearPoint = viewProjection.MultiplyPoint(InFrontOfCamera({0, 0, camera->NearClipPlane()}));
    const Vector3 farPoint = viewProjection.MultiplyPoint(InFrontOfCamera({0, 0, camera->FarClipPlane()}));
    EXPECT_NEAR(nearPoint.z, -1, 1e-4f);
    EXPECT_NEAR(farPoint.z, 1, 1e-2f);
    // Camera space looks down -z.
    EXPECT_NEAR(camera->WorldToCameraMatrix().MultiplyPoint3x4(InFrontOfCamera({0, 0, 5})).z, -5, 1e-4f);
    const Matrix4x4 roundTrip = camera->CameraToWorldMatrix() * camera->WorldToCameraMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(roundTrip(r, c), Matrix4x4::Identity(r, c), 1e-5f);
}

// Projections keep their matrices between calls; each row changes one thing the projection
// depends on after a first projection, and a camera made with the end state must agree.
TEST_F(CameraTest, ProjectionsFollowEveryChangeAfterAFirstOne) {
    // A change also receives the scene, because some rows alter the screen or add a parent object.
    struct Row {
        std::string name;
        std::function<void(Scene&, Camera&)> change;
    };
    // The first row is the control: with no change the version must stay put, so a stamp that
    // moved on every call would fail.
    const std::vector<Row> rows = {
        {"nothing", [](Scene&, Camera&) {}},
        {"moved", [](Scene&, Camera& c) { c.GetTransform().SetPosition({1, 9, -4}); }},
        {"turned", [](Scene&, Camera& c) { c.GetTransform().SetRotation(Quaternion::Euler(50, 80, 0)); }},
        {"its rig moved",
         [](Scene& s, Camera& c) {
             // The parent is set first and moved afterwards, so the last change comes from the
             // rig's transform and not from the camera's own.
             Transform& rig = s.CreateObject("rig").GetTransform();
             c.GetTransform().SetParent(&rig);
             rig.SetPosition({2, 0, 1});
         }},
        {"field of view", [](Scene&, Camera& c) { c.SetFieldOfView(40); }},
        {"clip planes", [](Scene&, Camera& c) { c.SetClipPlanes(1, 50); }},
        {"orthographic", [](Scene&, Camera& c) { c.SetOrthographic(true); }},
        {"orthographic size",
         [](Scene&, Camera& c) {
             c.SetOrthographic(true);
             // Projects while already orthographic, so that matrices for the old size exist before
             // the size changes. Without this call the row would test little more than the switch
             // of mode.
             c.WorldToScreenPoint({});
             c.SetOrthographicSize(9);
         }},
        {"screen resized", [](Scene& s, Camera&) { s.Service<Screen>().SetSize(640, 960); }},
    };
    const Vector3 point = InFrontOfCamera({1.5f, -0.7f, 9});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A scene per row keeps a change such as the resized screen from reaching the next row.
        Scene s;
        s.Service<Screen>().SetSize(int(kWidth), int(kHeight));
        Camera& kept = s.CreateObject("kept").AddComponent<Camera>();
        kept.GetTransform().SetPosition(pose);
        kept.GetTransform().SetRotation(turn);
        // This first projection gives the camera matrices that can go stale; without it the change
        // would come before anything was kept.
        kept.WorldToScreenPoint(point);
        const std::uint64_t version = kept.ProjectionVersion();
        row.change(s, kept);
        // Projects again before the version is read, so the check holds whether the stamp moves in
        // the setter or at the next projection.
        const Vector3 got = kept.WorldToScreenPoint(point);
        // Who keeps projections relies on the stamp moving with every change.
        if (row.name == "nothing")
            EXPECT_EQ(kept.ProjectionVersion(), version);
        else
            EXPECT_NE(kept.ProjectionVersion(), version);

        // The fresh camera copies the world pose and has no parent, so a camera under a rig is
        // compared with a plain one at the same place. Its first projection comes after all its
        // settings, so it has nothing old to reuse.
        Camera& fresh = s.CreateObject("fresh").AddComponent<Camera>();
        const Transform& k = kept.GetTransform();
        fresh.GetTransform().SetPositionAndRotation(k.Position(), k.Rotation());
        fresh.SetFieldOfView(kept.FieldOfView());
        fresh.SetClipPlanes(kept.NearClipPlane(), kept.FarClipPlane());
        fresh.SetOrthographic(kept.Orthographic());
        fresh.SetOrthographicSize(kept.OrthographicSize());
        ExpectNear(got, fresh.WorldToScreenPoint(point), 1e-3f, row.name);
        ExpectNear(kept.WorldToViewportPoint(point), fresh.WorldToViewportPoint(point), 1e-6f, row.name);
        // Equal results must still carry different stamps, or a projection kept for one camera
        // could be taken for the other's.
        EXPECT_NE(fresh.ProjectionVersion(), kept.ProjectionVersion());
    }
}

// Covers an affine matrix, both kinds of projection and a product of the two, since a perspective
// matrix has a bottom row other than 0 0 0 1.
TEST(Matrix4x4Test, InverseUndoesTheMatrix) {
    const std::vector<Matrix4x4> matrices = {
        Matrix4x4::TRS({1, -2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 0.5f}),
        Matrix4x4::Perspective(45, 1.5f, 0.1f, 100),
        Matrix4x4::Ortho(-3, 5, -2, 4, 0.5f, 40),
        Matrix4x4::Perspective(70, 0.5f, 0.3f, 1000) * Matrix4x4::TRS({5, 0, -1}, Quaternion::Euler(-40, 200, 5), Vector3::One),
    };
    for (const Matrix4x4& m : matrices) {
        const Matrix4x4 product = m * m.Inverse();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(product(r, c), Matrix4x4::Identity(r, c), 1e-4f);
    }
    // A scale of 0 on y flattens space, so the determinant is 0 and no inverse exists. The zero
    // matrix is the expected answer.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::Zero);
}

// The point (1, 0, 0) is scaled to (2, 0, 0), turned, and only then moved by 10. Translating
// before scaling would double the 10 as well.
TEST(Matrix4x4Test, TrsAppliesScaleThenRotationThenTranslation) {
    const Quaternion q = Quaternion::Euler(0, 90, 0);
    const Matrix4x4 m = Matrix4x4::TRS({10, 0, 0}, q, {2, 2, 2});
    ExpectNear(m.MultiplyPoint3x4({1, 0, 0}), Vector3{10, 0, 0} + q * Vector3{2, 0, 0}, 1e-5f);
    // A direction has no position, so the expected value leaves out the translation.
    ExpectNear(m.MultiplyVector({0, 0, 1}), q * Vector3{0, 0, 2}, 1e-5f);
}

// Each of the first three cameras misses one condition: the tag, an active object or an enabled
// component.
TEST(CameraMainTest, FirstActiveEnabledCameraTaggedMainCamera) {
    Scene scene;
    EXPECT_EQ(Camera::Main(scene), nullptr);
    GameObject& untagged = scene.CreateObject("Untagged");
    untagged.AddComponent<Camera>();
    GameObject& inactive = scene.CreateObject("Inactive");
    inactive.SetTag("MainCamera");
    inactive.AddComponent<Camera>();
    inactive.SetActive(false);
    GameObject& disabled = scene.CreateObject("Disabled");
    disabled.SetTag("MainCamera");
    disabled.AddComponent<Camera>().SetEnabled(false);
    EXPECT_EQ(Camera::Main(scene), nullptr);
    GameObject& main = scene.CreateObject("Main");
    main.SetTag("MainCamera");
    Camera& mainCamera = main.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(scene), &mainCamera);
    // Inactive was created before Main, so it wins once it is active again: scene order decides
    // here, not the order of activation.
    inactive.SetActive(true);
    EXPECT_EQ(Camera::Main(scene), inactive.GetComponent<Camera>());
}

// A cut: a camera object switched on takes the view, switching it off gives it back.
TEST(CameraCurrentTest, LastEnabledOfTheHighestDepthIsTheView) {
    Scene scene;
    EXPECT_EQ(Camera::Current(scene), nullptr);
    GameObject& game = scene.CreateObject("Game");
    game.SetTag("MainCamera");
    Camera& gameCamera = game.AddComponent<Camera>();
    GameObject& cutA = scene.CreateObject("CutA");
    Camera& a = cutA.AddComponent<Camera>();
    cutA.SetActive(false);
    GameObject& cutB = scene.CreateObject("CutB");
    Camera& b = cutB.AddComponent<Camera>();
    cutB.SetActive(false);
    EXPECT_EQ(Camera::Current(scene), &gameCamera);
    // CutB is switched on before CutA although it was created after it, which tells the order of
    // enabling apart from the order of creation.
    cutB.SetActive(true);
    EXPECT_EQ(Camera::Current(scene), &b);
    cutA.SetActive(true);
    EXPECT_EQ(Camera::Current(scene), &a) << "the later cut wins, whatever the scene order";
    cutA.SetActive(false);
    EXPECT_EQ(Camera::Current(scene), &b);
    cutB.SetActive(false);
    EXPECT_EQ(Camera::Current(scene), &gameCamera);
    EXPECT_EQ(Camera::Main(scene), &gameCamera) << "projections for the game keep the main camera";
    // Depth outranks recency: the game camera keeps the view although CutA is enabled after it.
    gameCamera.SetDepth(1);
    cutA.SetActive(true);
    EXPECT_EQ(Camera::Current(scene), &gameCamera) << "a deeper camera stays on top";
    // The depth rises to 2 while the camera is disabled, so the depth alone must not win the view;
    // enabling it then does.
    a.SetEnabled(false);
    a.SetDepth(2);
    EXPECT_EQ(Camera::Current(scene), &gameCamera) << "a disabled camera shows nothing";
    a.SetEnabled(true);
    EXPECT_EQ(Camera::Current(scene), &a);
}

// Several values sit right on the limit: half of 180 degrees has no finite tangent, and equal clip
// planes leave a depth range of zero to divide by.
TEST(CameraSettingsTest, RejectsImpossibleSettings) {
    Scene scene;
    Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    ExpectArgumentError([&] { camera.SetFieldOfView(0); }, "fieldOfView");
    ExpectArgumentError([&] { camera.SetFieldOfView(180); }, "fieldOfView");
    ExpectArgumentError([&] { camera.SetOrthographicSize(0); }, "orthographicSize");
    ExpectArgumentError([&] { camera.SetClipPlanes(0, 10); }, "near");
    ExpectArgumentError([&] { camera.SetClipPlanes(5, 5); }, "far");
    ExpectArgumentError([&] { scene.Service<Screen>().SetSize(0, 100); }, "width");
    ExpectArgumentError([&] { scene.Service<Screen>().SetSize(100, -1); }, "height");
    ExpectArgumentError([&] { scene.Service<Screen>().SetDpi(0); }, "dpi");
    // Refused calls must leave the settings alone. SetClipPlanes(5, 5) has a usable near value, so
    // storing it before checking far would show here as 5.
    EXPECT_FLOAT_EQ(camera.FieldOfView(), 60);
    EXPECT_FLOAT_EQ(camera.NearClipPlane(), 0.3f);
}

}  // namespace
