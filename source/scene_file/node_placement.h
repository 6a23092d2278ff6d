// The placement of a scene node: what an OGRE node holds of a host matrix
// (position, orientation as a unit quaternion, scale), and the aim of the
// node of a light or camera.
#pragma once

#include "c4d.h"

// A unit quaternion, its parts in OGRE's order: w, then x, y, z.
struct UnitQuaternion {
    Real w = 1, x = 0, y = 0, z = 0;
};

struct NodePlacement {
    Vector position;
    UnitQuaternion orientation;
    Vector scale{1, 1, 1};
    // The matrix's axes are not at right angles, which no node can hold:
    // the placement is the nearest one a node can.
    bool sheared = false;
};

// The node that places what lies in the space of `m` as `m` does: OGRE
// scales along the node's own axes, then turns, then moves. A mirroring
// matrix has its X axis flipped first, which the scale carries as a
// negative x, as the skeleton's bones do. A sheared matrix gets the
// rotation nearest to the directions of its axes, and along each turned
// axis the part of the matrix's axis that lies on it.
NodePlacement ObjectPlacement(const Matrix& m);

// The node of a light or camera placed by `m`: at its position, turned so
// that the node's -Z axis (along which OGRE's lights shine and its cameras
// look) runs along the matrix's Z axis and its +Y axis (a camera's up)
// along the matrix's Y axis, made at right angles to Z; scale 1, which
// neither a light nor a camera has.
NodePlacement AimedPlacement(const Matrix& m);
