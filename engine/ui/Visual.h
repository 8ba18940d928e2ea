#pragma once
// What the renderer draws for an object: a simple shape in the object's space, tinted, or a
// model made of shaped parts on a few joints that a pose turns (a person's limbs, a box's lid).
// A model like the other presentation components: tests read it, the window draws it.
//
//   auto model = std::make_shared<engine::VisualModel>();
//   const int arm = model->AddJoint("ArmL", {-0.25f, 1.3f, 0});
//   model->Add(VisualShape::Capsule, {0.12f, 0.6f, 0.12f}, {0, -0.3f, 0}, skin, arm);
//   auto& look = o.AddComponent<engine::Visual>(model);
//   look.SetJointRotation(arm, Quaternion::Euler(-30, 0, 0));   // a pose driver, each frame
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Matrix4x4.h"

namespace engine {

class Camera;

// Every shape spans the unit cube before its size scales it. RoundedBox has bevelled edges,
// Wedge slopes from its full back (-z) down to its front edge, Ring is a torus lying flat.
enum class VisualShape { Box, Cylinder, Capsule, Sphere, RoundedBox, Wedge, Ring, Cone };

// One shaped part of a model, placed in its joint's space (the model's own for joint -1).
struct VisualPart {
    VisualShape shape = VisualShape::Box;
    Vector3 size{1, 1, 1};  // full extents
    Vector3 offset{};       // centre
    Quaternion rotation = Quaternion::Identity;
    Color color{1, 1, 1, 1};
    int joint = -1;
};

// A joint turns its parts, and the joints under it, about its pivot.
struct VisualJoint {
    std::string name;
    Vector3 pivot{};  // in the parent joint's space, at rest
    int parent = -1;  // an earlier joint, or -1 for the model
};

class VisualModel {
public:
    // The parent must be an earlier joint (or -1): ArgumentError("parent") otherwise.
    int AddJoint(std::string name, Vector3 pivot, int parent = -1);
    // A part in `joint`'s space (its offset measured from the joint's pivot); Euler degrees.
    VisualPart& Add(VisualShape shape, Vector3 size, Vector3 offset, Color color, int joint = -1, Vector3 eulerDegrees = {});
    // -1 when the model has no joint of that name.
    int Joint(std::string_view name) const;
    // The box around the parts at rest (rotations taken into account by their corners).
    Vector3 BoundsMin() const { return min_; }
    Vector3 BoundsMax() const { return max_; }

    std::vector<VisualJoint> joints;
    std::vector<VisualPart> parts;

private:
    Vector3 JointOrigin(int joint) const;
    Vector3 min_{}, max_{};
};

class Visual : public Component {
public:
    Visual() = default;
    Visual(VisualShape shape, Vector3 size, Color color, Vector3 offset = {})
        : shape(shape), size(size), color(color), offset(offset) {}
    explicit Visual(std::shared_ptr<const VisualModel> model, Vector3 offset = {}) : offset(offset), model(std::move(model)) {}

    // Joints beyond the pose stand at rest. Inline: a crowd's figures write six joints each a
    // frame, and the call cost as much as the write.
    void SetJointRotation(int joint, Quaternion rotation) {
        if (joint < 0) return;
        if (pose.size() <= std::size_t(joint)) GrowPose(joint);
        pose[std::size_t(joint)] = rotation;
    }
    Quaternion JointRotation(int joint) const;

    VisualShape shape = VisualShape::Box;
    Vector3 size{1, 1, 1};  // full extents, before the object's scale; a model's scale
    Color color{1, 1, 1, 1};  // a model's parts are tinted by it
    Vector3 offset{};       // centre (a model's origin), in the object's space
    bool castsShadow = true;
    std::shared_ptr<const VisualModel> model;  // drawn instead of `shape` when set
    std::vector<Quaternion> pose;               // per joint of the model
    Vector3 poseOffset{};                       // the whole model's shift (a bob, a sway)

private:
    void GrowPose(int joint);
};

// Marks a figure that stands straight up on the screen: the renderer leans it, and everything
// under it, about its position towards the camera's vertical, so that figures at the screen's
// edges do not lie down in the wide view.
class UprightOnScreen : public Component {};

// The lean that makes a line up from `pivot` run straight up the screen of a camera at `eye`
// whose up axis is `cameraUp`; as little as that takes, none under the screen's middle.
Quaternion UprightLean(const Vector3& pivot, const Vector3& eye, const Vector3& cameraUp);

// The object's placement as drawn: its transform, leaned upright on the screen when it stands
// under an UprightOnScreen object and a camera is given.
Matrix4x4 DrawnPlacement(const Visual& visual, const Camera* camera);

// Where one drawn shape goes in the world.
struct DrawnPart {
    VisualShape shape;
    Matrix4x4 model;  // the unit shape to the world
    Color color;
};

// The shapes a visual draws this frame, world placed: its own shape, or its model's parts in
// their pose. With a camera, a figure under an UprightOnScreen object leans as it is drawn.
void DrawnParts(const Visual& visual, const Camera* camera, std::vector<DrawnPart>& out);

// The soft disc on the floor under a visual: centre on the floor, radii along x and z, opacity.
struct BlobShadow {
    Vector3 centre;
    float radiusX = 0, radiusZ = 0, alpha = 0;
};
// False when the visual casts none (switched off, under the floor, too high, too faint). A
// figure's shadow lies under its feet: the UprightOnScreen object's position.
bool ShadowOf(const Visual& visual, BlobShadow& shadow);

}  // namespace engine
