#pragma once
// The screen: a full-screen canvas and the floating joystick on it. Data: "joystick".
#include "content/DataReader.h"
#include "content/StoreData.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Joystick.h"

namespace content {

void ReadInterface(const DataReader& root, StoreData& d);
engine::Transform& BuildCanvas(engine::Scene& scene);
engine::Joystick& BuildJoystick(engine::Scene& scene, engine::Transform& canvas, const JoystickData& joystick);

}  // namespace content
