#pragma once
// The pool of money items a character pays with and receives into.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/jobs/AsyncScheduler.h"
#include "engine/jobs/Cancellation.h"
#include "engine/math/Quaternion.h"
#include "game/goods/ItemMoverToTargetPosition.h"
#include "game/goods/ObjectPool.h"

namespace Game {

class MoneyGenerator : public ObjectPool {
public:
    void OnEnable() override { StartGenerate(); }
    void StartGenerate() override;

    engine::Quaternion _rotation() const;
    engine::Transform* SpawnPoint() const { return _spawnPoint.Get(); }
    engine::Vector3 SpawnPointPosition() const;
    // Settings validation keeps it at 0 or more.
    float AddedMoneyDuration() const { return _addedMoneyDuration < 0 ? 0 : _addedMoneyDuration; }

    // Sends one pooled money item from the spawn point to `position`, attached under `target`.
    // Throws ArgumentError("moneyObject") when no item is free.
    engine::GameObject& MoveToTarget(engine::Transform* target, const engine::Vector3& position, bool isDisableOnTarget);
    engine::Async DisableMoney(engine::Vector3 targetPositon, engine::CancellationToken token);

    // Scene-authored.
    std::shared_ptr<const engine::Template> _template;
    engine::Ref<engine::Transform> _spawnPoint;
    ItemMoverToTargetPosition _mover;
    float _addedMoneyDuration = 0;  // clamped to 0 or more

private:
    // The template's root rotation, read off the first copy made (a recipe is not an object).
    engine::Quaternion _templateRotation{};
};

}  // namespace Game
