/*
 * Works out how many pixels a canvas unit covers and, from that, the screen's size in canvas
 * units. The screen size is read on each call, so a resize needs no notification.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Errors.h"
#include "engine/ui/Screen.h"

namespace engine {

void Canvas::SetScaleFactor(float scale) {
    if (!(scale > 0)) throw ArgumentError("scaleFactor");
    scaleFactor_ = scale;
}

void Canvas::SetReferenceResolution(Vector2 resolution) {
    const bool off = resolution.x == 0 && resolution.y == 0;
    if (!off && !(resolution.x > 0 && resolution.y > 0)) throw ArgumentError("referenceResolution");
    referenceResolution_ = resolution;
}

Vector2 Canvas::ScreenSize() const {
    const Screen& screen = GetScene().Service<Screen>();
    return {float(screen.Width()), float(screen.Height())};
}

float Canvas::ScaleFactor() const {
    // Testing x is enough, as the setter accepts only two positive values or two zeros.
    if (referenceResolution_.x <= 0) return scaleFactor_;
    const Vector2 screen = ScreenSize();
    // Logarithmic blend: a screen twice as wide and half as high scales by 1 at match 0.5.
    const float logWidth = std::log2(screen.x / referenceResolution_.x);
    const float logHeight = std::log2(screen.y / referenceResolution_.y);
    // For a 1080x1920 reference on a 2160x1920 screen the logs are 1 and 0; match 0.5 gives 2^0.5,
    // about 1.41.
    return std::exp2(Mathf::Lerp(logWidth, logHeight, match_));
}

Rect Canvas::CanvasRect() const {
    const Vector2 screen = ScreenSize();
    const float scale = ScaleFactor();
    return {0, 0, screen.x / scale, screen.y / scale};
}

}  // namespace engine
