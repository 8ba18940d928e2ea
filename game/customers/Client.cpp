#include "game/customers/Client.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "game/checkout/Cashier.h"
#include "game/carriers/MoneyGenerator.h"
#include "game/customers/ClientSpawner.h"
#include "game/goods/Item.h"
#include "game/shelving/Shelf.h"

namespace Game {

bool Client::IsEmptyHand() const {
    const Game::Inventory* inventory = _inventory.Get();
    return !inventory || inventory->IsEmpty();
}

void Client::Init(const TargetQueue* targets) {
    if (!targets) throw engine::InvalidOperationError("targets");
    _targets = *targets;
    GenerateGoodsList(GetShelves(_targets));
    SetNextTarget();
}

std::vector<Shelf*> Client::GetShelves(const TargetQueue& targets) {
    std::vector<Shelf*> shelves;
    for (const auto& ref : targets)
        if (auto* shelf = dynamic_cast<Shelf*>(ref.Get())) shelves.push_back(shelf);
    if (shelves.empty()) throw engine::ArgumentError("shelves");
    return shelves;
}

void Client::GenerateGoodsList(const std::vector<Shelf*>& shelves) {
    if (shelves.empty()) throw engine::ArgumentError("shelves");
    // A template value below 1 would make the random range empty.
    _maxNumberOfOneGoods = std::max(1, _maxNumberOfOneGoods);
    std::vector<std::pair<const engine::Template*, int>> goods;
    for (const Shelf* shelf : shelves) {
        const engine::Template* key = shelf->Prefab();
        // Keys are unique, as in a dictionary.
        for (const auto& entry : goods)
            if (entry.first == key) throw engine::ArgumentError("key");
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
    if (auto* shelf = dynamic_cast<Shelf*>(current)) {
        if (!NeededGoodsChanged.HasSubscribers()) return;
        int neededNumber = 0;
        if (!CheckGoodsInList(shelf->Prefab(), neededNumber)) throw engine::ArgumentError("key");
        NeededGoodsChanged.Raise(shelf->Icon(), neededNumber, counter);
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
    if (dynamic_cast<ClientSpawner*>(СurrentTarget.Get())) {
        ResetClient();
        ClientLeft.Raise(this);
    }
}

void Client::UpdateCashierTargetPoint() {
    if (!dynamic_cast<Cashier*>(СurrentTarget.Get())) return;
    IsReachedTarget = false;
    TargetInited.Raise(СurrentTarget.Get());
}

Money* Client::RemoveMoney(engine::Transform& holder, const engine::Vector3& targetPosition, bool isDisableOnTarget) {
    MoneyGenerator* generator = _moneyGenerator.Get();
    if (!generator) {
        engine::Log::Warning(Name() + ": _moneyGenerator is not set");
        return nullptr;
    }
    return generator->MoveToTarget(&holder, targetPosition, isDisableOnTarget).GetComponent<Money>();
}

void Client::ResetClient() {
    if (Game::Inventory* inventory = _inventory.Get()) inventory->ResetInventory();
}

}  // namespace Game
