// Release and hand-over of a prepared mesh's parts.
#include "prepared_mesh.h"

#include <utility>

#include "vertex_table.h"

// Frees the parts a mesh owns and hands them over by swapping, so that each part has one owner at
// a time.
PreparedMesh::~PreparedMesh()
{
    GeFree(weightMaps);
    GeFree(rigidWeights);
    delete vertexTable;
    GeFree(splitSources);
    if (copy != nullptr)
        PolygonObject::Free(copy);
}

PreparedMesh::PreparedMesh(PreparedMesh&& other) noexcept
{
    // The default initialisers have run by now, so `other` is left with null pointers for its
    // destructor to release.
    Swap(other);
}

void PreparedMesh::Swap(PreparedMesh& other) noexcept
{
    std::swap(copy, other.copy);
    streams.Swap(other.streams);
    std::swap(poseTargetCount, other.poseTargetCount);
    std::swap(splitSources, other.splitSources);
    std::swap(splitFirst, other.splitFirst);
    std::swap(splitCount, other.splitCount);
    std::swap(vertexTable, other.vertexTable);
    std::swap(material, other.material);
    std::swap(hasBoneAssignments, other.hasBoneAssignments);
    // The entries' `weights` stay valid, because the copy and rigidWeights change owner without
    // moving in memory.
    std::swap(weightMaps, other.weightMaps);
    std::swap(weightMapCount, other.weightMapCount);
    std::swap(rigidWeights, other.rigidWeights);
    std::swap(switchesSkeletonOff, other.switchesSkeletonOff);
    std::swap(complete, other.complete);
    std::swap(lackedMemory, other.lackedMemory);
}
