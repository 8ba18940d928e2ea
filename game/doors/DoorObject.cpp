#include "game/doors/DoorObject.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"

namespace Game {

bool DoorObject::Opens(const engine::Collider& other) {
    for (const char* tag : {"Player", "Staff", "StaffJr", "StaffMid", "StaffSr"})
        if (other.CompareTag(tag)) return true;
    return false;
}

void DoorObject::TurnTo(float angle) {
    isRotating = true;
    targetRotation = angle;
}

void DoorObject::OnTriggerEnter(engine::Collider& other) {
    if (Opens(other)) TurnTo(enterRotation);
}

void DoorObject::OnTriggerExit(engine::Collider& other) {
    if (Opens(other)) TurnTo(exitRotation);
}

void DoorObject::Update() {
    if (!isRotating) return;
    engine::Transform* leaf = objeToRotate.Get();
    if (!leaf) {
        ReportMissing("objeToRotate");
        return;
    }
    const float a = leaf->EulerAngles().y;  // 0..360
    // Compared on the circle: the read angle is wrapped, the target may be negative.
    const float remaining = engine::Mathf::DeltaAngle(a, targetRotation);
    const float step = dönmeHızı * GetTime().DeltaTime();
    const float turned = std::fabs(remaining) <= step ? targetRotation : a + engine::Mathf::Sign(remaining) * step;
    leaf->SetRotation(engine::Quaternion::Euler(0, turned, 0));
    // Judged on the angle before this tick's turn: the flag clears the tick after arrival.
    if (std::fabs(remaining) < 1e-3f) isRotating = false;
}

}  // namespace Game
