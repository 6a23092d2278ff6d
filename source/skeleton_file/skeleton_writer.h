// The .skeleton.xml writer (Umbrix::WriteSkeletonXMLFile): the bones of
// the exported object's mesh file, numbered or under their own names, with
// their bind pose (their rest placement in their tree parent), their
// hierarchy and its animations (the dialog's one, or one per take), each
// sampled frame by frame, with OGRE's scale for the bones that have one.
#pragma once

#include "ExportParameters.h"
#include "c4d.h"
#include "files/write_outcome.h"

// What became of a skeleton file and, with "Export all takes" and a written
// file, the animations it holds (ClipListText) for the closing message.
struct SkeletonFileResult {
    WriteOutcome outcome;
    String clips;
};

// Writes the skeleton file of `object` into `name`; skips (no file touched)
// an object without bones. Leaves the object posed at the last frame
// sampled.
SkeletonFileResult WriteSkeletonFile(const ExportParameters& options, BaseObject* object, BaseDocument* doc,
                                     const Filename& name);
