#pragma once
// Names of the walking character's animation parameters (all bools of its controller).
#include <string_view>

#include "engine/core/Component.h"

namespace Game {

class AnimatorMoverController : public engine::Component {
public:
    struct States {
        static constexpr std::string_view IsMove = "IsMove";
        static constexpr std::string_view IsCarryMove = "IsCarryMove";
        static constexpr std::string_view IsEmpty = "IsEmpty";
    };
};

}  // namespace Game
