#include "game/goods/InventoryFillRateView.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace Game {

template <class TInventory>
void BasicInventoryFillRateView<TInventory>::Awake() {
    DisableText();
}

template <class TInventory>
void BasicInventoryFillRateView<TInventory>::OnEnable() {
    if (TInventory* inventory = _inventory.Get()) {
        inventory->Filled.Subscribe(this, &BasicInventoryFillRateView::OnFilled);
        inventory->ItemTaken.Subscribe(this, &BasicInventoryFillRateView::OnItemTaken);
    }
}

template <class TInventory>
void BasicInventoryFillRateView<TInventory>::OnDisable() {
    if (TInventory* inventory = _inventory.Get()) {
        inventory->Filled.Unsubscribe(this, &BasicInventoryFillRateView::OnFilled);
        inventory->ItemTaken.Unsubscribe(this, &BasicInventoryFillRateView::OnItemTaken);
    }
}

template <class TInventory>
void BasicInventoryFillRateView<TInventory>::DisableText() {
    if (engine::Text* text = _fullText.Get()) text->SetEnabled(false);
    if (UILookAtCamera* look = _lookAtCamera.Get()) look->SetEnabled(false);
}

template <class TInventory>
void BasicInventoryFillRateView<TInventory>::OnFilled(engine::Vector3 spawnPosition) {
    GetTransform().SetLocalPosition(spawnPosition);
    StartJob(EnableText());
}

template <class TInventory>
void BasicInventoryFillRateView<TInventory>::OnItemTaken() {
    // A growing job goes on with the hidden label; the next fill restarts the size anyway.
    DisableText();
}

template <class TInventory>
engine::Job BasicInventoryFillRateView<TInventory>::EnableText() {
    if (engine::Text* text = _fullText.Get()) {
        text->SetFontSize(0);
        text->SetEnabled(true);
    }
    if (UILookAtCamera* look = _lookAtCamera.Get()) look->SetEnabled(true);
    for (;;) {
        engine::Text* text = _fullText.Get();
        if (!text) co_return;
        const float target = std::max(0.0f, _targetFontSize);
        if (!(text->FontSize() < target)) co_return;
        const float size = text->FontSize() + GetTime().DeltaTime() * std::max(0.0f, _fontSizeSpeed);
        if (size >= target) {
            text->SetFontSize(target);
            co_return;
        }
        text->SetFontSize(size);
        co_await engine::NextFrame{};
    }
}

template class BasicInventoryFillRateView<Inventory>;
template class BasicInventoryFillRateView<Inventory1>;
template class BasicInventoryFillRateView<Inventory2>;
template class BasicInventoryFillRateView<Inventory3>;

}  // namespace Game
