/*
 * Maps each item type to the fixed facts and factory functions that scene builders need for it.
 * Two templates turn concrete station and mirror classes into plain function pointers, the table
 * stores those beside the tags and icons, and LineOf picks a row by the type's numeric value.
 */
#include "content/ProductLines.h"

#include <type_traits>

#include "content/DataReader.h"
#include "game/flags/ShelfMirror.h"
#include "game/production/ProductSpawner.h"

namespace content {
namespace {

using Game::ItemType;

// Every instantiation has the same signature, returning the base type, so its address fits a row's
// addStation. The untaken constexpr branch is never instantiated, so a station needs only its own
// spelling of the field.
template <class Station>
Game::ProductSpawner& Add(engine::GameObject& o, Game::Inventory& playerStack) {
    auto& station = o.AddComponent<Station>();
    // The mouse station spells its field with a dotless ı.
    if constexpr (std::is_same_v<Station, Game::Spawner>)
        station.ınventory = &playerStack;
    else
        station.inventory = &playerStack;
    return station;
}

template <class Mirror>
Game::ShelfMirror& AddMirror(engine::GameObject& o) {
    return o.AddComponent<Mirror>();
}

// Position is the lookup key: a row inserted out of enum order makes LineOf return the wrong line
// without an error.
constexpr std::array<ProductLine, 8> kLines{{
    {ItemType::Headphone, "HeadPhone", "ShelfHead", "icon_Headphone", &HeadphoneModel, &Add<Game::Headphone>, &AddMirror<Game::HeadSpawnerBool>},
    {ItemType::Laptop, "Laptop", "ShelfLaptop", "icon_Laptop", &LaptopModel, &Add<Game::Laptop>, &AddMirror<Game::LaptopSpawnerBool>},
    {ItemType::Keyboard, "KeyBoard", "ShelfKey", "icon_Keyboard", &KeyboardModel, &Add<Game::Keyboard>, &AddMirror<Game::KeyboardSpawnerBool>},
    {ItemType::Phone, "Phone", "ShelfPhone", "icon_Phone", &PhoneModel, &Add<Game::Phone>, &AddMirror<Game::PhoneSpawnerBool>},
    {ItemType::WashingMachine, "Wash", "ShelfWash", "icon_WashingMachine", &WashingMachineModel, &Add<Game::Wash>, &AddMirror<Game::WashSpawnerBool>},
    {ItemType::Mouse, "Mouse", "Shelf", "icon_Mouse", &MouseModel, &Add<Game::Spawner>, &AddMirror<Game::MouseBool>},
    {ItemType::Tv, "Tv", "ShelfTv", "icon_Tv", &TvModel, &Add<Game::Tv>, &AddMirror<Game::TvSpawnerBool>},
    {ItemType::Freezer, "Freezer", "ShelfFridge", "icon_Freezer", &FreezerModel, &Add<Game::Freezer>, &AddMirror<Game::FridgeSpawnerBool>},
}};

}  // namespace

const std::array<ProductLine, 8>& ProductLines() { return kLines; }

const ProductLine& LineOf(ItemType type) {
    // Rows follow the ItemType values, None (0) having none.
    const int i = int(type) - 1;
    // None gives -1 and a value of 9 gives 8; both throw, while 3 gives index 2, the Keyboard row.
    if (i < 0 || i >= int(kLines.size())) throw ContentError("no product line for " + std::string(Game::ItemTypeName(type)));
    return kLines[std::size_t(i)];
}

}  // namespace content
