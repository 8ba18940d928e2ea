/*
 * Start selects the first target, and Update then measures the distance from this object to the
 * current one. That distance drives two separate decisions: whether the arrow shows, and whether
 * the guide steps to the next target. The arrow is turned last, so after a step it already aims at
 * the new target. Once finished_ is set, Update does nothing more.
 */
#include "game/guidance/Guide.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Game {

namespace {
void Switch(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.Get()) o->SetActive(on);
}
}  // namespace

void Guide::Start() {
    // With no targets the guide finishes at once, so Update does not report a missing target on
    // top of this.
    if (targets.empty()) {
        ReportMissing("targets");
        finished_ = true;
        return;
    }
    SetTarget(0);
}

engine::GameObject* Guide::Current() const {
    if (currentTargetIndex < 0 || currentTargetIndex >= int(targets.size())) return nullptr;
    return targets[std::size_t(currentTargetIndex)].Get();
}

// Only switches things on: the previous target's object stays on until CloseAllTargets, while its
// indicator is switched off by Update. An index outside the list is stored but switches nothing.
void Guide::SetTarget(int index) {
    currentTargetIndex = index;
    if (index < 0 || index >= int(targets.size())) return;
    Switch(targets[std::size_t(index)], true);
    // The indicator list may be shorter than the target list; targets beyond its end simply have
    // none.
    if (index < int(targetIndicators.size())) Switch(targetIndicators[std::size_t(index)], true);
}

void Guide::Update() {
    if (finished_) return;
    const engine::GameObject* target = Current();
    if (!target) {
        ReportMissing("targets[" + std::to_string(currentTargetIndex) + "]");
        return;
    }
    const float d = engine::Vector3::Distance(GetTransform().Position(), target->GetTransform().Position());
    // arrowOpen remembers the last switch, so the arrow is touched only when the distance crosses
    // the limit. With 5, a distance of 4.9 hides it and exactly 5 shows it. The scene's arrow has
    // to start in the state arrowOpen gives.
    if (d < detectionDistance && arrowOpen) {
        Switch(arrow, false);
        arrowOpen = false;
    } else if (d >= detectionDistance && !arrowOpen) {
        Switch(arrow, true);
        arrowOpen = true;
    }
    // Index 6 may still advance, to 7 if there is an eighth target; at 7 this test fails and the
    // guide stays there.
    if (d < kReachDistance && currentTargetIndex <= kLastAdvancingIndex) {
        if (currentTargetIndex < int(targetIndicators.size())) Switch(targetIndicators[std::size_t(currentTargetIndex)], false);
        const int next = currentTargetIndex + 1;
        engine::Log::Info("Hedefe ulaşıldı!");
        if (next < int(targets.size())) {
            SetTarget(next);
        } else {
            currentTargetIndex = next;
            CloseAllTargets();
            finished_ = true;
            return;
        }
    }
    RotateArrowToTarget();
}

void Guide::RotateArrowToTarget() {
    engine::GameObject* a = arrow.Get();
    const engine::GameObject* target = Current();
    if (!a || !target) return;
    const engine::Vector3 look = target->GetTransform().Position() - GetTransform().Position();
    // A zero vector has no direction to look along, so the arrow keeps its rotation.
    if (look.IsZero()) return;
    engine::Transform& t = a->GetTransform();
    // Each frame covers a share of the remaining angle, so the turn eases out: 0.02 s at speed 5
    // gives a tenth. The clamp stops a long frame, such as 0.25 s giving 1.25, at the target.
    t.SetRotation(engine::Quaternion::Slerp(t.Rotation(), engine::Quaternion::LookRotation(look),
                                            engine::Mathf::Clamp01(GetTime().DeltaTime() * rotationSpeed)));
}

void Guide::CloseAllTargets() {
    for (const auto& t : targets) Switch(t, false);
    for (const auto& i : targetIndicators) Switch(i, false);
    Switch(arrow, false);
}

}  // namespace Game
