#pragma once
// The purchase box: packs a client's goods in a layered grid, reports when it has appeared and
// closed, and flies to the client when handed over.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/goods/GoodsHolder.h"
#include "game/goods/Item.h"
#include "game/goods/ItemHolderOptions.h"

namespace engine {
class Animator;
}

namespace Game {

class Box : public GoodsHolder {
public:
    engine::Event<> GoodsPacked;
    engine::Event<float> Moved;  // carries Mover().Duration(), not the flight time

    bool IsBoxSpawn = false;
    bool IsBoxClose = false;

    void Pack() { GoodsPacked.Raise(); }
    // The end of the closing animation calls this.
    void Close() { IsBoxClose = true; }
    void CompleteSpawn() { IsBoxSpawn = true; }
    void MoveBox(const engine::Vector3& targetPosition);

    bool TryAddGoods(Goods* goods) override;
    bool IsFull() const override;
    void SetGoodsPosition(Goods& goods) override;
    void Move(Goods& goods, const engine::Vector3& targetPosition) override;

    int GoodsCount() const { return static_cast<int>(_goods.size()); }
    Goods* GoodsAt(int index) const { return _goods[std::size_t(index)].Get(); }

    // Authored on the template.
    ItemHolderOptions _options;
    engine::Ref<engine::Transform> _goodsHolder;
    float _moveToClientDuration = 0;

private:
    std::vector<engine::Ref<Goods>> _goods;
};

// The constant holder for the box's animation parameters.
class AnimatorBoxController : public engine::Component {
public:
    struct States {
        static constexpr const char* Close = "Close";
    };
};

class BoxAnimations : public engine::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Scale();
    void OnGoodsPacked();
    void OnMoved(float duration);

    // Authored.
    engine::Vector3 _targetScale{1, 1, 1};
    engine::Vector3 _targetClientRotation{};
    float _durationScalingAmimation = 0;

private:
    engine::Ref<Box> _box;
    engine::Ref<engine::Animator> _animator;
};

}  // namespace Game
