#pragma once
// The ring round a price square's badge: filled by the share of the zone's price already paid,
// so the player sees the payment run while standing on the square.
//
//   auto& view = badge.AddComponent<Game::ZoneProgressView>();
//   view._zone = &activation;  view._ring = &ring;  view._fullPrice = 75;
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

namespace Game {

class ZoneActivation;

class ZoneProgressView : public engine::Component {
public:
    void Update() override;
    // Paid share, 0..1: a free zone (price 0) reads as paid.
    static float PaidShare(std::int32_t stillToPay, std::int32_t fullPrice);

    // Scene-authored.
    engine::Ref<ZoneActivation> _zone;
    engine::Ref<engine::Image> _ring;
    std::int32_t _fullPrice = 0;
};

}  // namespace Game
