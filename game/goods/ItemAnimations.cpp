/*
 * Plays rotation and scale tweens on a goods when it raises one of its two added events, each of
 * which passes the duration to animate over. The goods is looked up once in Awake, and the
 * handlers stay subscribed only while the component is enabled.
 */
#include "game/goods/ItemAnimations.h"

#include "engine/anim/Tweens.h"
#include "engine/core/Transform.h"
#include "game/goods/Item.h"

namespace Game {

void ItemAnimations::Awake() {
    _item = GetComponent<Goods>();
    // The scale at wake-up is what every swell returns to, so a goods picked up from a shelf also
    // loses its shelf scale.
    _startScale = GetTransform().LocalScale();
}

void ItemAnimations::OnEnable() {
    if (Goods* item = _item.Get()) {
        item->AddedToInventory.Subscribe(this, &ItemAnimations::OnAddedToInventory);
        item->AddedToShelf.Subscribe(this, &ItemAnimations::OnAddedToShelf);
    }
}

void ItemAnimations::OnDisable() {
    if (Goods* item = _item.Get()) {
        item->AddedToInventory.Unsubscribe(this, &ItemAnimations::OnAddedToInventory);
        item->AddedToShelf.Unsubscribe(this, &ItemAnimations::OnAddedToShelf);
    }
}

// For a duration of 0.2 s the swell runs from 0 to 0.1, the turn from 0 to 0.2 and the shrink from
// 0.2 to 0.3, so the sequence outlasts the given duration by half.
void ItemAnimations::OnAddedToInventory(float duration) {
    engine::Transform& t = GetTransform();
    // The shrink waits for the turn to end, so the swollen size holds from d/2 to d.
    engine::Tweens::CreateSequence(*this)
        .Insert(0, engine::Tweens::Scale(t, _targetInventoryScale, duration / 2))
        .Insert(0, engine::Tweens::Rotate(t, {0, 0, 0}, duration, engine::RotateMode::Shortest))
        .Insert(duration, engine::Tweens::Scale(t, _startScale, duration / 2));
}

void ItemAnimations::OnAddedToShelf(float duration) {
    engine::Transform& t = GetTransform();
    engine::Tweens::Rotate(t, _targetShelfRotation, duration, engine::RotateMode::Shortest);
    engine::Tweens::Scale(t, _targetShelfScale, duration);
}

}  // namespace Game
