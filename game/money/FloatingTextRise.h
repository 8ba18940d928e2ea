#pragma once
// Makes a floating money text read as a pickup: it starts over the player's head, rises and
// fades out in the first half of its life, and shows as a gain ("+$15"). It runs in the late ticks, after the
// text component has written this frame's label, and only adds the sign in front of it.
//
//   auto& rise = text.AddComponent<Game::FloatingTextRise>();
//   rise._text = &label;  rise._rise = 1.5f;
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Text.h"

namespace Game {

class FloatingTextRise : public engine::Component {
public:
    void Start() override;
    void LateUpdate() override;

    // Scene-authored.
    engine::Ref<engine::Text> _text;
    float _startHeight = 2.0f;  // over the spot it was made at (the player's feet)
    float _rise = 1.5f;         // world units over its life
    float _lifetime = 3.0f;     // the floating text's own (it is destroyed then)
    std::string _prefix = "+";

private:
    static constexpr float kShownShare = 0.55f;  // of the life: rising, then faded out
    engine::Vector3 start_{};
    float age_ = 0;
};

}  // namespace Game
