/*
 * The entries' own on/off states decide where the point stands, while currentIndex only tells the
 * trigger which entry to switch off and which comes next. An earlier entry that is still on
 * therefore wins over the current one.
 */
#include "game/staff/PointStaffControllerSr.h"

#include "engine/physics/Collider.h"

namespace Game {

void PointStaffControllerSr::Start() { SetTransformActive(currentIndex, true); }

void PointStaffControllerSr::Update() {
    for (const auto& entry : transforms) {
        const engine::Transform* t = entry.Get();
        if (!t || !t->GetGameObject().ActiveSelf()) continue;
        if (engine::GameObject* point = pointObject.Get())
            point->GetTransform().SetPosition(t->Position());
        else
            ReportMissing("pointObject");
        return;
    }
}

void PointStaffControllerSr::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("StaffSr") || transforms.empty()) return;
    SetTransformActive(currentIndex, false);
    // With 3 entries, index 2 wraps to 0; a single entry goes off and straight back on.
    currentIndex = (currentIndex + 1) % int(transforms.size());
    SetTransformActive(currentIndex, true);
}

void PointStaffControllerSr::SetTransformActive(int index, bool isActive) {
    if (index < 0 || index >= int(transforms.size())) return;
    if (engine::Transform* t = transforms[std::size_t(index)].Get()) t->GetGameObject().SetActive(isActive);
}

}  // namespace Game
