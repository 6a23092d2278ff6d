// Mapping an assimp mesh's animation meshes onto a pose morph tag.
#include "assimp_morph_targets.h"

#include <cmath>
#include <map>

#include "c4d_posemorph.h"
#include "exact_bits.h"

namespace host {
namespace {

// MotionSets keys the weld with these positions and AddTarget takes its offsets from them, so both
// see a target without positions as moving nothing.
const aiVector3D& Position(const aiMesh& mesh, const aiAnimMesh& target, unsigned vertex)
{
    // A target without positions leaves the vertices where the mesh has them.
    return target.mVertices != nullptr ? target.mVertices[vertex] : mesh.mVertices[vertex];
}

Vector ToHost(const aiVector3D& v)
{
    return Vector(v.x, v.y, v.z);
}

// The target's normal of a vertex through the bake, of unit length; the
// corner's own where the target gives none that is finite and of some length.
Vector TargetNormal(const aiAnimMesh& target, const GeometryBake& bake, unsigned vertex, const Vector& own)
{
    if (target.mNormals == nullptr)
        return own;
    aiVector3D normal = bake.Normal(target.mNormals[vertex]);
    const float length = normal.Length();
    // Written as !(length > 0) so that a NaN length lands here too; the corner's own normal then
    // gives a zero offset in AddTarget.
    if (!(length > 0) || !std::isfinite(length))
        return own;
    normal /= length;
    return ToHost(normal);
}

bool AddTarget(const aiMesh& mesh, const aiAnimMesh& target, const GeometryBake& bake,
               const std::vector<LONG>& pointOfVertex, const std::vector<std::array<unsigned, 4>>& cornerVertices,
               PolygonObject* object, CAPoseMorphTag* tag)
{
    CAMorph* morph = tag->AddMorph();
    // The count is set before the offsets are fetched; it is the object's, so every welded number
    // in `pointOfVertex` has a slot.
    if (morph == nullptr || !morph->SetPointCount(object->GetPointCount()))
        return false;
    morph->SetName(String::FromUtf8(target.mName.C_Str()));
    tag->SetStaticWeight(tag->GetMorphCount() - 1, target.mWeight);
    // Every vertex of a point moves alike: the weld kept the others apart.
    Vector* offsets = morph->GetPointOffsetW();
    // A difference of two positions is a direction, so it goes through bake.Direction and not
    // bake.Point: a vertex moved from (1, 0, 0) to (1, 2, 0) hands it (0, 2, 0).
    for (unsigned v = 0; v < mesh.mNumVertices; ++v)
        offsets[pointOfVertex[v]] = ToHost(bake.Direction(Position(mesh, target, v) - mesh.mVertices[v]));
    // ConvertMesh adds the normal tag before the morphs; in the other order none would be found
    // here and the target's normals would be dropped.
    const auto* normals = static_cast<const NormalTag*>(object->GetTag(Tnormal));
    if (target.mNormals == nullptr || normals == nullptr)
        return true;
    if (!morph->SetNormalCount(object->GetPolygonCount()))
        return false;
    NormalStruct* records = morph->GetNormalOffsetW();
    for (std::size_t i = 0; i < cornerVertices.size(); ++i) {
        // Read back from the tag, so that the offset starts from the normal stored there, even
        // where that is the face normal. A triangle's d repeats its c, as its v[3] equals v[2].
        const NormalStruct own = normals->Get(static_cast<LONG>(i));
        const std::array<unsigned, 4>& v = cornerVertices[i];
        records[i] = NormalStruct{TargetNormal(target, bake, v[0], own.a) - own.a,
                                  TargetNormal(target, bake, v[1], own.b) - own.b,
                                  TargetNormal(target, bake, v[2], own.c) - own.c,
                                  TargetNormal(target, bake, v[3], own.d) - own.d};
    }
    return true;
}

}  // namespace

std::vector<std::uint32_t> MotionSets(const aiMesh& mesh)
{
    std::vector<std::uint32_t> setOfVertex(mesh.mNumVertices, 0);
    if (mesh.mNumAnimMeshes == 0)
        return setOfVertex;
    std::map<std::vector<std::uint32_t>, std::uint32_t> numberOfSet;
    std::vector<std::uint32_t> positions;
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        positions.clear();
        for (unsigned t = 0; t < mesh.mNumAnimMeshes; ++t) {
            const aiVector3D& p = Position(mesh, *mesh.mAnimMeshes[t], v);
            positions.insert(positions.end(), {ExactBits(p.x), ExactBits(p.y), ExactBits(p.z)});
        }
        // The size is taken before the insertion, so a new set gets the next number from 0 and a
        // known one keeps its own: sets A, B, A give 0, 1, 0.
        setOfVertex[v] = numberOfSet.emplace(positions, static_cast<std::uint32_t>(numberOfSet.size())).first->second;
    }
    return setOfVertex;
}

bool AddMorphTargets(const aiMesh& mesh, const GeometryBake& bake, const std::vector<LONG>& pointOfVertex,
                     const std::vector<std::array<unsigned, 4>>& cornerVertices, PolygonObject* object)
{
    if (mesh.mNumAnimMeshes == 0)
        return true;
    CAPoseMorphTag* tag = CAPoseMorphTag::Alloc();
    if (tag == nullptr)
        return false;
    object->InsertTag(tag);
    // The morphs follow the order of the mesh's targets. On failure the half-filled tag stays in
    // the object, which ConvertMesh then gives up.
    for (unsigned t = 0; t < mesh.mNumAnimMeshes; ++t)
        if (!AddTarget(mesh, *mesh.mAnimMeshes[t], bake, pointOfVertex, cornerVertices, object, tag))
            return false;
    return true;
}

}  // namespace host
