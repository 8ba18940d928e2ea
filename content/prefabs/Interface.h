#pragma once
// The screen: a full-screen canvas and the floating joystick on it. Data: "joystick".
#include <string>

#include "content/DataReader.h"
#include "content/StoreData.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Joystick.h"

namespace content {

void ReadInterface(const DataReader& root, StoreData& d);
// A full-screen canvas laid out for a 1080x1920 phone; higher sorting orders draw on top.
engine::Transform& BuildCanvas(engine::Scene& scene, const std::string& name = "Canvas", int sortingOrder = 0);
engine::Joystick& BuildJoystick(engine::Scene& scene, engine::Transform& canvas, const JoystickData& joystick);

}  // namespace content
