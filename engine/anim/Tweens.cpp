/*
 * Forwards each call to the TweenManager of the scene that the target or owner belongs to, so
 * callers need not find the manager themselves.
 */
#include "engine/anim/Tweens.h"

namespace engine::Tweens {
namespace {
TweenManager& ManagerOf(Transform& t) { return TweenManager::Of(t.GetGameObject().GetScene()); }
}  // namespace

TweenHandle Move(Transform& t, Vector3 v, float d) { return ManagerOf(t).Move(t, v, d); }
TweenHandle LocalMove(Transform& t, Vector3 v, float d) { return ManagerOf(t).LocalMove(t, v, d); }
TweenHandle Rotate(Transform& t, Vector3 v, float d, RotateMode m) { return ManagerOf(t).Rotate(t, v, d, m); }
TweenHandle LocalRotate(Transform& t, Vector3 v, float d, RotateMode m) { return ManagerOf(t).LocalRotate(t, v, d, m); }
TweenHandle Scale(Transform& t, Vector3 v, float d) { return ManagerOf(t).Scale(t, v, d); }
// One number becomes all three axes: 1.2 ends at {1.2, 1.2, 1.2}, whatever proportions the scale
// had before.
TweenHandle Scale(Transform& t, float v, float d) { return ManagerOf(t).Scale(t, {v, v, v}, d); }

Sequence CreateSequence(Component& owner) { return TweenManager::Of(owner.GetScene()).CreateSequence(&owner); }
Sequence CreateSequence(GameObject& owner) { return TweenManager::Of(owner.GetScene()).CreateSequence(&owner); }
Sequence CreateSequence(Scene& scene) { return TweenManager::Of(scene).CreateSequence(nullptr); }

int Kill(GameObject& target, bool complete) {
    // The lookup may give null, so a scene with no manager answers 0 killed.
    auto* m = target.GetScene().FindService<TweenManager>();
    return m ? m->Kill(target, complete) : 0;
}

}  // namespace engine::Tweens
