#pragma once
// The carrier components of the three staff tiers. Shelves, the garbage bin and the goods
// generator tell carriers apart by these components; each reaches its tier's carry stack. Their
// money operations are the player's; they open no panels.
#include "engine/core/Ref.h"
#include "game/checkout/MoneyCarrier.h"
#include "game/goods/Inventory.h"

namespace Game {

class Player1 : public MoneyCarrier {
public:
    Game::Inventory1* Inventory1() const { return _inventory.Get(); }
    bool IsEmptyHand() const { return !_inventory || _inventory->IsEmpty(); }
    void Awake() override {
        if (!_inventory) _inventory = GetComponent<Game::Inventory1>();
    }
    engine::Ref<Game::Inventory1> _inventory;
};

class Player2 : public MoneyCarrier {
public:
    Game::Inventory2* Inventory2() const { return _inventory.Get(); }
    bool IsEmptyHand() const { return !_inventory || _inventory->IsEmpty(); }
    void Awake() override {
        if (!_inventory) _inventory = GetComponent<Game::Inventory2>();
    }
    engine::Ref<Game::Inventory2> _inventory;
};

class Player3 : public MoneyCarrier {
public:
    Game::Inventory3* Inventory3() const { return _inventory.Get(); }
    bool IsEmptyHand() const { return !_inventory || _inventory->IsEmpty(); }
    void Awake() override {
        if (!_inventory) _inventory = GetComponent<Game::Inventory3>();
    }
    engine::Ref<Game::Inventory3> _inventory;
};

}  // namespace Game
