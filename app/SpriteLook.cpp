/*
 * Ties sprite names to icon glyphs and colours in the renderer. One table feeds both steps:
 * PrepareIcons hands over its code points with the font path, and DressSprites later gives each
 * sprite name its glyph, so a new table entry reaches both. The colours of the product icons come
 * from the store data, the others are fixed here.
 */
#include "app/SpriteLook.h"

#include <cstdint>
#include <filesystem>
#include <vector>

#include "content/ProductLines.h"
#include "content/StoreData.h"
#include "engine/render/Renderer.h"

namespace app {
namespace {

struct SpriteIcon {
    const char* sprite;
    std::uint32_t codePoint;  // in the Material Design icon font
};

// Every product line's icon (content/ProductLines.cpp names them), the register, the exit and
// the money.
constexpr SpriteIcon kIcons[] = {
    {"icon_Mouse", 0xE323},            // mouse
    {"icon_Keyboard", 0xE312},         // keyboard
    {"icon_Headphone", 0xF01F},        // headphones
    {"icon_Phone", 0xE32C},            // smartphone
    {"icon_Laptop", 0xE31E},           // laptop
    {"icon_Tv", 0xE333},               // tv
    {"icon_WashingMachine", 0xE54A},   // local_laundry_service
    {"icon_Freezer", 0xEB47},          // kitchen
    {"icon_register", 0xF17E},         // point_of_sale
    {"icon_exit", 0xE879},             // exit_to_app
    {"icon_money", 0xEF63},            // payments
};

}  // namespace

std::string FindIconFont() {
    for (const char* path : {"/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf",
                             "/usr/local/share/fonts/MaterialIcons-Regular.ttf"}) {
        // The error_code form returns false for a missing or unreadable path instead of throwing,
        // so the search goes on to the next place.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

void PrepareIcons(engine::Renderer& renderer) {
    std::vector<std::uint32_t> points;
    for (const SpriteIcon& icon : kIcons) points.push_back(icon.codePoint);
    renderer.SetIconFont(FindIconFont(), points);
}

void DressSprites(engine::Renderer& renderer, const content::StoreData& data) {
    for (const SpriteIcon& icon : kIcons) renderer.SetSpriteIcon(icon.sprite, icon.codePoint);
    renderer.SetSpriteColor("bubble", {1, 1, 1, 0.96f});
    renderer.SetSpriteColor("ring", {0.3f, 0.78f, 0.36f, 1});
    renderer.SetSpriteColor("icon_register", {0.3f, 0.62f, 0.35f, 1});
    renderer.SetSpriteColor("icon_exit", {0.85f, 0.3f, 0.3f, 1});
    renderer.SetSpriteColor("icon_money", {0.35f, 0.8f, 0.4f, 1});
    // Each product colours the icon of its product line; when two products give the same icon, the
    // later one's colour is set last.
    for (const auto& p : data.products) renderer.SetSpriteColor(std::string(content::LineOf(p.type).icon), p.color);
}

}  // namespace app
