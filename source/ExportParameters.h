// The record of export options that the dialog fills and every part of the
// export reads.
#pragma once

#include "c4d.h"

struct ExportParameters {
    C4D_HOST_ALLOCATED

    BaseObject* object = nullptr;  // chosen top-level object; not owned
    LONG exportAll = 0;
    LONG exportUV = 0;
    // With exportUV: every UVW tag of an object, in tag order, as texture
    // coordinate sets 0, 1, ...; otherwise the first only.
    LONG exportAllUvSets = 0;
    LONG exportNormals = 0;
    // The first vertex colour tag's colours as each vertex's diffuse colour.
    LONG exportColours = 0;
    // A vertex written once for each distinct point, normal, texture
    // coordinate and weights, instead of one per corner with UV export.
    LONG shareVertices = 0;
    // With exportNormals: normals follow the object's normal or phong tag.
    LONG keepHardEdges = 0;
    LONG exportSkeleton = 0;
    // With exportSkeleton: bones written under their own names.
    LONG keepBoneNames = 0;
    String animationName;
    Real startFrame = 0;
    Real endFrame = 0;
    // One animation per take of the document instead of the one above.
    LONG exportAllTakes = 0;
    // Each pose morph target an OGRE pose of its submesh, and the targets'
    // weights, sampled like the skeleton, a pose animation of the mesh.
    LONG exportPoses = 0;
    // With exportSkeleton or exportPoses: besides every frame, a keyframe at
    // each time the document's tracks of the file's bones (or its pose
    // weights) key.
    LONG sourceKeys = 0;
    // With exportSkeleton or exportPoses: keyframes that OGRE's
    // interpolation of their neighbours plays within reduceTolerance (a
    // fraction of the diagonal of the object's box at rest) of every vertex
    // are left out.
    LONG reduceKeys = 0;
    Real reduceTolerance = 0;
    LONG includeMaterialName = 0;
    // With includeMaterialName: a material script beside each mesh.
    LONG writeMaterialScripts = 0;
    LONG convertXML = 0;
    // With convertXML: a .scene file placing the binary meshes as the
    // document places their objects, with its lights and cameras.
    LONG writeSceneFile = 0;
    // With convertXML, made in the binary mesh by OGRE's own tools
    // (command/mesh_upgrade.h): tangents of 4 components (with exportUV and
    // exportNormals), lodLevels levels of lower detail (0 to
    // kMaxLodLevels), edge lists, and the file version meshVersion (an
    // index of mesh_file/mesh_versions.h, 0 the newest).
    LONG exportTangents = 0;
    LONG lodLevels = 0;
    LONG buildEdgeLists = 0;
    LONG meshVersion = 0;
    Filename converterPath;
    // OgreMeshUpgrader's location, where it is neither beside the converter
    // nor on the search path; empty when none was chosen.
    Filename upgraderPath;
    LONG cancelled = 0;
    LONG noObject = 0;

    ExportParameters() = default;
    ExportParameters(const ExportParameters&) = delete;

    // Member by member, in declared order; nothing is checked.
    ExportParameters& operator=(const ExportParameters& other)
    {
        object = other.object;
        exportAll = other.exportAll;
        exportUV = other.exportUV;
        exportAllUvSets = other.exportAllUvSets;
        exportNormals = other.exportNormals;
        exportColours = other.exportColours;
        shareVertices = other.shareVertices;
        keepHardEdges = other.keepHardEdges;
        exportSkeleton = other.exportSkeleton;
        keepBoneNames = other.keepBoneNames;
        animationName = other.animationName;
        startFrame = other.startFrame;
        endFrame = other.endFrame;
        exportAllTakes = other.exportAllTakes;
        exportPoses = other.exportPoses;
        sourceKeys = other.sourceKeys;
        reduceKeys = other.reduceKeys;
        reduceTolerance = other.reduceTolerance;
        includeMaterialName = other.includeMaterialName;
        writeMaterialScripts = other.writeMaterialScripts;
        convertXML = other.convertXML;
        writeSceneFile = other.writeSceneFile;
        exportTangents = other.exportTangents;
        lodLevels = other.lodLevels;
        buildEdgeLists = other.buildEdgeLists;
        meshVersion = other.meshVersion;
        converterPath = other.converterPath;
        upgraderPath = other.upgraderPath;
        cancelled = other.cancelled;
        noObject = other.noObject;
        return *this;
    }
};
