#pragma once
// Shows and hides the panels of the interface: settings, player upgrades, staff upgrades and
// product orders. All start hidden; buttons and the player's stands open them.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Game {

class UIManager : public engine::Component {
public:
    void Start() override;

    void OpenSettingsPanel();
    void CloseSettingsPanel();
    void OpenPlayerUpgradePanel();
    void ClosePlayerUpgradePanel();
    void OpenStaffUpgradePanel();
    void CloseStaffUpgradePanel();
    void CloseOrderPanel();

    // One of the four panels is showing (the window keeps the joystick off the player then).
    bool AnyPanelOpen() const;

    // Scene-authored.
    engine::Ref<engine::GameObject> settingsPanel;
    engine::Ref<engine::GameObject> settingsButton;  // hidden while the settings show
    engine::Ref<engine::GameObject> playerUpgradePanel;
    engine::Ref<engine::GameObject> staffUpgradePanel;
    engine::Ref<engine::GameObject> OrderPanel;
};

}  // namespace Game
