/*
 * Steps an arrow through its targets, at most one per frame. Update turns it towards the current
 * target, tests the distance, asks MayMoveOn whether to advance, and closes the arrow once the
 * index reaches the chain's end. The subclasses differ in end index, in hiding while they wait,
 * and in that test.
 */
#include "game/guidance/ArrowChain.h"

#include <algorithm>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Game {

namespace {
constexpr const char* kNoTargets = "Hedef objeler atanmadı veya dizi boş!";
}

// An ArrowKey with a single target ends at index 1 instead of 2.
int ArrowChain::EndIndex() const { return std::min(endIndex_, int(targets.size())); }

void ArrowChain::Update() {
    if (!isClosed) {
        if (targets.empty()) {
            ReportMissing("targets", kNoTargets);
        } else if (currentTargetIndex >= 0 && currentTargetIndex < int(targets.size())) {
            const engine::Transform* t = targets[std::size_t(currentTargetIndex)].Get();
            if (!t) {
                ReportMissing("targets", kNoTargets);
                return;
            }
            engine::Transform& self = GetTransform();
            const engine::Vector3 toTarget = t->Position() - self.Position();
            // At the default speed the limit is 1800 degrees a second, or 36 degrees in a 0.02 s
            // frame.
            if (!toTarget.IsZero())
                self.SetRotation(engine::Quaternion::RotateTowards(self.Rotation(), engine::Quaternion::LookRotation(toTarget),
                                                                   rotationSpeed * 5 * GetTime().DeltaTime()));
            if (toTarget.Magnitude() <= closeDistance) {
                if (waitsForMoney_) GetTransform().SetLocalScale(engine::Vector3::Zero);
                // While MayMoveOn refuses, the index stays and the test repeats every frame;
                // walking out of range shows the waiting arrow again.
                if (MayMoveOn()) ++currentTargetIndex;
            } else if (waitsForMoney_) {
                GetTransform().SetLocalScale(engine::Vector3::One);
            }
            // Tested right after the advance, so reaching the last target closes the chain and
            // switches `arrow` off within the same Update.
            if (currentTargetIndex >= EndIndex()) CloseObject();
        }
    }
    // Both conditions are needed: a chain closed early through CloseObject leaves `arrow` on.
    if (isClosed && currentTargetIndex >= EndIndex())
        if (engine::GameObject* a = arrow.Get()) a->SetActive(false);
}

void ArrowChain::CloseObject() {
    isClosed = true;
    GetTransform().SetLocalScale(engine::Vector3::Zero);
}

// The index is kept, so a chain closed midway resumes at the same target.
void ArrowChain::OpenObject() {
    isClosed = false;
    GetTransform().SetLocalScale(engine::Vector3::One);
}

// Only compares the balance, deducting nothing. Without a money manager the chain reports it and
// stays at its target.
bool ArrowKey::MayMoveOn() {
    if (const MoneyManager* money = moneyManager.Get()) return money->Spendable() >= price;
    ReportMissing("moneyManager");
    return false;
}

}  // namespace Game
