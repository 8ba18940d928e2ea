#pragma once
// Movable items: products (Goods) and banknotes (Money). An item counts as placed once the
// flight a holder started has had its full duration.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vector3.h"
#include "game/goods/Enums.h"

namespace Game {

class Item : public engine::Component {
public:
    bool IsPlaced() const { return _isPlaced; }
    engine::Vector3 TargetPosition() const { return _targetPosition; }
    engine::Vector3 TargetLocalPosition() const { return _targetLocalPosition; }

    void SetTargetPosition(const engine::Vector3& targetPosition) { _targetPosition = targetPosition; }
    void SetTargetLocalPosition(const engine::Vector3& targetLocalPosition) { _targetLocalPosition = targetLocalPosition; }
    void Place() { _isPlaced = true; }
    void Take() { _isPlaced = false; }

protected:
    Item() = default;

private:
    bool _isPlaced = false;
    engine::Vector3 _targetPosition{};
    engine::Vector3 _targetLocalPosition{};
};

class Goods : public Item {
public:
    engine::Event<float> AddedToInventory;
    engine::Event<float> AddedToShelf;

    std::int32_t Price() const { return _price; }
    void AddToInventory(float duration) { AddedToInventory.Raise(duration); }
    void AddToShelf(float duration) { AddedToShelf.Raise(duration); }

    // Authored per product template.
    std::int32_t _price = 0;
    Game::ItemType ItemType = Game::ItemType::None;
};

class Money : public Item {};

}  // namespace Game
