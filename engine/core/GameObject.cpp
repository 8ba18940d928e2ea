#include "engine/core/GameObject.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

// The scene has already run every callback and unlinked the tree; only memory is left to free.
GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || dying_) return;
    activeSelf_ = active;
    scene_->RefreshActive(*this);
}

}  // namespace engine
