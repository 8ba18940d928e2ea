#pragma once
// The "full" label above a carrier's stack: it pops up just above the top goods when the stack
// fills, growing from nothing to its font size, and hides when a goods is taken. The four label
// types share this one implementation; each is meant for the stack of its own carrier kind.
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
    engine::Ref<CarryInventory> _inventory;  // a stack of the label type's own kind
    engine::Ref<UILookAtCamera> _lookAtCamera;
    engine::Ref<engine::Text> _fullText;
    float _targetFontSize = 0;  // never negative
    float _fontSizeSpeed = 0;   // font-size units per second, never negative

protected:
    explicit BasicInventoryFillRateView(CarrierKind kind) : kind_(kind) {}

private:
    // The watched stack; null when missing or of another kind.
    CarryInventory* Watched() const;

    CarrierKind kind_;
};

class InventoryFillRateView final : public BasicInventoryFillRateView {
public:
    InventoryFillRateView() : BasicInventoryFillRateView(CarrierKind::Player) {}
};
class InventoryFillRateView1 final : public BasicInventoryFillRateView {
public:
    InventoryFillRateView1() : BasicInventoryFillRateView(CarrierKind::Staff) {}
};
class InventoryFillRateView2 final : public BasicInventoryFillRateView {
public:
    InventoryFillRateView2() : BasicInventoryFillRateView(CarrierKind::StaffJr) {}
};
class InventoryFillRateView3 final : public BasicInventoryFillRateView {
public:
    InventoryFillRateView3() : BasicInventoryFillRateView(CarrierKind::StaffMid) {}
};

}  // namespace Game
