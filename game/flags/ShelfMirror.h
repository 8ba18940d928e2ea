#pragma once
// Flags that mirror whether one product line's shelf object is switched on (its own flag, so a
// shelf under an inactive parent still counts). Staff routes and camera sequences read IsActive.
// The eight lines differ only in name: each is its own type so a reader names the line it needs.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Game {

class ShelfMirror : public engine::Component {
public:
    // Follows the shelf both ways, from the first frame tick on.
    void Update() override;

    engine::Ref<engine::GameObject> shelf;  // scene-authored
    bool IsActive = false;

protected:
    ShelfMirror() = default;
};

class MouseBool final : public ShelfMirror {};
class KeyboardSpawnerBool final : public ShelfMirror {};
class HeadSpawnerBool final : public ShelfMirror {};
class PhoneSpawnerBool final : public ShelfMirror {};
class LaptopSpawnerBool final : public ShelfMirror {};
class TvSpawnerBool final : public ShelfMirror {};
class WashSpawnerBool final : public ShelfMirror {};
class FridgeSpawnerBool final : public ShelfMirror {};

}  // namespace Game
