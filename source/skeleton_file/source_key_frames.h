// The frames at which the document keys what moves the bones of a skeleton
// file, for "Keys at the source's keys": each key of each track of the
// file's bones (position, rotation, scale) that lies between whole frames,
// at the time the host poses it (CKey::GetTime). A bone is placed in its
// tree parent by the rest placement of the objects between the two
// (Skeleton::PlacementAbove), so their tracks move no bone of the file.
#pragma once

#include "c4d.h"
#include "lists/host_list.h"

class SourceKeyFrames {
public:
    // Adds the key frames of every track of `node` (an object, or a tag
    // whose tracks animate its values alike). False without memory.
    bool Add(const BaseList2D* node);
    // Puts the frames in order, each once. After the last Add.
    void Finish();

    // The frames from `first` to `last` (both included), in order: their
    // count, and the first of them in `*begin`.
    LONG Within(Real first, Real last, const Real** begin) const;
    LONG Count() const { return count_; }

private:
    HostList<Real> frames_;
    LONG count_ = 0;  // the distinct frames at the front of frames_ after Finish
};
