/*
 * Switches interface panels by setting their objects active or inactive. No open state is kept
 * here: the objects themselves hold it, and AnyPanelOpen asks them. Panels are independent, so
 * opening one does not close another.
 */
#include "game/shell/UIManager.h"

#include "engine/core/Log.h"

namespace Game {

namespace {
// Each object is handled by itself: a missing one is reported under its field name and the rest of
// the operation still runs.
void Show(const UIManager& ui, const engine::Ref<engine::GameObject>& object, bool on, const char* field) {
    if (engine::GameObject* o = object.Get())
        o->SetActive(on);
    else
        ui.ReportMissing(field);
}

// At the start a panel the store does not have yet is simply not there to hide.
void Hide(const engine::Ref<engine::GameObject>& object) {
    if (engine::GameObject* o = object.Get()) o->SetActive(false);
}

bool Showing(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* o = object.Get();
    return o && o->ActiveSelf();
}
}  // namespace

void UIManager::Start() {
    Hide(settingsPanel);
    Hide(playerUpgradePanel);
    Hide(staffUpgradePanel);
    Hide(OrderPanel);
}

// Panel and button are switched as a pair, so one shows while the other is hidden. Start hides
// only the panel, so the button has to be authored visible.
void UIManager::OpenSettingsPanel() {
    Show(*this, settingsPanel, true, "settingsPanel");
    Show(*this, settingsButton, false, "settingsButton");
}

void UIManager::CloseSettingsPanel() {
    Show(*this, settingsPanel, false, "settingsPanel");
    Show(*this, settingsButton, true, "settingsButton");
}

void UIManager::OpenPlayerUpgradePanel() { Show(*this, playerUpgradePanel, true, "playerUpgradePanel"); }
void UIManager::ClosePlayerUpgradePanel() { Show(*this, playerUpgradePanel, false, "playerUpgradePanel"); }
void UIManager::OpenStaffUpgradePanel() { Show(*this, staffUpgradePanel, true, "staffUpgradePanel"); }
void UIManager::CloseStaffUpgradePanel() { Show(*this, staffUpgradePanel, false, "staffUpgradePanel"); }
void UIManager::CloseOrderPanel() { Show(*this, OrderPanel, false, "OrderPanel"); }

// Because the objects are asked, a panel activated directly through its public field counts too.
// An unset panel counts as closed.
bool UIManager::AnyPanelOpen() const {
    return Showing(settingsPanel) || Showing(playerUpgradePanel) || Showing(staffUpgradePanel) || Showing(OrderPanel);
}

}  // namespace Game
