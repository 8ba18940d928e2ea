#pragma once
// The carry stack of a character: goods stacked above its items holder, plus one slot for a
// purchase box. Inventory serves the player and clients; Inventory1..3 the three staff tiers.
// They are one implementation: the kind decides the carry limit read and the box log line, and
// the distinct types let carriers and scene references ask for the stack of their own kind.
#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/goods/Carrier.h"
#include "game/goods/Enums.h"
#include "game/goods/GoodsHolder.h"
#include "game/goods/Item.h"

namespace Game {

class Box;

class CarryInventory : public GoodsHolder {
public:
    engine::Event<engine::Vector3> Filled;  // the slot just above the top goods
    engine::Event<> ItemTaken;

    bool IsEmpty() const { return _items.empty() && !_box; }
    int ItemsCount() const { return static_cast<int>(_items.size()); }
    engine::Vector3 SpawnPosition() const { return _spawnPosition; }
    CarrierKind Kind() const { return kind_; }
    // The shared carry limit of this kind of carrier, read at every check.
    std::int32_t Capacity() const { return CarrierCapacity(kind_); }

    bool TryAddGoods(Goods* goods) override;
    bool IsFull() const override { return ItemsCount() == Capacity(); }
    void SetGoodsPosition(Goods& goods) override;
    void Move(Goods& goods, const engine::Vector3& targetPosition) override;

    // Removes and returns the top goods; null when empty.
    Goods* GetGoods();
    bool CheckGoodsType(ItemType itemType) const;
    void ResetInventory();
    void SetBox(Box* box);
    Box* HeldBox() const { return _box.Get(); }
    Goods* GoodsAt(int index) const { return _items[std::size_t(index)].Get(); }

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Scene-authored.
    engine::Ref<engine::Transform> _itemsHolder;
    engine::Ref<engine::Transform> _boxPoint;
    float _step = 0;

    ItemType _selectedInventoryType = ItemType::None;

protected:
    // A station's job checks the chosen product type within the same entry, so the stack must
    // hear the entry first, whichever volume joined the world first.
    explicit CarryInventory(CarrierKind kind) : kind_(kind) { SetExecutionOrder(-100); }

private:
    CarrierKind kind_;
    std::vector<engine::Ref<Goods>> _items;  // bottom first
    engine::Vector3 _spawnPosition{};
    engine::Ref<Box> _box;
};

// Player and clients.
class Inventory : public CarryInventory {
public:
    Inventory() : CarryInventory(CarrierKind::Player) {}
};

// Staff tiers Staff, StaffJr and StaffMid.
class Inventory1 : public CarryInventory {
public:
    Inventory1() : CarryInventory(CarrierKind::Staff) {}
};
class Inventory2 : public CarryInventory {
public:
    Inventory2() : CarryInventory(CarrierKind::StaffJr) {}
};
class Inventory3 : public CarryInventory {
public:
    Inventory3() : CarryInventory(CarrierKind::StaffMid) {}
};

}  // namespace Game
