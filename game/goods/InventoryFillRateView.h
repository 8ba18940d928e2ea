#pragma once
// The "full" label above a carrier's stack: it pops up just above the top goods when the stack
// fills, growing from nothing to its font size, and hides when a goods is taken. One template
// serves the four inventory kinds; only the type of the watched inventory differs.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/jobs/Job.h"
#include "engine/math/Vector3.h"
#include "game/goods/Inventory.h"
#include "game/goods/UILookAtCamera.h"

namespace engine {
class Text;
}

namespace Game {

template <class TInventory>
class BasicInventoryFillRateView : public engine::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void OnFilled(engine::Vector3 spawnPosition);
    void OnItemTaken();
    engine::Job EnableText();
    // Switches off the text and stops the label turning with the camera.
    void DisableText();

    // Scene-authored. The label lies in the space of the inventory's items holder, so the
    // stack's local slots apply to it.
    engine::Ref<TInventory> _inventory;
    engine::Ref<UILookAtCamera> _lookAtCamera;
    engine::Ref<engine::Text> _fullText;
    float _targetFontSize = 0;  // never negative
    float _fontSizeSpeed = 0;   // font-size units per second, never negative

protected:
    BasicInventoryFillRateView() = default;
};

extern template class BasicInventoryFillRateView<Inventory>;
extern template class BasicInventoryFillRateView<Inventory1>;
extern template class BasicInventoryFillRateView<Inventory2>;
extern template class BasicInventoryFillRateView<Inventory3>;

class InventoryFillRateView final : public BasicInventoryFillRateView<Inventory> {};
class InventoryFillRateView1 final : public BasicInventoryFillRateView<Inventory1> {};
class InventoryFillRateView2 final : public BasicInventoryFillRateView<Inventory2> {};
class InventoryFillRateView3 final : public BasicInventoryFillRateView<Inventory3> {};

}  // namespace Game
