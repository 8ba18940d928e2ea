/*
 * Looks up the main camera once at start, then checks each frame whether the label's last turn
 * still holds and repeats it only if not. LookAtCamera records the inputs and result that the
 * check compares, and it can also be called directly to force a turn.
 */
#include "game/goods/UILookAtCamera.h"

#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"

namespace Game {

namespace {

using engine::Quaternion;
constexpr auto SameBits = Quaternion::SameBits;

engine::Quaternion ParentRotation(const engine::Transform& t) {
    const engine::Transform* parent = t.Parent();
    // A label without a parent compares against identity, so the check needs no separate case for
    // it.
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
    if (aimed_ && SameBits(camera->GetTransform().Rotation(), aimedFor_) && t.Version() == aimedVersion_ &&
        SameBits(ParentRotation(t), aimedParent_))
        return;
    LookAtCamera();
}

void UILookAtCamera::LookAtCamera() {
    engine::Camera* camera = _camera.Get();
    if (!camera) return;
    const engine::Quaternion view = camera->GetTransform().Rotation();
    // The facing is a world rotation, so it is rebuilt only when the camera turned; after a
    // parent's turn the stored one is simply applied again.
    if (!aimed_ || !SameBits(view, aimedFor_)) {
        facing_ = engine::Quaternion::LookRotation(view * engine::Vector3::Forward, view * engine::Vector3::Up);
        aimedFor_ = view;
    }
    engine::Transform& t = GetTransform();
    t.SetRotation(facing_);
    aimedParent_ = ParentRotation(t);
    // Read after SetRotation, because that write moves the stamp too; an earlier reading would
    // make the next check fail.
    aimedVersion_ = t.Version();
    aimed_ = true;
}

}  // namespace Game
