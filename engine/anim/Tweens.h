#pragma once
// Starting tweens. Each call returns a handle (see TweenHandle.h); the tween plays in the
// scene's Tweens stage from the next stage on, then ends itself.
//
//   using namespace engine;
//   Tweens::Move(box.GetTransform(), clientPoint, 0.3f);                        // OutQuad by default
//   Tweens::Scale(t, {1.2f, 1.2f, 1.2f}, 0.2f).SetEase(Ease::OutBack).OnComplete([this] { ... });
//   Tweens::Rotate(t, {0, 90, 0}, 0.25f, RotateMode::Shortest);
//   Tweens::To(*this, [this] { return image_.color; }, [this](Color c) { image_.color = c; }, Color::Red, 0.6f);
//   auto s = Tweens::CreateSequence(*this);                                      // see Sequence.h
//
// A tween whose target (or owner, for To and sequences) is destroyed dies silently: no
// callback runs and the dead object is never touched.
#include <functional>
#include <type_traits>

#include "engine/anim/Sequence.h"
#include "engine/anim/TweenHandle.h"
#include "engine/anim/TweenManager.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine::Tweens {

TweenHandle Move(Transform& target, Vector3 endValue, float duration);
TweenHandle LocalMove(Transform& target, Vector3 endValue, float duration);
// World rotation to the Euler angles `endEulerDegrees`.
TweenHandle Rotate(Transform& target, Vector3 endEulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle LocalRotate(Transform& target, Vector3 endEulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
// Local scale.
TweenHandle Scale(Transform& target, Vector3 endValue, float duration);
TweenHandle Scale(Transform& target, float endValue, float duration);

// Any float, Vector2, Vector3 or Color property reached through a getter and a setter; the
// owner's liveness is the tween's.
template <class T>
TweenHandle To(Component& owner, std::type_identity_t<std::function<T()>> getter,
               std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration) {
    return TweenManager::Of(owner.GetScene()).To(owner, std::move(getter), std::move(setter), endValue, duration);
}
template <class T>
TweenHandle To(GameObject& owner, std::type_identity_t<std::function<T()>> getter,
               std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration) {
    return TweenManager::Of(owner.GetScene()).To(owner, std::move(getter), std::move(setter), endValue, duration);
}

Sequence CreateSequence(Component& owner);
Sequence CreateSequence(GameObject& owner);
// No owner: only the targets of the tweens inside keep it alive.
Sequence CreateSequence(Scene& scene);

// Kills the running tweens whose target or link is `target` (not sequences holding them);
// returns how many.
int Kill(GameObject& target, bool complete = false);

}  // namespace engine::Tweens
