/*
 * Turns the arrow towards its target each frame, then hides or shows it by distance.
 */
#include "game/guidance/Arrow.h"

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Game {

void Arrow::Update() {
    const engine::Transform* t = target.Get();
    if (!t) {
        ReportMissing("target", "Hedef obje atanmadı!");
        return;
    }
    engine::Transform& self = GetTransform();
    const engine::Vector3 toTarget = t->Position() - self.Position();
    // A zero offset gives no direction to look in, so the arrow keeps its rotation.
    if (!toTarget.IsZero()) {
        // A speed of 6 over a 0.02 s frame covers 0.12 of the remaining turn; the clamp prevents
        // overshooting.
        const float step = engine::Mathf::Clamp01(rotationSpeed * GetTime().DeltaTime());
        self.SetRotation(engine::Quaternion::Slerp(self.Rotation(), engine::Quaternion::LookRotation(toTarget), step));
    }
    if (toTarget.Magnitude() <= closeDistance)
        CloseObject();
    else
        OpenObject();
}

// Scaling instead of deactivating keeps Update running, so the arrow can reappear when the
// distance grows.
void Arrow::CloseObject() { GetTransform().SetLocalScale(engine::Vector3::Zero); }
void Arrow::OpenObject() { GetTransform().SetLocalScale(engine::Vector3::One); }

}  // namespace Game
