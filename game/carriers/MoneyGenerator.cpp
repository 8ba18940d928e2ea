/*
 * Fills a pool of money items from a template and sends them out on request. MoveToTarget picks an
 * inactive item, places it at the spawn point and hands it to the mover; on request DisableMoney
 * then waits out the mover's duration before releasing it. StartGenerate has to fill the pool
 * before anything can be sent.
 */
#include "game/carriers/MoneyGenerator.h"

#include "engine/core/Errors.h"
#include "engine/core/Scene.h"
#include "game/goods/Item.h"

namespace Game {

void MoneyGenerator::StartGenerate() {
    if (!_template) {
        ReportMissing("_template");
        return;
    }
    const std::size_t before = _pool.size();
    Init(*_template);
    // The rotation is read just when an empty pool gets filled; on a later enable the first copy
    // may already have been turned by a flight.
    if (before == 0 && !_pool.empty())
        if (engine::GameObject* first = _pool.front().Get()) _templateRotation = first->GetTransform().LocalRotation();
}

engine::Quaternion MoneyGenerator::_rotation() const { return _templateRotation; }

engine::Vector3 MoneyGenerator::SpawnPointPosition() const {
    return _spawnPoint ? _spawnPoint->Position() : GetTransform().Position();
}

engine::GameObject& MoneyGenerator::MoveToTarget(engine::Transform* target, const engine::Vector3& position, bool isDisableOnTarget) {
    engine::GameObject* moneyObject = nullptr;
    Money* money = nullptr;
    for (const auto& ref : _pool) {
        engine::GameObject* o = ref.Get();
        // Being inactive is what marks an item as free, so activating it below also reserves it.
        if (!o || o->ActiveSelf()) continue;
        if ((money = o->GetComponent<Money>())) {
            moneyObject = o;
            break;
        }
    }
    if (!moneyObject) throw engine::ArgumentError("moneyObject");

    moneyObject->GetTransform().SetParent(target, true);
    moneyObject->SetActive(true);
    moneyObject->GetTransform().SetPositionAndRotation(SpawnPointPosition(), _rotation());
    _mover.MoveInGlobalPosition(money, position);
    if (isDisableOnTarget) {
        engine::CancellationTokenSource source;  // nobody cancels it
        DisableMoney(position, source.Token());
    }
    return *moneyObject;
}

// Both arguments are taken by value because the routine outlives the caller's locals once it
// suspends.
engine::Async MoneyGenerator::DisableMoney(engine::Vector3 targetPositon, engine::CancellationToken token) {
    // The pool may be gone by the end of the wait; the owner handle then drops the routine.
    co_await GetScene().Async().Delay(_mover.Duration(), token, GetHandle());
    DisableObject(targetPositon);
}

}  // namespace Game
