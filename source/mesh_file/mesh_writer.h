// The .mesh.xml writer (Umbrix::WriteMeshXMLFile): the file's plan, then
// one submesh per group of its submeshes, prepared member by member and
// written from their PreparedMesh records, and the link to the skeleton.
#pragma once

#include "ExportParameters.h"
#include "c4d.h"
#include "command/mesh_upgrade.h"
#include "files/write_outcome.h"
#include "lists/host_list.h"
#include "materials/mesh_material.h"

// The document materials a mesh file's submeshes name, each with whether
// the submesh's vertices carry colours.
using MeshMaterials = HostList<MeshMaterial>;

// What became of a mesh file, whether a bone without a restriction tag
// switched skeleton export off (said in a message) for the rest of the run,
// and what the file holds that the work on its binary file needs.
struct MeshFileResult {
    WriteOutcome outcome;
    bool switchesSkeletonOff;
    WrittenMesh written;
};

// Writes the mesh file of `object` into `name`; skips (no file touched) an
// object without a submesh. With `materials`, appends the document
// material of each of the file's submeshes that names one, in submesh
// order (each material name once), and whether its vertices carry colours.
MeshFileResult WriteMeshFile(const ExportParameters& options, BaseObject* object, BaseDocument* doc,
                             const Filename& name, MeshMaterials* materials);
