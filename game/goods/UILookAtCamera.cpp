#include "game/goods/UILookAtCamera.h"

#include <cstring>

#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"

namespace Game {

void UILookAtCamera::Start() { _camera = engine::Camera::Main(GetScene()); }

void UILookAtCamera::Update() {
    engine::Camera* camera = _camera.Get();
    if (!camera) throw engine::MissingReferenceError("_camera");
    // The turn reads only the camera's rotation and the label's own pose.
    const engine::Quaternion view = camera->GetTransform().Rotation();
    if (aimed_ && std::memcmp(&view, &aimedFor_, sizeof view) == 0 && GetTransform().WorldVersion() == aimedVersion_) return;
    LookAtCamera();
}

void UILookAtCamera::LookAtCamera() {
    engine::Camera* camera = _camera.Get();
    if (!camera) return;
    const engine::Quaternion view = camera->GetTransform().Rotation();
    engine::Transform& t = GetTransform();
    t.LookAt(t.Position() + view * engine::Vector3::Forward, view * engine::Vector3::Up);
    aimedFor_ = view;
    aimedVersion_ = t.WorldVersion();
    aimed_ = true;
}

}  // namespace Game
