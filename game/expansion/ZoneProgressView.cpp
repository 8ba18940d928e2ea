/*
 * Each frame, turns the price a zone still asks into the fill of a ring image.
 */
#include "game/expansion/ZoneProgressView.h"

#include <algorithm>

#include "engine/ui/Image.h"
#include "game/expansion/ZoneActivation.h"

namespace Game {

float ZoneProgressView::PaidShare(std::int32_t stillToPay, std::int32_t fullPrice) {
    if (fullPrice <= 0) return 1;
    // With 30 of 75 still to pay this gives 0.6; the clamp covers a remainder above the full
    // price.
    return std::clamp(1.0f - float(stillToPay) / float(fullPrice), 0.0f, 1.0f);
}

void ZoneProgressView::Update() {
    const ZoneActivation* zone = _zone.Get();
    engine::Image* ring = _ring.Get();
    if (!zone || !ring) {
        ReportMissing(zone ? "_ring" : "_zone");
        return;
    }
    ring->SetFillAmount(PaidShare(zone->areaPrice, _fullPrice));
}

}  // namespace Game
