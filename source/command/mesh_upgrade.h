// The binary files made as the options ask: the converter on each written
// file, and the work OGRE's own tools do on a binary mesh for "Export
// tangents", "LOD levels", "Build edge lists" and "Mesh version".
//
// OgreXMLConverter has no such options; OgreMeshUpgrader has them all, but
// reads only binary meshes, and none of a submesh without a material name
// (it makes a material of each name, and an empty one is refused). So:
//   - with umbrix-convert located as the converter, it carries them out
//     itself while it converts (-upgrade, the calls OgreMeshUpgrader makes:
//     Mesh::buildTangentVectors, MeshLodGenerator, Mesh::buildEdgeList,
//     MeshSerializer with a version), on any mesh, and writes a skeleton in
//     the format of the mesh's version;
//   - with another converter (OgreXMLConverter), OgreMeshUpgrader (found by
//     command/upgrader_location.h) rewrites the binary mesh the converter
//     made, through the host's launcher, which replaces it only when the
//     upgrader succeeded. A mesh with a submesh without a material name,
//     which the upgrader cannot read, is made by umbrix-convert -upgrade
//     instead (found beside the host program or on the search path,
//     command/own_converter_location.h), which writes the same file, as a
//     message says; where it is nowhere, the upgrader runs all the same
//     after a message, and its refusal is the run's failure. The skeleton
//     stays in the newest format, which OgreXMLConverter alone writes (said
//     where the mesh's version goes with another).
// The vertex buffers stay as the mesh writer laid them out (-r): OGRE's
// recommended layout for the mesh's skinning already, and for poses the one
// OGRE 1.12 draws, which its reorganisation would turn into one it throws
// on ("Cannot lock this buffer"). Poses keep no normals before version 1.8,
// which a message says. Tangents follow the first UV set, and OGRE builds
// them for all submeshes or none: where an object of the file has UV
// coordinates, the mesh writer gives the submeshes without zeros there
// (tangents of zero length); a mesh with none is made without tangents,
// which a message says. Without these options the converter runs as it
// always has.
#pragma once

#include "ExportParameters.h"
#include "c4d.h"

// "LOD levels" reaches from 0 to this.
constexpr LONG kMaxLodLevels = 8;
// Umbrix's own converter, installed beside the host program.
constexpr char kUmbrixConvertName[] = "umbrix-convert";

// What a written mesh file holds that the work on its binary file needs.
struct WrittenMesh {
    // The diagonal of the box of its vertices, 0 without any: the LOD
    // levels' distances grow with it.
    Real diagonal = 0;
    // A submesh of the file names no material.
    bool unnamedSubmesh = false;
    // A submesh of the file has no texture coordinates, from which OGRE
    // would build its tangents (OGRE refuses the whole mesh then).
    bool untexturedSubmesh = false;
    // The file has poses (each with its normals).
    bool poses = false;
    // The exported object, which messages about the binary file name.
    String object;
};

// Whether the options ask for tangents, from the normals and the first UV
// set (in the binary mesh, where its XML file is converted).
bool TangentsAsked(const ExportParameters& options);

// Runs the converter on the written mesh file `xml` and, as the options
// ask, the work on its binary file. True when the binary file was made as
// asked; a failure the host has noted (and a message may have said).
bool MakeBinaryMesh(const ExportParameters& options, const Filename& xml, const WrittenMesh& mesh);
// Runs the converter on the written skeleton file `xml`, in the skeleton
// format of the chosen mesh version where the converter writes it.
bool MakeBinarySkeleton(const ExportParameters& options, const Filename& xml);
