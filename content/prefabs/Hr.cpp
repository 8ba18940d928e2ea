/*
 * Reads the staff data and builds the stand and the purchase panel. ReadHr fills d.hr and marks
 * the stand as placed, and BuildHrStand builds nothing without that mark. BuildHr makes the panel,
 * hides it, and connects its three rows and the staff members to an HrManager on an object of its
 * own.
 */
#include "content/prefabs/Hr.h"

#include "content/prefabs/Pieces.h"
#include "game/money/MoneyManager.h"
#include "game/staff/StaffCharacter.h"
#include "game/upgrades/HrManager.h"

namespace content {

using engine::GameObject;

void ReadHr(const DataReader& root, StoreData& d) {
    const DataReader r = root.Child("hr");
    HrData& h = d.hr;
    // d.floor has to be filled by now, since the place is read against it.
    h.stand = ReadPlace(r, "stand", d.floor);
    // Read by BuildHrStand and by the guidance's check of the place "hrStand", so ReadHr has to
    // run before ReadGuidance.
    h.standPlaced = true;
    h.standSize = r.Number("standSize", 1, 6);
    h.standColor = r.Colour("standColor");
    h.hireStartPrice = r.Int("hireStartPrice", 0, 1000000);
    h.labelFontSize = r.Int("labelFontSize", 8, 200);
}

GameObject* BuildHrStand(engine::Scene& scene, const HrData& d) {
    if (!d.standPlaced) return nullptr;
    return &BuildStand(scene, "StaffStand", "Hr", d.stand, {d.standSize, d.standColor, "\u2605 STAFF", d.labelFontSize});
}

BuiltHr BuildHr(engine::Scene& scene, engine::Transform& panels, const StoreData& d, Game::MoneyManager& money,
                std::span<const StaffMember> members) {
    BuiltHr out;
    const PanelContent page{"StaffUpgradePanel",
                            "Staff",
                            {{"\u26C1", {0.45f, 0.4f, 0.9f, 1}, "Staff capacity"},
                             {"\u26A1", {0.98f, 0.55f, 0.15f, 1}, "Staff speed"},
                             {"+", {0.15f, 0.65f, 0.55f, 1}, "Hire"}}};
    out.panel = BuildPanel(scene, panels, d.panels, page);
    out.panel.root->SetActive(false);  // the stand opens it

    // Beside the panel, not on it: a component on a hidden panel would not start (and load its
    // lines) until the panel is first opened.
    GameObject& o = scene.CreateObject("HrManager");
    auto& manager = o.AddComponent<Game::HrManager>();
    manager.moneyManager = &money;
    manager.buttonPriceEmplooyeHr = d.hr.hireStartPrice;
    for (const StaffMember& m : members) {
        manager.staffObjects.push_back(m.member);
        // Members of other tiers are only hired, not used as the controller. The cast gives null
        // if the character is not a StaffCharacter.
        if (m.tier == Game::CarrierKind::Staff) manager.staffController = dynamic_cast<Game::StaffCharacter*>(m.character.Get());
    }
    // Rows are matched by position: 0 is capacity, 1 speed, 2 hiring, as listed in the page above.
    // Changing the order there means changing these indices too.
    const auto& rows = out.panel.rows;
    manager._increaseCapacityButtonHr = rows[0].button;
    manager._increaseSpeedButtonHr = rows[1].button;
    manager._increaseMoneyButtonHr = rows[2].button;
    manager._fillingImageHr = rows[0].bar;
    manager._fillingImage2Hr = rows[1].bar;
    manager._fillingImage3Hr = rows[2].bar;
    manager._textHr = rows[0].price;
    manager._text2Hr = rows[1].price;
    manager._text3Hr = rows[2].price;
    out.manager = &manager;
    return out;
}

}  // namespace content
