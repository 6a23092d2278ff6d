// A bone as the skeleton file places it in its tree parent: its object, the
// rest placement of the objects between the two, and the bind pose the file
// writes of it.
#pragma once

#include "c4d.h"

struct PlacedBone {
    C4D_HOST_ALLOCATED

    BaseObject* bone = nullptr;
    // The objects between (Skeleton::PlacementAbove); only with `placed`.
    Matrix above;
    bool placed = false;
    // The bind pose as written (bone_placement.h): the rest unless OGRE
    // would not skin the mesh as the host does from it.
    Matrix bind;

    Matrix InParent(const Matrix& local) const { return placed ? above * local : local; }
    // The bone's local matrix after the objects between, at rest and as
    // posed by the document's last evaluation.
    Matrix Rest() const { return InParent(bone->GetStaticMl()); }
    Matrix Posed() const { return InParent(bone->GetMl()); }
    const Matrix& Bind() const { return bind; }
};
