#include "engine/anim/AnimatorSystem.h"

#include <cstddef>
#include <exception>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr std::size_t kPrefetchAhead = 4;
}  // namespace

AnimatorSystem::AnimatorSystem(Scene& scene) : scene_(scene) { scene.AddStageHandler(FrameStage::Animators, *this); }

void AnimatorSystem::OnStage(FrameStage stage) {
    if (stage == FrameStage::Animators) Advance(scene_.GetTime().DeltaTime());
}

void AnimatorSystem::Add(Animator& animator) {
    if (animator.systemIndex_ >= 0) return;
    animator.systemIndex_ = int(animators_.size());
    animators_.emplace_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
    if (animator.systemIndex_ < 0) return;
    animators_[std::size_t(animator.systemIndex_)] = nullptr;
    animator.systemIndex_ = -1;
    ++holes_;
}

void AnimatorSystem::Advance(float deltaTime) {
    // Animators enabled during the pass wait for the next one.
    const std::size_t count = animators_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A crowd's animators lie all over memory: ask for one a few places ahead while this one
        // steps, so that their cache misses overlap instead of coming one after the other.
        // Its state may lie in its third line, and its liveness is read first.
        if (i + kPrefetchAhead < count) animators_[i + kPrefetchAhead].Prefetch(3);
        Animator* a = animators_[i].Get();
        if (!a || !a->IsActiveAndEnabled()) continue;
        try {
            a->Update(deltaTime);
        } catch (const std::exception& e) {
            Log::Error(a->Name() + ".Animator: " + e.what());
        }
    }
    if (holes_ == 0) return;
    std::size_t w = 0;
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i].Get();
        if (!a) continue;
        a->systemIndex_ = int(w);
        animators_[w++] = animators_[i];
    }
    animators_.resize(w);
    holes_ = 0;
}

}  // namespace engine
