// The tracks of a skeleton file's animations: each bone's matrix as the
// file places it in its tree parent (bone_placement.h), and whether a bone
// ever carries a scale, which the file then writes from the bind pose on.
#pragma once

#include "bone_placement.h"
#include "c4d.h"
#include "placed_bone.h"

// The bones' tracks for the take sampler (take_sampling.h).
class BoneTracks {
public:
    using Value = Matrix;

    // `bones` (`count` of them, by number) and `placement`, prepared, must
    // outlive it.
    BoneTracks(const PlacedBone* bones, LONG count, BonePlacement& placement)
        : bones_(bones), count_(count), placement_(placement)
    {
    }
    ~BoneTracks() { GeFree(scaled_); }
    BoneTracks(const BoneTracks&) = delete;
    BoneTracks& operator=(const BoneTracks&) = delete;

    // Notes which bones carry a scale in the bind pose. False without memory.
    bool Prepare();

    LONG Count() const { return count_; }
    // The bone's matrix as the file places it at the frame posed, noting a
    // scale it carries. Asked of the bones in numbering order each frame,
    // as the take sampler asks.
    Matrix Sampled(LONG bone);
    // The bind pose or some sampled frame of the bone has a scale other than 1.
    bool Scaled(LONG bone) const { return scaled_[bone]; }

private:
    const PlacedBone* bones_;
    LONG count_;
    BonePlacement& placement_;
    bool* scaled_ = nullptr;
};
