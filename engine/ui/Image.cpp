/*
 * Keeps the fill settings consistent with each other and cuts a rect down to its filled part.
 */
#include "engine/ui/Image.h"

#include "engine/core/Errors.h"

namespace engine {

void Image::SetFillAmount(float amount) { fillAmount_ = amount == amount ? Mathf::Clamp01(amount) : 0.0f; }

void Image::SetFillMethod(FillMethod method) {
    fillMethod_ = method;
    if (fillOrigin_ >= OriginCount(method)) fillOrigin_ = 0;
}

void Image::SetFillOrigin(int origin) {
    if (origin < 0 || origin >= OriginCount(fillMethod_)) throw ArgumentError("fillOrigin");
    fillOrigin_ = origin;
}

Rect Image::FilledRect(const Rect& full) const {
    // A radial fill is no rectangle, so its amount is not applied here.
    if (type_ != ImageType::Filled || fillMethod_ == FillMethod::Radial360) return full;
    Rect r = full;
    if (fillMethod_ == FillMethod::Horizontal) {
        r.width = full.width * fillAmount_;
        // Filling from the right keeps the right edge fixed: a width of 200 at 0.25 leaves 50,
        // starting 150 further along.
        if (fillOrigin_ == FillOrigin::Right) r.x = full.XMax() - r.width;
    } else {
        r.height = full.height * fillAmount_;
        if (fillOrigin_ == FillOrigin::Top) r.y = full.YMax() - r.height;
    }
    return r;
}

}  // namespace engine
