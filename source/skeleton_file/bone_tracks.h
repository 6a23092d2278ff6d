// The tracks of a skeleton file's animations: each bone's matrix as the
// file places it in its tree parent, and whether a bone ever carries a
// scale, which the file then writes from the bind pose on.
#pragma once

#include "c4d.h"

// A bone as the skeleton file places it in its tree parent: its local
// matrix after the rest placement of the objects between the two.
struct PlacedBone {
    C4D_HOST_ALLOCATED

    BaseObject* bone = nullptr;
    // The objects between (Skeleton::PlacementAbove); only with `placed`.
    Matrix above;
    bool placed = false;

    Matrix InParent(const Matrix& local) const { return placed ? above * local : local; }
    Matrix Bind() const { return InParent(bone->GetStaticMl()); }
    // As posed by the document's last evaluation.
    Matrix Posed() const { return InParent(bone->GetMl()); }
};

// The bones' tracks for the take sampler (take_sampling.h).
class BoneTracks {
public:
    using Value = Matrix;

    // `bones` (`count` of them, by number) must outlive it.
    BoneTracks(const PlacedBone* bones, LONG count) : bones_(bones), count_(count) {}
    ~BoneTracks() { GeFree(scaled_); }
    BoneTracks(const BoneTracks&) = delete;
    BoneTracks& operator=(const BoneTracks&) = delete;

    // Notes which bones carry a scale in the bind pose. False without memory.
    bool Prepare();

    LONG Count() const { return count_; }
    // The bone's matrix as posed, noting a scale it carries.
    Matrix Sampled(LONG bone);
    // The bind pose or some sampled frame of the bone has a scale other than 1.
    bool Scaled(LONG bone) const { return scaled_[bone]; }

private:
    const PlacedBone* bones_;
    LONG count_;
    bool* scaled_ = nullptr;
};
