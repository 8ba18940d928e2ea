/*
 * Builds jointed models and turns a visual into world-placed shapes and a floor shadow.
 * VisualModel gathers joints and parts and grows its rest bounds as parts arrive; DrawnParts
 * combines the object's placement, the joints' pose and the parts into matrices, while ShadowOf
 * reads the rest bounds instead of the pose. Both look for an UprightOnScreen ancestor, which
 * leans the drawing about its position and centres a model's shadow there.
 */
#include "engine/ui/Visual.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"

namespace engine {
namespace {

Vector3 Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vector3 Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
Vector3 Mul(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// A marker that is disabled or inactive counts as none, so the visual keeps its plain transform.
const Transform* UprightRoot(const Visual& visual) {
    const UprightOnScreen* upright = visual.GetGameObject().GetComponentInParent<UprightOnScreen>();
    return upright && upright->IsActiveAndEnabled() ? &upright->GetTransform() : nullptr;
}

}  // namespace

int VisualModel::AddJoint(std::string name, Vector3 pivot, int parent) {
    // Parents have lower indices than their children; DrawnParts relies on this to place the
    // joints in one forward pass, and it also rules out cycles in JointOrigin.
    if (parent < -1 || parent >= int(joints.size())) throw ArgumentError("parent");
    joints.push_back({std::move(name), pivot, parent});
    return int(joints.size()) - 1;
}

Vector3 VisualModel::JointOrigin(int joint) const {
    Vector3 at{};
    // At rest no joint is turned, so adding the pivots up the chain is enough; joint -1 skips the
    // loop and gives the model's origin.
    for (int j = joint; j >= 0; j = joints[std::size_t(j)].parent) at = at + joints[std::size_t(j)].pivot;
    return at;
}

VisualPart& VisualModel::Add(VisualShape shape, Vector3 size, Vector3 offset, Color color, int joint, Vector3 eulerDegrees) {
    if (joint < -1 || joint >= int(joints.size())) throw ArgumentError("joint");
    VisualPart part{shape, size, offset, Quaternion::Euler(eulerDegrees), color, joint};
    const Vector3 origin = JointOrigin(joint) + offset;
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the corner number pick the sign on x, y and z: corner 5 (binary 101)
        // is +x, -y, +z.
        const Vector3 c{(corner & 1 ? 0.5f : -0.5f) * size.x, (corner & 2 ? 0.5f : -0.5f) * size.y, (corner & 4 ? 0.5f : -0.5f) * size.z};
        const Vector3 p = origin + part.rotation * c;
        // The very first corner replaces the zero-initialised bounds; merging with them would
        // stretch the box to the model's origin even when no part reaches it.
        min_ = parts.empty() && corner == 0 ? p : Min(min_, p);
        max_ = parts.empty() && corner == 0 ? p : Max(max_, p);
    }
    parts.push_back(part);
    // The reference lasts until a later Add makes the vector reallocate, and changes made through
    // it do not update the bounds.
    return parts.back();
}

int VisualModel::Joint(std::string_view name) const {
    for (std::size_t j = 0; j < joints.size(); ++j)
        if (joints[j].name == name) return int(j);
    return -1;
}

// Joints skipped over get the identity, so setting joint 4 on an empty pose leaves 0 to 3 at rest.
void Visual::GrowPose(int joint) { pose.resize(std::size_t(joint) + 1, Quaternion::Identity); }

Quaternion Visual::JointRotation(int joint) const {
    return joint >= 0 && std::size_t(joint) < pose.size() ? pose[std::size_t(joint)] : Quaternion::Identity;
}

Quaternion UprightLean(const Vector3& pivot, const Vector3& eye, const Vector3& cameraUp) {
    // Lines that run up the screen through the pivot lie in the plane through the eye, the pivot
    // and the camera's up axis; lean world up into that plane.
    const Vector3 normal = Vector3::Cross(pivot - eye, cameraUp);
    // The eye sits on the pivot, or the line to it runs along the camera's up axis: no plane is
    // defined, so there is no lean.
    if (normal.SqrMagnitude() < 1e-10f) return Quaternion::Identity;
    const Vector3 n = normal.Normalized();
    // Removing the part of world up that lies along the normal leaves the direction in the plane
    // closest to vertical, hence the smallest lean. With a horizontal normal nothing is removed
    // and the lean is the identity.
    const Vector3 up = Vector3::Up - n * Vector3::Dot(Vector3::Up, n);
    if (up.SqrMagnitude() < 1e-6f || up.y <= 0) return Quaternion::Identity;
    return Quaternion::FromToRotation(Vector3::Up, up.Normalized());
}

Matrix4x4 DrawnPlacement(const Visual& v, const Camera* camera) {
    const Transform& t = v.GetTransform();
    const Matrix4x4 object = Matrix4x4::TRS(t.Position(), t.Rotation(), t.LossyScale());
    const Transform* root = camera ? UprightRoot(v) : nullptr;
    if (!root) return object;
    const Transform& eye = camera->GetTransform();
    const Vector3 pivot = root->Position();
    const Quaternion lean = UprightLean(pivot, eye.Position(), eye.Up());
    // Read right to left: the object goes to the world, the pivot moves to the origin, the lean
    // turns about it, and the pivot moves back. Visuals under one root share this lean, so a
    // figure made of several stays together.
    return Matrix4x4::Translate(pivot) * Matrix4x4::Rotate(lean) * Matrix4x4::Translate(pivot * -1.0f) * object;
}

void DrawnParts(const Visual& v, const Camera* camera, std::vector<DrawnPart>& out) {
    const Matrix4x4 object = DrawnPlacement(v, camera);
    if (!v.model) {
        out.push_back({v.shape, object * Matrix4x4::Translate(v.offset) * Matrix4x4::Scale(v.size), v.color});
        return;
    }
    const VisualModel& m = *v.model;
    const Matrix4x4 base = object * Matrix4x4::Translate(v.offset + v.poseOffset) * Matrix4x4::Scale(v.size);
    // Joints come after their parents, so one pass places them all.
    thread_local std::vector<Matrix4x4> joints;
    // The scratch list is reused between calls and may hold old matrices; the loop writes a
    // parent's entry before a child reads it.
    joints.resize(m.joints.size());
    for (std::size_t j = 0; j < m.joints.size(); ++j) {
        const VisualJoint& joint = m.joints[j];
        const Matrix4x4& parent = joint.parent < 0 ? base : joints[std::size_t(joint.parent)];
        // The turn comes after the shift to the pivot, so the joint rotates about its own pivot
        // and carries its children along.
        joints[j] = parent * Matrix4x4::Translate(joint.pivot) * Matrix4x4::Rotate(v.JointRotation(int(j)));
    }
    for (const VisualPart& p : m.parts) {
        const Matrix4x4& space = p.joint < 0 ? base : joints[std::size_t(p.joint)];
        out.push_back({p.shape, space * Matrix4x4::TRS(p.offset, p.rotation, p.size), p.color * v.color});
    }
}

bool ShadowOf(const Visual& v, BlobShadow& shadow) {
    if (!v.castsShadow || !v.IsActiveAndEnabled()) return false;
    const Transform& t = v.GetTransform();
    const Vector3 scale = t.LossyScale();
    Vector3 lo = v.size * -0.5f, hi = v.size * 0.5f;
    if (v.model) {
        lo = Mul(v.model->BoundsMin(), v.size);
        hi = Mul(v.model->BoundsMax(), v.size);
    }
    const Vector3 extent = Mul(hi - lo, {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    // The pose offset is left out here, so a bob or sway does not move the shadow or change its
    // strength.
    Vector3 centre = t.TransformPoint(v.offset + (lo + hi) * 0.5f);
    float rx = 0.65f * extent.x + 0.05f, rz = 0.65f * extent.z + 0.05f;
    if (const Transform* root = UprightRoot(v); root && v.model) {
        // A figure: a round shadow under its feet, whichever way it faces.
        const Vector3 feet = root->Position();
        centre.x = feet.x;
        centre.z = feet.z;
        rx = rz = 0.5f * std::max(extent.x, extent.z) + 0.05f;
    }
    const float height = centre.y - extent.y * 0.5f;
    // Opacity fades with the height of the underside: 0.5 on the floor, 0.25 at 2.5 units, 0 from
    // 5 up, times the tint's alpha. An opaque visual drops below the 0.01 cut-off at about 4.9
    // units.
    const float alpha = 0.5f * Mathf::Clamp01(1.0f - height / 5.0f) * v.color.a;
    if (alpha <= 0.01f || centre.y < 0) return false;
    shadow = {{centre.x, 0.01f, centre.z}, rx, rz, alpha};
    return true;
}

}  // namespace engine
