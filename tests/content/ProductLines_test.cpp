// The product lines as the scene sees them: a store with all eight lines tags every shelf and
// station as the staff routes and the carriers expect, whatever line it belongs to.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "support/TwoLineStore.h"
#include "content/DataReader.h"
#include "content/ProductLines.h"
#include "content/Store.h"
#include "content/StoreData.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/carriers/Player.h"
#include "game/production/ProductSpawner.h"
#include "game/shelving/Shelf.h"
#include "game/staff/PointStaffController.h"
#include "game/store/Games.h"
#include "game/tuning/VariableClass.h"
#include "support/TempStore.h"

using Game::ItemType;

namespace {

// The scene's tags, as staff routes and carriers compare them.
struct ContractTags {
    const char* station;
    const char* shelf;
};
const std::map<ItemType, ContractTags> kContract{
    {ItemType::Mouse, {"Mouse", "Shelf"}},          {ItemType::Keyboard, {"KeyBoard", "ShelfKey"}},
    {ItemType::Headphone, {"HeadPhone", "ShelfHead"}}, {ItemType::Phone, {"Phone", "ShelfPhone"}},
    {ItemType::Laptop, {"Laptop", "ShelfLaptop"}},    {ItemType::Tv, {"Tv", "ShelfTv"}},
    {ItemType::WashingMachine, {"Wash", "ShelfWash"}}, {ItemType::Freezer, {"Freezer", "ShelfFridge"}},
};

// The shipped store with a station and a shelf for every line, the later ones behind zones.
content::StoreData EightLines() {
    std::ifstream in(storefloor_test::TwoLineStorePath());
    nlohmann::json doc = nlohmann::json::parse(in);
    doc["products"] = nlohmann::json::array();
    doc["stations"] = nlohmann::json::array();
    doc["shelves"] = nlohmann::json::array();
    doc["clients"]["moneyPool"]["size"] = 16;  // two of the dearest, at 8
    int i = 0;
    for (const auto& [type, tags] : kContract) {
        const std::string name(Game::ItemTypeName(type));
        const float x = -10.5f + 3.0f * float(i);
        doc["products"].push_back({{"type", name}, {"price", 1 + i}, {"color", {0.5, 0.5, 0.5}}});
        nlohmann::json station = {{"type", name}, {"position", {x, 0, -3}}};
        nlohmann::json shelf = {{"type", name}, {"position", {x, 0, 3}}, {"slots", 6}, {"waitPoints", 3}};
        if (i > 0) {
            station["zone"] = "KeyboardStation";
            shelf["zone"] = "KeyboardShelf";
        }
        doc["stations"].push_back(station);
        doc["shelves"].push_back(shelf);
        ++i;
    }
    return content::ParseStoreData(doc.dump(), "eight lines");
}

}  // namespace

TEST(ProductLines, EveryTypeHasOneRowWhoseStationTagTheCarriersRead) {
    for (const auto& [type, tags] : kContract) {
        const content::ProductLine& line = content::LineOf(type);
        EXPECT_EQ(line.type, type);
        EXPECT_EQ(line.stationTag, tags.station) << Game::ItemTypeName(type);
        // A carrier's stack takes its type from the tag of the station it walks into.
        EXPECT_EQ(Game::ItemTypeOfStationTag(line.stationTag), type) << line.stationTag;
    }
    EXPECT_THROW(content::LineOf(ItemType::None), content::ContentError);
}

TEST(ProductLines, EveryBuiltShelfAndStationCarriesItsLinesTag) {
    engine::LogCapture quiet;
    testing_support::TempStore temp;
    Game::VariableClass::ResetToInitialValues();
    const content::StoreData data = EightLines();
    engine::Scene scene;
    content::StoreScene store;
    content::BuildStore(scene, data, store);
    scene.Step(1.0f / 60.0f);

    ASSERT_EQ(store.shelves.size(), kContract.size());
    for (const content::StoreShelf& s : store.shelves) {
        ASSERT_TRUE(s.shelf);
        const ItemType type = s.shelf->_requiredItemType;
        EXPECT_EQ(s.shelf->GetGameObject().Tag(), kContract.at(type).shelf) << Game::ItemTypeName(type);
        EXPECT_EQ(s.IsOpen(), type == data.shelves.front().type) << "only the first shelf is open from the start";
    }
    ASSERT_EQ(store.stations.size(), kContract.size());
    for (const auto& station : store.stations) {
        ASSERT_TRUE(station);
        const ItemType type = station->_selectedItemType;
        EXPECT_EQ(station->GetGameObject().Tag(), kContract.at(type).station) << Game::ItemTypeName(type);
        EXPECT_EQ(station->PlayerInventory(), store.player->Inventory()) << "feeds the player's stack";
    }
    Game::VariableClass::ResetToInitialValues();
}

// The routes look shelves up by the tag the point lands on: each tag's field must hold the shelf
// that carries that tag, and opening every line fills every slot of every tier's route.
TEST(ProductLines, StaffRoutesKnowEveryShelfByItsTagAndFillAsLinesOpen) {
    engine::LogCapture quiet;
    testing_support::TempStore temp;
    Game::VariableClass::ResetToInitialValues();
    const content::StoreData data = EightLines();
    engine::Scene scene;
    content::StoreScene store;
    content::BuildStore(scene, data, store);
    scene.Step(1.0f / 60.0f);

    ASSERT_EQ(store.staff.size(), 3u);
    const char* tiers[] = {"Staff", "StaffJr", "StaffMid"};
    for (std::size_t i = 0; i < 3; ++i) {
        const content::StaffMember& m = store.staff[i];
        EXPECT_EQ(m.member->Tag(), tiers[i]);
        EXPECT_FALSE(m.member->ActiveSelf()) << "off until hired";
        for (const auto& station : store.stations) EXPECT_EQ(station->inventories[m.tier].Get(), m.stack.Get()) << tiers[i];
        Game::PointStaffControllerBase& r = *m.route;
        const std::pair<const char*, Game::Shelf*> fields[] = {
            {"Shelf", r.shelf.Get()},           {"ShelfKey", r.shelfKey.Get()}, {"ShelfHead", r.shelfHead.Get()},
            {"ShelfPhone", r.shelfPhone.Get()}, {"ShelfLaptop", r.shelfLaptop.Get()}, {"ShelfTv", r.shelfTv.Get()},
            {"ShelfWash", r.shelfWash.Get()},   {"ShelfFridge", r.shelfFridge.Get()}};
        for (const auto& [tag, shelf] : fields) {
            ASSERT_NE(shelf, nullptr) << tag;
            EXPECT_EQ(shelf->GetGameObject().Tag(), tag);
        }
    }
    EXPECT_EQ(store.games->Staff.Get(), store.staff[0].member.Get());
    EXPECT_EQ(store.games->StaffMid.Get(), store.staff[2].member.Get());

    for (const content::StoreShelf& s : store.shelves) s.unit->SetActive(true);
    scene.Step(1.0f / 60.0f);
    scene.Step(1.0f / 60.0f);
    for (const content::StaffMember& m : store.staff)
        for (std::size_t slot = 0; slot < 24; ++slot) EXPECT_TRUE(m.route->waypoints[slot]) << m.member->Tag() << " slot " << slot;
}
