/*
 * Ties the label to two events of the watched stack. Filled moves the label to the slot it carries
 * and starts a job that grows the font frame by frame, while ItemTaken switches the text and its
 * camera turning off. The subscriptions last from OnEnable to OnDisable. The job looks the text up
 * again in each frame, so a text destroyed midway simply ends it.
 */
#include "game/goods/InventoryFillRateView.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace Game {

void BasicInventoryFillRateView::Awake() {
    DisableText();
}

// A stack of another kind is treated like a missing one, so a wrongly wired reference leaves the
// label idle.
CarryInventory* BasicInventoryFillRateView::Watched() const {
    CarryInventory* inventory = _inventory.Get();
    return inventory && inventory->Kind() == kind_ ? inventory : nullptr;
}

void BasicInventoryFillRateView::OnEnable() {
    if (CarryInventory* inventory = Watched()) {
        inventory->Filled.Subscribe(this, &BasicInventoryFillRateView::OnFilled);
        inventory->ItemTaken.Subscribe(this, &BasicInventoryFillRateView::OnItemTaken);
    }
}

// Finds the stack through the same reference and kind as OnEnable, so _inventory must not be
// changed while the label is enabled, or the old stack keeps its subscriptions.
void BasicInventoryFillRateView::OnDisable() {
    if (CarryInventory* inventory = Watched()) {
        inventory->Filled.Unsubscribe(this, &BasicInventoryFillRateView::OnFilled);
        inventory->ItemTaken.Unsubscribe(this, &BasicInventoryFillRateView::OnItemTaken);
    }
}

void BasicInventoryFillRateView::DisableText() {
    if (engine::Text* text = _fullText.Get()) text->SetEnabled(false);
    if (UILookAtCamera* look = _lookAtCamera.Get()) look->SetEnabled(false);
}

void BasicInventoryFillRateView::OnFilled(engine::Vector3 spawnPosition) {
    GetTransform().SetLocalPosition(spawnPosition);
    StartJob(EnableText());
}

void BasicInventoryFillRateView::OnItemTaken() {
    // A growing job goes on with the hidden label; the next fill restarts the size anyway.
    DisableText();
}

engine::Job BasicInventoryFillRateView::EnableText() {
    if (engine::Text* text = _fullText.Get()) {
        // The size drops to 0 before the text is enabled, so the label never shows at the size
        // left by the last fill.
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
        // Clamps the last step: with a target of 2.5 and 1 unit added per frame, the sizes run 0,
        // 1, 2, 2.5.
        if (size >= target) {
            text->SetFontSize(target);
            co_return;
        }
        text->SetFontSize(size);
        co_await engine::NextFrame{};
    }
}

}  // namespace Game
