// One conversion of an OGRE XML mesh or skeleton to the binary file OGRE
// loads, as OgreXMLConverter makes it: the document read in one pass, made
// into OGRE's Mesh or Skeleton as OGRE's XML readers make it, written by
// OGRE's MeshSerializer or SkeletonSerializer.
#pragma once

#include <OgreHardwareVertexBuffer.h>
#include <OgreMeshSerializer.h>
#include <OgreSkeletonSerializer.h>

#include <string>
#include <vector>

#include "document_reader.h"
#include "mesh_upgrade.h"

namespace convert {

struct ConversionRequest {
    std::string input;
    std::string output;   // the binary file
    std::string logFile;  // OGRE's log; empty: none
    // The type of vertex colours: OgreXMLConverter's default, -d3d's ARGB or -gl's ABGR.
    Ogre::VertexElementType colourType = Ogre::VET_COLOUR;
    // OgreMeshUpgrader's work on a mesh (-upgrade and its options).
    MeshUpgrade upgrade;
    // The file's version (-V): a mesh's, or a skeleton's format.
    Ogre::MeshVersion meshVersion = Ogre::MESH_VERSION_LATEST;
    Ogre::SkeletonVersion skeletonVersion = Ogre::SKELETON_VERSION_LATEST;
    // The -V given, empty for none; it must be a version of the document's kind.
    std::string versionName;
    bool versionOfMeshes = true, versionOfSkeletons = true;
    ReadingPlan reading = DefaultReadingPlan();
};

struct ConversionOutcome {
    bool written = false;
    std::string error;                  // why not, naming the input and where in it
    std::vector<std::string> warnings;  // each naming the input and where in it
    std::string summary;                // what was written
};

ConversionOutcome Convert(const ConversionRequest& request);

}  // namespace convert
