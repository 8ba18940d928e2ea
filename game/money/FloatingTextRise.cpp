#include "game/money/FloatingTextRise.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace Game {

void FloatingTextRise::Start() {
    start_ = GetTransform().Position() + engine::Vector3{0, _startHeight, 0};
    GetTransform().SetPosition(start_);
}

void FloatingTextRise::LateUpdate() {
    age_ += GetTime().DeltaTime();
    // Seen for about the first half of its life: pickups come four a second at the till, and
    // labels that stayed would pile into a smudge at one spot.
    const float t = _lifetime > 0 ? std::clamp(age_ / (_lifetime * kShownShare), 0.0f, 1.0f) : 1.0f;
    // Quick at first, slowing as it goes.
    const float eased = 1 - (1 - t) * (1 - t);
    GetTransform().SetPosition(start_ + engine::Vector3{0, _rise * eased, 0});
    engine::Text* text = _text.Get();
    if (!text) return;
    if (!text->GetText().starts_with(_prefix)) text->SetText(_prefix + text->GetText());
    engine::Color c = text->GetColor();
    c.a = t < 0.5f ? 1.0f : 1 - (t - 0.5f) / 0.5f;
    text->SetColor(c);
}

}  // namespace Game
