// What one mesh file holds, found before the file is opened: the bone tree
// that numbers every submesh's bone assignments (and the skeleton file's
// bones), the submeshes the collector finds, and their grouping into the
// submeshes the file writes (one per material with material names).
#pragma once

#include <memory>

#include "c4d.h"
#include "skeleton.h"
#include "submesh_groups.h"
#include "mesh/submesh_sources.h"

struct MeshFilePlan {
    // Null without bone assignments (skeleton export off).
    std::unique_ptr<Skeleton> bones;
    SubmeshSources sources;
    SubmeshGroups groups;

    // The plan of the mesh file of `object`; false when there was no memory
    // for a part of it (a tree cut short would number the bones wrongly).
    bool Make(BaseObject* object, bool withBones, bool byMaterial);
};
