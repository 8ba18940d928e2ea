/*
 * Translates product types to station tags and names, and tags back to types, from one table.
 */
#include "game/goods/Enums.h"

#include <array>

namespace Game {
namespace {

struct Entry {
    ItemType type;
    std::string_view tag;
    std::string_view name;
};

// A row's position must equal its enum value, since Find indexes by it: Tv is 7, so it is the
// eighth row.
constexpr std::array<Entry, 9> kTypes{{
    {ItemType::None, "", "None"},
    {ItemType::Headphone, "HeadPhone", "Headphone"},
    {ItemType::Laptop, "Laptop", "Laptop"},
    {ItemType::Keyboard, "KeyBoard", "Keyboard"},
    {ItemType::Phone, "Phone", "Phone"},
    {ItemType::WashingMachine, "Wash", "WashingMachine"},
    {ItemType::Mouse, "Mouse", "Mouse"},
    {ItemType::Tv, "Tv", "Tv"},
    {ItemType::Freezer, "Freezer", "Freezer"},
}};

const Entry* Find(ItemType type) {
    // A negative value becomes a huge size_t, so the single comparison rejects both ends.
    auto i = static_cast<std::size_t>(type);
    return i < kTypes.size() ? &kTypes[i] : nullptr;
}

}  // namespace

std::string_view StationTag(ItemType type) {
    const Entry* e = Find(type);
    return e ? e->tag : std::string_view{};
}

std::optional<ItemType> ItemTypeOfStationTag(std::string_view tag) {
    // Without this test an empty tag would match the row for None.
    if (tag.empty()) return std::nullopt;
    for (const Entry& e : kTypes)
        if (e.tag == tag) return e.type;
    return std::nullopt;
}

std::string_view ItemTypeName(ItemType type) {
    const Entry* e = Find(type);
    return e ? e->name : std::string_view{"?"};
}

}  // namespace Game
