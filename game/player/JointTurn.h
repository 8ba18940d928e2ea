#pragma once
// A joint's rotation from Euler angles (degrees, applied z, then x, then y, as Quaternion::Euler),
// in float and remembering each axis: a pose driver turns every joint every frame, most axes keep
// their angle (a spread arm, a standing figure's legs), and only an axis whose angle moved costs
// a sine again. Drawing only: agrees with Quaternion::Euler to float rounding, not to the bit.
//
//   Game::JointTurn arm;
//   visual.SetJointRotation(armJoint, arm.Turn(swing, 0, spread));
#include "engine/math/Quaternion.h"

namespace Game {

class JointTurn {
public:
    engine::Quaternion Turn(float xDegrees, float yDegrees, float zDegrees);

private:
    float degrees_[3] = {0, 0, 0};
    // Of the half angles, which the quaternion is made of.
    float sin_[3] = {0, 0, 0};
    float cos_[3] = {1, 1, 1};
    engine::Quaternion rotation_ = engine::Quaternion::Identity;
};

}  // namespace Game
