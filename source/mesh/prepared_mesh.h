// The record that mesh preparation hands to the mesh writer: a polygon
// object's working copy made ready to write, with everything the
// preparation found out about it. The stages fill it in order
// (PrepareSubmesh, mesh_preparation.h); the writer only reads it.
#pragma once

#include "c4d.h"
#include "vertex_streams.h"

class VertexTable;

// One set of weights that a bone gives the copy's points.
struct BoneWeightMap {
    LONG bone;            // the bone's number in the file's bone tree
    const Real* weights;  // one per point: the map's values, which belong to the copy's tag,
                          // or a rigid part's ones (PreparedMesh::rigidWeights)
    LONG count;           // the points that have a value
};

// Owns everything it points at and releases it when it goes, on every path.
class PreparedMesh {
public:
    PreparedMesh() = default;
    ~PreparedMesh();
    PreparedMesh(PreparedMesh&& other) noexcept;
    PreparedMesh(const PreparedMesh&) = delete;
    PreparedMesh& operator=(const PreparedMesh&) = delete;
    PreparedMesh& operator=(PreparedMesh&&) = delete;

    // The triangulated, split working copy; null when there is no submesh
    // to write (the object is no polygon object, it could not be copied or
    // triangulated).
    PolygonObject* copy = nullptr;

    // The vertex attributes besides the positions (the copy's points): the
    // normals and texture coordinates, per point (the stages per point) or
    // per triangle corner (for hard edges and shared vertices), and the
    // poses' offsets and normals.
    VertexStreams streams;
    // The copy's pose morph targets (pose_targets.h), whose streams are the
    // sets 0 to poseTargetCount - 1 of the poses' attributes; 0 without
    // "Export poses".
    LONG poseTargetCount = 0;
    // For each point the vertex split added (from index splitFirst on),
    // the point it copies; null when there was no memory to note them.
    // The writer reuses the copied point's text.
    LONG* splitSources = nullptr;
    LONG splitFirst = 0;
    LONG splitCount = 0;

    // The vertices the file writes when they are not the copy's points
    // (MakeVertexTable): the shared vertices, or the points split where
    // their corners' values differ. Null: one vertex per point.
    VertexTable* vertexTable = nullptr;
    // The material name (GetMaterialName); empty for none.
    String material;

    // Whether the submesh gets a bone assignments block, and the weight
    // maps that fill it, in bone order.
    bool hasBoneAssignments = false;
    BoneWeightMap* weightMaps = nullptr;
    LONG weightMapCount = 0;
    // A rigid part's weights: 1 for every point.
    Real* rigidWeights = nullptr;

    // A bone of the file has no restriction tag (said in a message): the
    // run writes no skeleton from here on, which the command carries out.
    bool switchesSkeletonOff = false;

    // False when a stage failed and has said so: the file must not pass
    // as whole.
    bool complete = true;
    // An allocation failed that no message has named yet: the writer says
    // which file it stops.
    bool lackedMemory = false;

private:
    // Exchanges every field with `other`: the one list of the fields.
    void Swap(PreparedMesh& other) noexcept;
};
