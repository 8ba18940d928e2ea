#pragma once
// The per-scene list of enabled animators, advanced in FrameStage::Animators by the scaled frame
// time. Animators join when enabled and leave when disabled.
#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {

class Animator;

class AnimatorSystem final : public SceneService {
public:
    explicit AnimatorSystem(Scene& scene);
    static AnimatorSystem& Of(Scene& scene) { return scene.Service<AnimatorSystem>(); }

    void OnStage(FrameStage stage) override;
    void Advance(float deltaTime);
    std::size_t Count() const { return animators_.size() - holes_; }

    void Add(Animator& animator);
    void Remove(Animator& animator);

private:
    Scene& scene_;
    std::vector<Ref<Animator>> animators_;
    std::size_t holes_ = 0;
};

}  // namespace engine
