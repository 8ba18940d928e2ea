/*
 * Both trigger callbacks go through one helper that sets the animator's bool, so a missing
 * animator is reported alike on entry and exit, and colliders without the "Player" tag change
 * nothing.
 */
#include "game/shelving/GarbageAnim.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"

namespace Game {

namespace {
void SetLid(engine::Ref<engine::Animator>& animator, const engine::Component& self, bool open) {
    if (engine::Animator* a = animator.Get())
        a->SetBool("Open", open);
    else
        self.ReportMissing("animator");
}
}  // namespace

void GarbageAnim::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Player")) SetLid(animator, *this, true);
}

void GarbageAnim::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag("Player")) SetLid(animator, *this, false);
}

}  // namespace Game
