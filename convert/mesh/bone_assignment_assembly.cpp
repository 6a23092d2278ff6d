// OGRE keeps bone assignments in a multimap by vertex, and its
// addBoneAssignment searches the tree for each, tens of millions of times
// for a big skinned mesh. Here they are sorted by vertex first (a stable
// counting sort, so each vertex keeps its document order) and put at the
// tree's end with a hint: the same multimap, without the searches.
#include "bone_assignment_assembly.h"

#include <OgreVertexBoneAssignment.h>

#include <map>
#include <vector>

namespace convert {
namespace {

// The multimaps are protected members that OGRE's serializers read; a
// pointer to member named through a derived class reaches them without
// making a derived object.
struct SubMeshAssignments : Ogre::SubMesh {
    static VertexBoneAssignmentList& Of(Ogre::SubMesh& submesh) { return submesh.*(&SubMeshAssignments::mBoneAssignments); }
    static bool& OutOfDate(Ogre::SubMesh& submesh) { return submesh.*(&SubMeshAssignments::mBoneAssignmentsOutOfDate); }
};

struct MeshAssignments : Ogre::Mesh {
    static VertexBoneAssignmentList& Of(Ogre::Mesh& mesh) { return mesh.*(&MeshAssignments::mBoneAssignments); }
    static bool& OutOfDate(Ogre::Mesh& mesh) { return mesh.*(&MeshAssignments::mBoneAssignmentsOutOfDate); }
};

// `sorted` appended to `list` as addBoneAssignment would add them one by one.
void AppendSorted(const std::vector<Assignment>& sorted, std::multimap<size_t, Ogre::VertexBoneAssignment>& list)
{
    for (const Assignment& assignment : sorted) {
        Ogre::VertexBoneAssignment vba;
        vba.vertexIndex = assignment.vertex;
        vba.boneIndex = assignment.bone;
        vba.weight = assignment.weight;
        list.emplace_hint(list.end(), vba.vertexIndex, vba);
    }
}

std::vector<Assignment> SortedByVertex(const std::vector<Assignment>& list, std::size_t vertexCount)
{
    std::vector<std::size_t> start(vertexCount + 1, 0);
    for (const Assignment& assignment : list)
        ++start[assignment.vertex + 1];
    for (std::size_t v = 1; v <= vertexCount; ++v)
        start[v] += start[v - 1];
    std::vector<Assignment> sorted(list.size());
    for (const Assignment& assignment : list)
        sorted[start[assignment.vertex]++] = assignment;
    return sorted;
}

}  // namespace

void AssembleBoneAssignments(const MeshAssembly& assembly, const Element& assignments, std::size_t vertexCount,
                             Ogre::Mesh* mesh, Ogre::SubMesh* submesh)
{
    AssignmentData& data = assembly.document.assignments[assignments.Bulk()];
    for (const Assignment& assignment : data.list)
        if (assignment.vertex >= vertexCount)
            throw ReadError("a bone assignment refers to vertex " + std::to_string(assignment.vertex) +
                                ", beyond its " + std::to_string(vertexCount) + " vertices",
                            assignments.Offset());
    std::vector<Assignment> sorted = SortedByVertex(data.list, vertexCount);
    std::vector<Assignment>().swap(data.list);
    if (sorted.empty())
        return;
    if (submesh != nullptr) {
        AppendSorted(sorted, SubMeshAssignments::Of(*submesh));
        SubMeshAssignments::OutOfDate(*submesh) = true;
    } else {
        AppendSorted(sorted, MeshAssignments::Of(*mesh));
        MeshAssignments::OutOfDate(*mesh) = true;
    }
}

}  // namespace convert
