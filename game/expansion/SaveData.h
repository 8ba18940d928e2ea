#pragma once
// A plain record of three object states and a score. Nothing in the game fills or reads it yet.
#include <cstdint>

namespace Game {

struct SaveData {
    bool object1Active = false;
    bool object2Active = false;
    bool object3Active = false;
    std::int32_t playerScore = 0;
};

}  // namespace Game
