// Where the skeleton file places each bone, so that OGRE skins the mesh as
// the host does. OGRE derives a bone from its parent by position, turn and a
// scale along the bone's own axes, so it cannot hold the skew that the
// host's product of matrices has where a bone turns below a parent scaled
// unevenly or mirrored. Skinning needs only each bone's move from its rest,
// the host's W(t) W(rest)^-1, to be OGRE's offset transform. Where the
// bone's local matrices written as they are give OGRE that move (every bone
// of a rig without mirrors and uneven scales), they are written as they
// are. Any other bone gets transforms of its own, each placed in its parent
// as the file places that one: at rest its host position with the nearest
// turn and scale, and at each frame that bind transform moved by the
// host's move as OGRE can hold it: exactly where the move keeps its axes at
// right angles, else the nearest at the bone's vertices, whose error is
// kept for a message.
//
// A bone that is a turn and an even scale below such bones, at rest and at
// a frame, costs a test of its matrix; the rest is worked out only for the
// bones that need it.
#pragma once

#include "bone_reach.h"
#include "c4d.h"
#include "linear_map.h"
#include "ogre_bone_transform.h"
#include "placed_bone.h"
#include "skeleton.h"

class BonePlacement {
public:
    // Everything given must outlive it; `bones` are by number.
    BonePlacement(BaseObject* object, const Skeleton& skeleton, PlacedBone* bones);
    ~BonePlacement();
    BonePlacement(const BonePlacement&) = delete;
    BonePlacement& operator=(const BonePlacement&) = delete;

    // Chooses each bone's bind pose into its PlacedBone::bind. False without
    // memory.
    bool Prepare();

    // The local matrix to write of `bone` at the frame the document is posed
    // at, `posed` being the host's. Asked of every bone in numbering order at
    // each frame (a parent before its children), the first bone beginning
    // the frame.
    Matrix Place(LONG bone, const Matrix& posed);
    // A frame lacked the memory to place its bones as OGRE needs them: the
    // placements are then not whole.
    bool LackedMemory() const { return lackedMemory_; }

    // The bones whose moves OGRE cannot follow, at the frames placed so far,
    // and the largest error at the vertices of one, as a fraction of the
    // diagonal of the object's box at rest.
    struct Shortfall {
        LONG bones = 0;
        LONG worst = -1;
        double largestError = 0;
    };
    Shortfall Shortfalls() const;

private:
    struct Link;
    struct RestBone;
    struct FrameBone;

    LONG ParentOf(LONG bone) const;
    // The arrays for the bones that need more than a test, made for the
    // first one. False without memory.
    bool Detailed();

    void PlaceAtRest(LONG bone);
    // The rest of `bone` and of the bones above it, each written as it is
    // where it is not known yet.
    void KnowRest(LONG bone);
    void LocateAtRest(LONG bone);
    bool FitBind(LONG bone, Matrix* bind) const;

    Matrix PlaceAsOgreCan(LONG bone, const Matrix& posed);
    // The parent's derived transform at this frame, known before the
    // bone's; OGRE's identity above a bone at the top.
    const OgreBoneTransform& DerivedAbove(LONG bone) const;
    // The world map and derived transform at this frame of `bone` and the
    // bones above it not known yet, each written as posed.
    void Ensure(LONG bone);
    void KnowAsPosed(LONG bone, const Matrix& posed);
    bool FitMove(LONG bone, const AffineMap& move, Matrix* value);
    void NoteError(LONG bone, const AffineMap& played, const AffineMap& move);
    // The second moments of the bone's vertices about its bind position,
    // each direction a little besides; the identity for a bone without any.
    LinearMap Spread(LONG bone);
    const BonePoints* PointsOf(LONG bone);

    BaseObject* object_;
    const Skeleton& skeleton_;
    PlacedBone* bones_;
    LONG count_;
    Link* links_ = nullptr;
    LONG frameNumber_ = 0;
    bool lackedMemory_ = false;
    // Detailed: by number.
    RestBone* rest_ = nullptr;
    FrameBone* frame_ = nullptr;
    OgreBoneTransform* bindDerived_ = nullptr;  // as BoneReach takes them
    LONG* chain_ = nullptr;
    double* largestError_ = nullptr;  // in the object's units
    BoneReach* reach_ = nullptr;  // gathered for the first move that needs it
    bool gathered_ = false;
};
