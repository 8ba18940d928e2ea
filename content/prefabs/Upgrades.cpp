/*
 * Reads the upgrade settings and builds the purchase panel, the manager behind it and the stand on
 * the floor. BuildUpgrades makes the panel first, because the manager is then wired to the
 * buttons, bars and price texts of its rows.
 */
#include "content/prefabs/Upgrades.h"

#include "content/prefabs/Pieces.h"
#include "game/money/MoneyManager.h"
#include "game/tuning/MovementOptions.h"
#include "game/upgrades/UpgradeManager.h"

namespace content {

using engine::GameObject;

void ReadUpgrades(const DataReader& root, StoreData& d) {
    const DataReader r = root.Child("upgrades");
    UpgradesData& u = d.upgrades;
    u.stand = ReadPlace(r, "stand", d.floor);
    // BuildUpgrades tests this flag, so the stand is built only from data in which a place has
    // been read.
    u.standPlaced = true;
    u.standSize = r.Number("standSize", 1, 6);
    u.standColor = r.Colour("standColor");
    u.capacityStartPrice = r.Int("capacityStartPrice", 0, 1000000);
    u.labelFontSize = r.Int("labelFontSize", 8, 200);
}

BuiltUpgrades BuildUpgrades(engine::Scene& scene, engine::Transform& panels, const StoreData& d, Game::MoneyManager& money,
                            Game::MovementOptions& walking) {
    BuiltUpgrades out;
    // The order of these lines is a contract: the manager is wired below by row index, 0 for
    // capacity, 1 for speed and 2 for income. Reordering them here alone would put the wrong label
    // on a purchase.
    const PanelContent page{"PlayerUpgradePanel",
                            "Upgrades",
                            {{"\u26C1", {0.45f, 0.4f, 0.9f, 1}, "Capacity"},
                             {"\u26A1", {0.98f, 0.55f, 0.15f, 1}, "Speed"},
                             {"$", {0.25f, 0.7f, 0.35f, 1}, "Income"}}};
    out.panel = BuildPanel(scene, panels, d.panels, page);
    out.panel.root->SetActive(false);  // the stand opens it

    // Beside the panel, not on it: the manager loads the levels and the walking speed at the
    // start of the game, and a component on a hidden panel would not start until it is opened.
    GameObject& o = scene.CreateObject("UpgradeManager");
    auto& manager = o.AddComponent<Game::UpgradeManager>();
    // The manager refers to the caller's walking options and money manager rather than to copies,
    // so its changes reach the same objects the game uses.
    manager.mover = &walking;
    manager.moneyManager = &money;
    manager.buttonPrice = d.upgrades.capacityStartPrice;
    const auto& rows = out.panel.rows;
    manager._increaseCapacityButton = rows[0].button;
    manager._increaseSpeedButton = rows[1].button;
    manager._increaseMoneyButton = rows[2].button;
    manager._fillingImage = rows[0].bar;
    manager._fillingImage2 = rows[1].bar;
    manager._fillingImage3 = rows[2].bar;
    manager._text = rows[0].price;
    manager._text2 = rows[1].price;
    manager._text3 = rows[2].price;
    out.manager = &manager;

    if (d.upgrades.standPlaced) {
        const UpgradesData& u = d.upgrades;
        out.stand = &BuildStand(scene, "UpgradeStand", "Upgrade", u.stand, {u.standSize, u.standColor, "\u2B06 UPGRADES", u.labelFontSize});
    }
    return out;
}

}  // namespace content
