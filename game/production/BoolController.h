#pragma once
// Scene-set switches, one per product line. Nothing reads them at run time.
#include "engine/core/Component.h"

namespace Game {

class BoolController : public engine::Component {
public:
    bool isMouse = false;
    bool isKeyboard = true;
    bool isHeadphone = false;
    bool isPhone = false;
    bool isLaptop = false;
    bool isTv = false;
    bool isWash = false;
    bool isFreezer = false;
};

}  // namespace Game
