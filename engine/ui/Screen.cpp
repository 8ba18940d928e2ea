/*
 * Sets screen size and density, checking its values before it writes, so Aspect() never divides by
 * zero.
 */
#include "engine/ui/Screen.h"

#include "engine/core/Errors.h"

namespace engine {

void Screen::SetSize(int width, int height) {
    if (width < 1) throw ArgumentError("width");
    if (height < 1) throw ArgumentError("height");
    width_ = width;
    height_ = height;
}

void Screen::SetDpi(float dpi) {
    if (!(dpi > 0)) throw ArgumentError("dpi");
    dpi_ = dpi;
}

}  // namespace engine
