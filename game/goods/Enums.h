#pragma once
// Product types and the station tags that select them.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Game {

struct Enums {
    // Stored as a 32-bit integer in saved data; values are fixed.
    enum class ItemType : std::int32_t {
        None = 0,
        Headphone = 1,
        Laptop = 2,
        Keyboard = 3,
        Phone = 4,
        WashingMachine = 5,
        Mouse = 6,
        Tv = 7,
        Freezer = 8,
    };
};

using ItemType = Enums::ItemType;

// The tag of the station volume that hands out this type; empty for None.
std::string_view StationTag(ItemType type);
// The type a station tag selects, if the tag is a station tag.
std::optional<ItemType> ItemTypeOfStationTag(std::string_view tag);
std::string_view ItemTypeName(ItemType type);

}  // namespace Game
