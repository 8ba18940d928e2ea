/*
 * Keeps carried goods as a last-in, first-out stack, with a box held separately. Adding sends an
 * item to the next position and raises that position by one step; taking one lowers it again, so
 * both must use the same step. An empty stack picks its goods type from the station volume it
 * enters.
 */
#include "game/goods/Inventory.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/goods/Box.h"

namespace Game {

bool CarryInventory::TryAddGoods(Goods* goods) {
    if (!goods) throw engine::ArgumentError("goods");
    if (ItemsCount() >= Capacity()) return false;
    _items.emplace_back(goods);
    SetGoodsPosition(*goods);
    // The position has already advanced, so listeners receive the point one step above the top
    // item.
    if (IsFull()) Filled.Raise(_spawnPosition);
    return true;
}

void CarryInventory::SetGoodsPosition(Goods& goods) {
    goods.GetTransform().SetParent(_itemsHolder.Get(), true);
    Move(goods, _spawnPosition);
    // Starting at y = 1 with a step of 0.5, items land at 1, 1.5 and 2.
    _spawnPosition.y += _step;
}

void CarryInventory::Move(Goods& goods, const engine::Vector3& targetPosition) {
    Mover().MoveInLocalPosition(&goods, targetPosition);
    goods.AddToInventory(Mover().Duration());
}

Goods* CarryInventory::GetGoods() {
    if (_items.empty()) return nullptr;
    Goods* top = _items.back().Get();
    _spawnPosition.y -= _step;
    _items.pop_back();
    ItemTaken.Raise();
    return top;
}

bool CarryInventory::CheckGoodsType(ItemType itemType) const {
    for (const auto& ref : _items)
        if (const Goods* g = ref.Get(); g && g->ItemType == itemType) return true;
    return false;
}

// Leaves _spawnPosition alone, which fits only if the items were already taken through GetGoods.
void CarryInventory::ResetInventory() {
    if (Box* box = _box.Get()) {
        GetScene().Destroy(box->GetGameObject());  // the packed goods go with it
        _box = nullptr;
    }
    // Goods still listed are forgotten, not destroyed; the game only resets an empty stack.
    _items.clear();
}

void CarryInventory::SetBox(Box* box) {
    if (!box) throw engine::ArgumentError("box");
    box->GetTransform().SetParent(_boxPoint.Get(), true);
    _box = box;
    box->MoveBox(_boxPoint ? _boxPoint->Position() : GetTransform().Position());
    // Only the player-and-client stack says so; the staff stacks are silent.
    if (kind_ == CarrierKind::Player) engine::Log::Info("SetlendiBox");
}

void CarryInventory::Start() {
    if (_itemsHolder) _spawnPosition = _itemsHolder->LocalPosition();
}

void CarryInventory::OnTriggerEnter(engine::Collider& other) {
    // The type stays fixed while goods are carried.
    if (!_items.empty()) return;
    if (auto type = ItemTypeOfStationTag(other.Tag())) _selectedInventoryType = *type;
}

}  // namespace Game
