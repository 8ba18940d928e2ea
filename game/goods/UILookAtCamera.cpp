#include "game/goods/UILookAtCamera.h"

#include <cstring>

#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"

namespace Game {

namespace {

// Bit for bit: a rotation that came out the same is the same, -0 and NaN included.
bool Same(const engine::Quaternion& a, const engine::Quaternion& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

engine::Quaternion ParentRotation(const engine::Transform& t) {
    const engine::Transform* parent = t.Parent();
    return parent ? parent->Rotation() : engine::Quaternion::Identity;
}

}  // namespace

void UILookAtCamera::Start() { _camera = engine::Camera::Main(GetScene()); }

void UILookAtCamera::Update() {
    engine::Camera* camera = _camera.Get();
    if (!camera) throw engine::MissingReferenceError("_camera");
    const engine::Transform& t = GetTransform();
    // A label carried about by a walking figure moves every frame, but keeps its facing as long
    // as nothing turned.
    if (aimed_ && Same(camera->GetTransform().Rotation(), aimedFor_) && Same(t.LocalRotation(), aimedLocal_) &&
        Same(ParentRotation(t), aimedParent_))
        return;
    LookAtCamera();
}

void UILookAtCamera::LookAtCamera() {
    engine::Camera* camera = _camera.Get();
    if (!camera) return;
    const engine::Quaternion view = camera->GetTransform().Rotation();
    if (!aimed_ || !Same(view, aimedFor_)) {
        facing_ = engine::Quaternion::LookRotation(view * engine::Vector3::Forward, view * engine::Vector3::Up);
        aimedFor_ = view;
    }
    engine::Transform& t = GetTransform();
    t.SetRotation(facing_);
    aimedParent_ = ParentRotation(t);
    aimedLocal_ = t.LocalRotation();
    aimed_ = true;
}

}  // namespace Game
