#include "game/shell/UIManager.h"

#include <string>

#include "engine/core/Log.h"

namespace Game {

namespace {
void Show(const engine::Ref<engine::GameObject>& object, bool on, const char* field) {
    if (engine::GameObject* o = object.Get())
        o->SetActive(on);
    else
        engine::Log::Warning(std::string("UIManager: no ") + field);
}

bool Showing(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* o = object.Get();
    return o && o->ActiveSelf();
}
}  // namespace

void UIManager::Start() {
    Show(settingsPanel, false, "settingsPanel");
    Show(playerUpgradePanel, false, "playerUpgradePanel");
    Show(staffUpgradePanel, false, "staffUpgradePanel");
    Show(OrderPanel, false, "OrderPanel");
}

void UIManager::OpenSettingsPanel() {
    Show(settingsPanel, true, "settingsPanel");
    Show(settingsButton, false, "settingsButton");
}

void UIManager::CloseSettingsPanel() {
    Show(settingsPanel, false, "settingsPanel");
    Show(settingsButton, true, "settingsButton");
}

void UIManager::OpenPlayerUpgradePanel() { Show(playerUpgradePanel, true, "playerUpgradePanel"); }
void UIManager::ClosePlayerUpgradePanel() { Show(playerUpgradePanel, false, "playerUpgradePanel"); }
void UIManager::OpenStaffUpgradePanel() { Show(staffUpgradePanel, true, "staffUpgradePanel"); }
void UIManager::CloseStaffUpgradePanel() { Show(staffUpgradePanel, false, "staffUpgradePanel"); }
void UIManager::CloseOrderPanel() { Show(OrderPanel, false, "OrderPanel"); }

bool UIManager::AnyPanelOpen() const {
    return Showing(settingsPanel) || Showing(playerUpgradePanel) || Showing(staffUpgradePanel) || Showing(OrderPanel);
}

}  // namespace Game
