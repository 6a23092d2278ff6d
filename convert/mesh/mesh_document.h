// A mesh document as read: its small elements in a tree, and the bulk of
// it (vertices, faces, weights, pose offsets, morph frames, reduced faces)
// already in the binary form OGRE's reader would make of it, each store
// pointed at by the element it belongs to.
#pragma once

#include <OgreVector.h>

#include <cstdint>
#include <vector>

#include "element_tree.h"
#include "geometry_bounds.h"
#include "vertex_buffer_layout.h"
#include "warnings.h"

namespace convert {

// A <vertexbuffer>'s vertices, each vertexSize bytes, in order.
struct VertexBufferData {
    VertexBufferLayout layout;
    std::vector<unsigned char> bytes;
    std::size_t count = 0;
};

// A submesh's <faces>: the indices OGRE stores and how many faces there are.
struct FaceData {
    std::vector<std::uint32_t> indices;
    std::size_t count = 0;
};

struct Assignment {
    std::uint32_t vertex;
    std::uint16_t bone;
    float weight;
};

// A <boneassignments> list in document order.
struct AssignmentData {
    std::vector<Assignment> list;
};

struct PoseOffset {
    std::uint32_t index;
    Ogre::Vector3 offset, normal;
};

struct PoseData {
    std::vector<PoseOffset> offsets;
};

// A morph <keyframe>: its positions and normals, three floats each.
struct MorphData {
    std::vector<float> positions, normals;
};

// A <lodfacelist>: the indices of its faces, three each.
struct LodFaceData {
    std::vector<std::uint32_t> indices;
};

struct MeshDocument {
    ElementTree tree;
    Warnings warnings;
    // A geometry element's Bulk() indexes bounds, a vertexbuffer's buffers,
    // a faces element's faces, and so on.
    std::vector<GeometryBounds> bounds;
    std::vector<VertexBufferData> buffers;
    std::vector<FaceData> faces;
    std::vector<AssignmentData> assignments;
    std::vector<PoseData> poses;
    std::vector<MorphData> morphs;
    std::vector<LodFaceData> lodFaces;
};

}  // namespace convert
