#pragma once
// Marks a stack parent in the production scene with the product type it belongs to.
// Nothing reads it at run time; it documents the scene.
#include "engine/core/Component.h"
#include "game/goods/Enums.h"

namespace Game {

class SpawnParent : public engine::Component {
public:
    ItemType spawnType = ItemType::None;  // scene-set
};

}  // namespace Game
