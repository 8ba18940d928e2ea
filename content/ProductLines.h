#pragma once
// The product lines: one row per line holds what tells it apart in the scene (its type, the tags
// carriers and staff routes compare, the icon, the goods model and the station class). Prices,
// colours and sizes are tuning and come from the data file's "products" section; every builder
// reads a line's row here instead of spelling a tag or an icon itself.
//
//   const ProductLine& line = LineOf(Game::ItemType::Keyboard);
//   shelfObject.SetTag(std::string(line.shelfTag));   // "ShelfKey"
#include <array>
#include <string_view>

#include "engine/core/GameObject.h"
#include "content/prefabs/Models.h"
#include "game/goods/Enums.h"

namespace Game {
class Inventory;
class ProductSpawner;
class ShelfMirror;
}  // namespace Game

namespace content {

struct ProductLine {
    Game::ItemType type;
    std::string_view stationTag;  // the station's volume: the carrier's stack takes this type
    std::string_view shelfTag;    // what staff routes look for
    std::string_view icon;        // the sprite of a client's need bubble
    ProductModel model;           // the goods' model; its size and colour are data
    // Adds the line's station component, fed into `playerStack`.
    Game::ProductSpawner& (*addStation)(engine::GameObject& station, Game::Inventory& playerStack);
    // Adds the line's shelf mirror, the flag that staff and guidance read (MouseBool, ...).
    Game::ShelfMirror& (*addMirror)(engine::GameObject& flags);
};

// All eight lines, in the order of their ItemType values.
const std::array<ProductLine, 8>& ProductLines();
// The row of a line; throws ContentError for ItemType::None.
const ProductLine& LineOf(Game::ItemType type);

}  // namespace content
