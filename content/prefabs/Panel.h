#pragma once
// The one panel of the interface, shared by every screen that sells something (player upgrades,
// staff, orders) and by the settings: a dimmed full screen that keeps presses off the store, a
// rounded card with a title band and a close button, and rows of icon, name, price on a buy
// button, and a four-step progress bar. Data: "panels" (the look).
//
//   PanelContent page{"UpgradePanel", "Upgrades", {{"\u26A1", speedColour, "Speed"}, ...}};
//   BuiltPanel panel = BuildPanel(scene, canvas, d.panels, page);
//   manager._increaseSpeedButton = panel.rows[0].button;  panel.root->SetActive(false);
#include <string>
#include <vector>

#include "content/DataReader.h"
#include "content/StoreData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace content {

struct PanelRowContent {
    std::string icon;  // a glyph of the interface font (engine::Font::kSymbols) or a letter
    engine::Color iconColor{};
    std::string name;
    bool bar = true;     // the four-step progress bar under the name
    bool button = true;  // the buy button on the right, its label the price
};

struct PanelContent {
    std::string name;   // the panel's object name
    std::string title;  // shown in the title band
    std::vector<PanelRowContent> rows;
};

struct PanelRow {
    engine::Ref<engine::GameObject> root;  // the row's card: add what a row of its own needs here
    engine::Ref<engine::Text> name;
    engine::Ref<engine::Image> bar;        // filled horizontally, 0..1; empty without a bar
    engine::Ref<engine::Button> button;    // empty without a button
    engine::Ref<engine::Text> price;       // the button's label
};

struct BuiltPanel {
    engine::Ref<engine::GameObject> root;  // the whole panel: shown and hidden as one
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Button> close;
    std::vector<PanelRow> rows;
};

void ReadPanels(const DataReader& root, StoreData& d);
// Built shown, last among `canvas`'s children so it draws over them; the caller hides it.
BuiltPanel BuildPanel(engine::Scene& scene, engine::Transform& canvas, const PanelLook& look, const PanelContent& page);

// A rounded image at a corner-anchored place of its parent: the building block of the panel,
// also used for the buttons around it.
engine::GameObject& RoundedBox(engine::Scene& scene, const std::string& name, engine::Transform& parent, engine::Vector2 anchor,
                               engine::Vector2 position, engine::Vector2 size, engine::Color color, float radius);
// A label filling its parent.
engine::Text& Label(engine::Scene& scene, const std::string& name, engine::Transform& parent, const std::string& text, float fontSize,
                    engine::Color color, engine::TextAlignment alignment = engine::TextAlignment::MiddleCenter);

}  // namespace content
