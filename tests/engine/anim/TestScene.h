#pragma once
// A scene whose frames may be long: tests land on chosen times with one big step, which the
// engine's stall clamp (a third of a second) would otherwise cut short.
#include "engine/core/Scene.h"

namespace anim_test {

struct TestScene : engine::Scene {
    TestScene() { GetTime().SetMaximumDeltaTime(10.0f); }
};

}  // namespace anim_test
