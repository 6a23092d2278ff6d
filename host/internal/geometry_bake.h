// A placement taken into an object's geometry: what a top-level object's
// rotation and scale (or a skin's bind placement) do to every per-point and
// per-corner value, so that the object itself keeps only its position.
// Positions take the whole matrix, directions (later a pose's point
// offsets, tangents) its linear part, normals (later a pose's normal
// offsets) the inverse transpose of that; a mirroring one re-winds faces so
// that they still face out.
#pragma once

#include <assimp/vector3.h>

#include "assimp_node_pose.h"

namespace host {

class GeometryBake {
public:
    // No change: every value keeps its very bits.
    GeometryBake() = default;
    explicit GeometryBake(const DMatrix& placement);

    bool IsIdentity() const { return identity_; }
    // True when the placement turns the space inside out: faces wind the other way.
    bool Mirrors() const { return mirrors_; }

    aiVector3D Point(const aiVector3D& p) const;
    aiVector3D Direction(const aiVector3D& d) const;
    // The normal's new direction, of unit length; (0, 0, 0) where it has
    // none (a placement that flattens the space).
    aiVector3D Normal(const aiVector3D& n) const;

private:
    bool identity_ = true;
    bool mirrors_ = false;
    DMatrix placement_;
    DMatrix normals_;  // the inverse transpose of the linear part
};

}  // namespace host
