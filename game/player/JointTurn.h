#pragma once
// A joint's rotation from Euler angles (degrees, applied z, then x, then y, as Quaternion::Euler),
// in float, built from each axis's half-angle sine and cosine. A pose driver turns every joint
// every frame: it reuses one pair for a mirrored limb (the sine negated) and pays no sine for an
// axis at zero. Nothing is kept between turns, so a crowd's figures cost no memory traffic for
// it. Drawing only: agrees with Quaternion::Euler to float rounding, not to the bit.
//
//   const Game::HalfTurn swing = Game::HalfTurn::Of(legs);
//   visual.SetJointRotation(legL, Game::JointTurn(swing, {}, {}));
//   visual.SetJointRotation(legR, Game::JointTurn(swing.Mirrored(), {}, {}));
#include "engine/math/Quaternion.h"

namespace Game {

struct HalfTurn {
    float sin = 0, cos = 1;  // of half the angle; the default is no turn

    static HalfTurn Of(float degrees);
    // The same turn the other way.
    HalfTurn Mirrored() const { return {-sin, cos}; }
};

inline engine::Quaternion JointTurn(HalfTurn x, HalfTurn y, HalfTurn z) {
    const float sx = x.sin, cx = x.cos, sy = y.sin, cy = y.cos, sz = z.sin, cz = z.cos;
    // qy * qx * qz expanded, as Quaternion::Euler does in double.
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz, cy * cx * cz + sy * sx * sz};
}

}  // namespace Game
