/*
 * Packs goods into grid slots and runs the box's tweens. Each added item is parented to the
 * holder, given a slot worked out from the item before it, and moved there. The animation
 * component listens to the box's two events while enabled: one triggers the closing animation, the
 * other turns the box as it is moved. It also scales the box up from zero and marks it spawned
 * when that tween ends.
 */
#include "game/goods/Box.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace Game {

bool Box::TryAddGoods(Goods* goods) {
    if (!goods) throw engine::ArgumentError("goods");
    SetGoodsPosition(*goods);  // the slot counts only the goods packed before this one
    _goods.emplace_back(goods);
    return true;
}

bool Box::IsFull() const {
    // TryAddGoods does not consult this limit. A grid of 2 columns, 2 layers and 3 rows is full at
    // 12.
    return GoodsCount() >= _options.ColumnNumber() * _options.LayersNumber() * _options.RowNumber();
}

void Box::SetGoodsPosition(Goods& goods) {
    goods.GetTransform().SetParent(_goodsHolder.Get(), true);
    const engine::Vector3 start = _options.StartItemPoint() ? _options.StartItemPoint()->LocalPosition() : engine::Vector3{};
    engine::Vector3 top = start;
    // Uses the last item's target, not its current position, as it may still be moving.
    if (!_goods.empty())
        if (Goods* last = _goods.back().Get()) top = last->TargetLocalPosition();
    const engine::Vector3 slot = _options.NextSlot(GoodsCount(), top, start);
    goods.SetTargetLocalPosition(slot);
    Move(goods, slot);
}

void Box::Move(Goods& goods, const engine::Vector3& targetPosition) { Mover().MoveInLocalPosition(&goods, targetPosition); }

void Box::MoveBox(const engine::Vector3& targetPosition) {
    engine::Tweens::Move(GetTransform(), targetPosition, _moveToClientDuration);
    Moved.Raise(Mover().Duration());
    engine::Log::Info("taşındı");
}

void BoxAnimations::Awake() {
    _box = GetComponent<Box>();
    _animator = GetComponent<engine::Animator>();
    Scale();
}

void BoxAnimations::OnEnable() {
    if (Box* box = _box.Get()) {
        box->GoodsPacked.Subscribe(this, &BoxAnimations::OnGoodsPacked);
        box->Moved.Subscribe(this, &BoxAnimations::OnMoved);
    }
}

void BoxAnimations::OnDisable() {
    if (Box* box = _box.Get()) {
        box->GoodsPacked.Unsubscribe(this, &BoxAnimations::OnGoodsPacked);
        box->Moved.Unsubscribe(this, &BoxAnimations::OnMoved);
    }
}

void BoxAnimations::Scale() {
    GetTransform().SetLocalScale({0, 0, 0});
    // The callback captures this reference instead of the component and tests it when the tween
    // ends.
    engine::Ref<Box> box = _box;
    engine::Tweens::Scale(GetTransform(), _targetScale, _durationScalingAmimation).OnComplete([box] {
        if (Box* b = box.Get()) b->IsBoxSpawn = true;
    });
}

void BoxAnimations::OnGoodsPacked() {
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger(AnimatorBoxController::States::Close);
}

void BoxAnimations::OnMoved(float duration) {
    engine::Tweens::Rotate(GetTransform(), _targetClientRotation, duration, engine::RotateMode::Fast);
}

}  // namespace Game
