/*
 * Moves one shopper along its route and tells the listeners what it needs. Init copies the
 * targets, draws a wanted count for each shelf and takes the first target; each further
 * SetNextTarget takes one more from the front. Taking a target raises TargetInited, then
 * UpdateGoodsList announces either the shelf's wanted goods or, for other targets, that the goods
 * are taken. Reaching the exit empties the inventory and ends the visit with ClientLeft.
 */
#include "game/customers/Client.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "game/carriers/MoneyGenerator.h"
#include "game/goods/Item.h"

namespace Game {

bool Client::IsEmptyHand() const {
    const Game::Inventory* inventory = _inventory.Get();
    return !inventory || inventory->IsEmpty();
}

void Client::Init(const TargetQueue* targets) {
    if (!targets) throw engine::InvalidOperationError("targets");
    _targets = *targets;
    // The list must be ready before SetNextTarget, which looks up the first shelf's count in it
    // when NeededGoodsChanged has listeners.
    GenerateGoodsList(GetShelves(_targets));
    SetNextTarget();
}

std::vector<ITarget*> Client::GetShelves(const TargetQueue& targets) {
    std::vector<ITarget*> shelves;
    for (const auto& ref : targets)
        if (ITarget* target = ref.Get(); target && target->Role() == TargetRole::Shelf) shelves.push_back(target);
    if (shelves.empty()) throw engine::ArgumentError("shelves");
    return shelves;
}

void Client::GenerateGoodsList(const std::vector<ITarget*>& shelves) {
    if (shelves.empty()) throw engine::ArgumentError("shelves");
    // A template value below 1 would make the random range empty.
    _maxNumberOfOneGoods = std::max(1, _maxNumberOfOneGoods);
    std::vector<std::pair<const engine::Template*, int>> goods;
    for (const ITarget* shelf : shelves) {
        const engine::Template* key = shelf->Prefab();
        // Keys are unique, as in a dictionary.
        for (const auto& entry : goods)
            if (entry.first == key) throw engine::ArgumentError("key");
        // The upper bound is exclusive, hence the + 1: a maximum of 3 gives 1, 2 or 3.
        goods.emplace_back(key, engine::DefaultRandom().Range(1, _maxNumberOfOneGoods + 1));
    }
    _neddedGoods = std::move(goods);
}

void Client::SetNextTarget() {
    if (_targets.empty()) throw engine::InvalidOperationError("Queue empty");
    engine::Ref<ITarget> target = _targets.front();
    _targets.pop_front();
    СurrentTarget = target;
    TargetInited.Raise(target.Get());
    UpdateGoodsList(0);
}

void Client::UpdateGoodsList(int counter) {
    ITarget* current = СurrentTarget.Get();
    if (current && current->Role() == TargetRole::Shelf) {
        // The lookup is skipped when nobody listens, so a shelf without an entry throws only if
        // there are subscribers.
        if (!NeededGoodsChanged.HasSubscribers()) return;
        int neededNumber = 0;
        if (!CheckGoodsInList(current->Prefab(), neededNumber)) throw engine::ArgumentError("key");
        NeededGoodsChanged.Raise(current->Icon(), neededNumber, counter);
    } else {
        GoodsTaken.Raise(current);
    }
}

bool Client::CheckGoodsInList(const engine::Template* goodsTemplate, int& neededNumber) const {
    for (const auto& [key, count] : _neddedGoods) {
        if (key == goodsTemplate) {
            neededNumber = count;
            return true;
        }
    }
    return false;
}

void Client::ReachedTarget() {
    IsReachedTarget = true;
    if (const ITarget* target = СurrentTarget.Get(); target && target->Role() == TargetRole::Exit) {
        // Emptied before ClientLeft, since ClientSpawner answers that event by taking the client
        // back for reuse.
        ResetClient();
        ClientLeft.Raise(this);
    }
}

void Client::UpdateCashierTargetPoint() {
    // Raising TargetInited again for the same register makes ClientMover give up its point and
    // take the first free one, so a waiting client can move up.
    if (const ITarget* target = СurrentTarget.Get(); !target || target->Role() != TargetRole::Register) return;
    IsReachedTarget = false;
    TargetInited.Raise(СurrentTarget.Get());
}

Money* Client::RemoveMoney(engine::Transform& holder, const engine::Vector3& targetPosition, bool isDisableOnTarget) {
    MoneyGenerator* generator = _moneyGenerator.Get();
    if (!generator) {
        ReportMissing("_moneyGenerator");
        return nullptr;
    }
    return generator->MoveToTarget(&holder, targetPosition, isDisableOnTarget).GetComponent<Money>();
}

void Client::ResetClient() {
    if (Game::Inventory* inventory = _inventory.Get()) inventory->ResetInventory();
}

}  // namespace Game
