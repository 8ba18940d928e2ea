#pragma once
// One shopper: a queue of targets (shelf, register, exit), a shopping list, and the events that
// let its mover, bubble, the shelves, the register and the spawner react as it moves along.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/goods/ITarget.h"
#include "game/goods/Inventory.h"

namespace Game {

class Money;
class MoneyGenerator;

class Client : public engine::Component {
public:
    using TargetQueue = std::deque<engine::Ref<ITarget>>;

    engine::Event<ITarget*> TargetInited;
    // The shelf's icon, the wanted count, the count received so far.
    engine::Event<const std::string&, int, int> NeededGoodsChanged;
    engine::Event<ITarget*> GoodsTaken;
    engine::Event<Client*> ClientLeft;

    // The target the client heads to or stands at (the name begins with a Cyrillic Es).
    engine::Ref<ITarget> СurrentTarget;
    bool IsReachedTarget = false;

    Game::Inventory* Inventory() const { return _inventory.Get(); }
    bool IsEmptyHand() const;

    // Throws InvalidOperationError("targets") for a missing queue.
    void Init(const TargetQueue* targets);
    // The shelves of the route, in route order.
    static std::vector<ITarget*> GetShelves(const TargetQueue& targets);
    void GenerateGoodsList(const std::vector<ITarget*>& shelves);
    void SetNextTarget();
    void UpdateGoodsList(int counter);
    bool CheckGoodsInList(const engine::Template* goodsTemplate, int& neededNumber) const;
    void ReachedTarget();
    void UpdateCashierTargetPoint();
    Money* RemoveMoney(engine::Transform& holder, const engine::Vector3& targetPosition, bool isDisableOnTarget);
    void ResetClient();

    // Scene-authored on the client template.
    engine::Ref<Game::Inventory> _inventory;
    int _maxNumberOfOneGoods = 1;  // raised to 1 when lower
    engine::Ref<MoneyGenerator> _moneyGenerator;

private:
    TargetQueue _targets;
    // Goods template -> wanted count, in insertion order; keys compare by identity.
    std::vector<std::pair<const engine::Template*, int>> _neddedGoods;
};

}  // namespace Game
