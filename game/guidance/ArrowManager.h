#pragma once
// Keeps an arrow off for as long as the mouse-shelf flag it refers to exists. The flag's value
// is not read: the arrow is meant for a store whose mouse line has no flag.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/flags/ShelfMirror.h"

namespace Game {

class ArrowManager : public engine::Component {
public:
    void Update() override;

    // Scene-authored.
    engine::Ref<MouseBool> mbBool;
    engine::Ref<engine::GameObject> Arrow;
};

}  // namespace Game
