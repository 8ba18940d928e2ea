#include "game/goods/UILookAtCamera.h"

#include "engine/core/Transform.h"
#include "engine/ui/Camera.h"

namespace Game {

void UILookAtCamera::Start() { _camera = engine::Camera::Main(GetScene()); }

void UILookAtCamera::Update() {
    if (!_camera) throw engine::MissingReferenceError("_camera");
    LookAtCamera();
}

void UILookAtCamera::LookAtCamera() {
    engine::Camera* camera = _camera.Get();
    if (!camera) return;
    const engine::Quaternion view = camera->GetTransform().Rotation();
    engine::Transform& t = GetTransform();
    t.LookAt(t.Position() + view * engine::Vector3::Forward, view * engine::Vector3::Up);
}

}  // namespace Game
