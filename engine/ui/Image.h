#pragma once
// An image: a sprite (by name; the window maps names to textures) tinted by the colour, drawn
// whole or, when filled, only the fillAmount part of it (progress bars, upgrade meters).
#include <string>
#include <utility>

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// Where the fill starts. Horizontal: Left 0, Right 1. Vertical: Bottom 0, Top 1.
// Radial360: Bottom 0, Right 1, Top 2, Left 3.
namespace FillOrigin {
inline constexpr int Left = 0, Right = 1;
inline constexpr int Bottom = 0, Top = 1;
inline constexpr int RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3;
}  // namespace FillOrigin

class Image : public Graphic {
public:
    Image() = default;
    explicit Image(std::string sprite) : sprite_(std::move(sprite)) {}

    const std::string& Sprite() const { return sprite_; }
    void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
    ImageType Type() const { return type_; }
    void SetType(ImageType type) { type_ = type; }

    float FillAmount() const { return fillAmount_; }
    // Clamped to 0..1 (NaN reads as 0).
    void SetFillAmount(float amount);
    FillMethod GetFillMethod() const { return fillMethod_; }
    // Resets the origin to 0 when the old one does not exist for the new method.
    void SetFillMethod(FillMethod method);
    int GetFillOrigin() const { return fillOrigin_; }
    // ArgumentError("fillOrigin") when the method has no such origin.
    void SetFillOrigin(int origin);
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }

    // Rounded corners, in the layout units of the image's canvas; 0 draws a plain rect.
    float CornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float radius) { cornerRadius_ = radius > 0 ? radius : 0; }

    // The visible part of `full` for a filled horizontal or vertical image; `full` otherwise.
    Rect FilledRect(const Rect& full) const;

private:
    static int OriginCount(FillMethod method) { return method == FillMethod::Radial360 ? 4 : 2; }

    std::string sprite_;
    ImageType type_ = ImageType::Simple;
    float fillAmount_ = 1;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float cornerRadius_ = 0;
};

}  // namespace engine
