#pragma once
// Touches two tutorial cameras: cam1 once at the start, cam2 once the mouse shelf is open. Each is
// switched on and off again in the same step, so it never stays the view; only what its
// switching on and off sets off happens.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/flags/ShelfMirror.h"

namespace Game {

class TutorialController : public engine::Component {
public:
    void Start() override;
    void Update() override;

    // Scene-authored. The scene's camera list has more entries; only these two are used.
    engine::Ref<engine::GameObject> cam1, cam2;
    engine::Ref<MouseBool> kbBool;  // the mouse shelf, despite the name

    bool cam2Activated = false;  // for this run only

private:
    static void Touch(engine::GameObject* camera);
};

}  // namespace Game
