// The vertices of a skeleton file's mesh that each bone moves, as the
// keyframe reduction measures its error: every vertex of the file's
// submeshes that a bone weighs more than 0 (a rigid part's all), taken
// from its derived bind position in the object's space; and the box of all
// the submeshes' vertices at rest, whose diagonal the tolerance is a
// fraction of.
#pragma once

#include "c4d.h"
#include "ogre_bone_transform.h"
#include "skeleton.h"

// Points that stand for a bone's vertices at most: its vertices while so
// few, else the corners of their box in the bone's bind axes. The error of
// a bone's move at a point is convex in the point, so at none of the
// vertices is it larger than at the corners.
constexpr LONG kBonePointLimit = 8;

struct BonePoints {
    C4D_HOST_ALLOCATED

    // Offsets from the bone's derived bind position, in the object's space.
    common::Vec3d points[kBonePointLimit];
    LONG count = 0;  // 0: the bone moves no vertex
    // The largest offset, each component over the bind scale's: how far a
    // bone above moves them at most per unit of its change (MoveBound).
    double reach = 0;
};

class BoneReach {
public:
    BoneReach() = default;
    ~BoneReach();
    BoneReach(const BoneReach&) = delete;
    BoneReach& operator=(const BoneReach&) = delete;

    // The vertices of the mesh file of `object` that the bones of `skeleton`
    // move, each bone bound at its derived bind transform `binds[number]`.
    // False without memory.
    bool Gather(BaseObject* object, const Skeleton& skeleton, const OgreBoneTransform* binds);

    const BonePoints& Of(LONG bone) const { return points_[bone]; }
    // The diagonal of the box of every vertex at rest; 0 without vertices.
    double Diagonal() const;

private:
    struct Gathering;

    BonePoints* points_ = nullptr;
    common::Vec3d low_, high_;
    bool any_ = false;
};
