#pragma once
// How the window draws the interface's named sprites: the colours of the bubbles, badges and
// icons, and the picture of each icon, a glyph of the Material Design icon font (Debian's
// fonts-material-design-icons-iconfont) found by path at run time. Without that font the
// icons fall back to plain coloured shapes.
#include <string>

namespace content {
struct StoreData;
}
namespace engine {
class Renderer;
}

namespace app {

// The icon font's path, or empty when none of the known places has it.
std::string FindIconFont();
// Before the renderer's Init: the icon glyphs to bake with the letters.
void PrepareIcons(engine::Renderer& renderer);
// After the store's data is read: every sprite's colour and icon.
void DressSprites(engine::Renderer& renderer, const content::StoreData& data);

}  // namespace app
