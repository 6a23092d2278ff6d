// The pose morph targets of a polygon object in the order its mesh file
// numbers them: every target of every pose morph tag, the tags in tag order.
// A working copy lists its targets as its scene object does, since the
// copy's tags are clones of the object's.
#pragma once

#include "c4d.h"
#include "c4d_posemorph.h"
#include "lists/host_list.h"

struct PoseTargetRef {
    const CAPoseMorphTag* tag;
    LONG morph;  // the target's number in its tag

    const CAMorph* Morph() const { return tag->GetMorph(morph); }
};

using PoseTargetRefs = HostList<PoseTargetRef>;

// Appends the targets of `object` to `targets`; false when the list could
// not grow.
bool ListPoseTargets(const BaseObject* object, PoseTargetRefs* targets);
