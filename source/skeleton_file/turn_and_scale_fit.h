// The nearest of OGRE's bone moves to a move of the host's. OGRE moves a
// bone's vertices by a turn after a scale along the object's axes
// (Bone::_getOffsetTransform), which can hold no shear; the host's move of a
// bone that turns inside a parent scaled unevenly, or that is scaled along
// axes of its own turned away from the object's, is one. A move whose axes
// stay at right angles is met exactly.
#pragma once

#include "linear_map.h"

struct TurnAndScale {
    LinearMap turn;  // a rotation
    common::Vec3d scale;
};

// The turn and scale closest to `move` at points of second moments `spread`
// (the sum of u u^T over them, of full rank; the identity weighs every
// direction alike), the scale's signs those of `signs` (each 1 or -1, their
// product the sign of move's determinant). False when `move` has no
// inverse, or its determinant the other sign.
bool NearestTurnAndScale(const LinearMap& move, const common::Vec3d& signs, const LinearMap& spread,
                         TurnAndScale* fit);
