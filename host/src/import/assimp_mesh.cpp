// Converts an assimp mesh into a polygon object. assimp splits a vertex
// wherever its normal or UV differs; the host keeps one point per position
// and the UVs and normals per polygon corner, so vertices at the same
// position (and of the same skin weights and the same positions in every
// morph target) are welded back into one point.
// A placement baked into the mesh moves its points and turns its normals;
// texture coordinates (every UV set, each a UVW tag in set order) turn from
// assimp's v, which runs up the image, to the host's, which runs down it;
// the first colour set becomes a vertex colour tag. A set the import
// leaves out (assimp_vertex_sets.h) is not taken.
#include "assimp_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

#include "import/assimp_morph_targets.h"
#include "import/exact_bits.h"
#include "memory/no_throw.h"

namespace host {
namespace {

constexpr unsigned kTriangle = 3;
constexpr unsigned kQuad = 4;

// A position by its exact bits (-0 counts as 0, as float comparison has
// it), the vertex's skin influences and its morph targets' positions by
// number: vertices that a skin weights differently, or a target moves
// differently, stay apart, or the weld would change the deformation.
struct PositionKey {
    std::array<std::uint32_t, 5> bits;
    bool operator==(const PositionKey& other) const { return bits == other.bits; }
};

struct PositionHash {
    std::size_t operator()(const PositionKey& key) const
    {
        std::size_t hash = 1469598103934665603ull;
        for (std::uint32_t b : key.bits)
            hash = (hash ^ b) * 1099511628211ull;
        return hash;
    }
};

// Each vertex's influences (bone, weight bits) numbered by their distinct
// sets; 0 for a vertex no bone weights.
std::vector<std::uint32_t> InfluenceSets(const aiMesh& mesh)
{
    std::vector<std::uint32_t> setOfVertex(mesh.mNumVertices, 0);
    if (mesh.mNumBones == 0)
        return setOfVertex;
    std::vector<std::vector<std::pair<unsigned, std::uint32_t>>> influences(mesh.mNumVertices);
    for (unsigned b = 0; b < mesh.mNumBones; ++b)
        for (unsigned w = 0; w < mesh.mBones[b]->mNumWeights; ++w) {
            const aiVertexWeight& weight = mesh.mBones[b]->mWeights[w];
            if (weight.mVertexId < mesh.mNumVertices && weight.mWeight != 0.0f)
                influences[weight.mVertexId].emplace_back(b, ExactBits(weight.mWeight));
        }
    std::map<std::vector<std::pair<unsigned, std::uint32_t>>, std::uint32_t> numberOfSet;
    numberOfSet.emplace(std::vector<std::pair<unsigned, std::uint32_t>>{}, 0);
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        auto& set = influences[v];
        std::sort(set.begin(), set.end());
        const auto found = numberOfSet.emplace(std::move(set), static_cast<std::uint32_t>(numberOfSet.size()));
        setOfVertex[v] = found.first->second;
    }
    return setOfVertex;
}

// The vertices' positions as they are kept: through the bake.
struct Positions {
    std::vector<aiVector3D> baked;  // empty when the bake changes nothing
    const aiVector3D* at = nullptr;
};

Positions BakedPositions(const aiMesh& mesh, const GeometryBake& bake)
{
    Positions positions;
    positions.at = mesh.mVertices;
    if (bake.IsIdentity())
        return positions;
    positions.baked.reserve(mesh.mNumVertices);
    for (unsigned v = 0; v < mesh.mNumVertices; ++v)
        positions.baked.push_back(bake.Point(mesh.mVertices[v]));
    positions.at = positions.baked.data();
    return positions;
}

// Vertices weld by the file's own positions: the bake could make two of them equal.
std::vector<Vector> WeldPoints(const aiMesh& mesh, const aiVector3D* kept, std::vector<LONG>* pointOfVertex)
{
    const std::vector<std::uint32_t> influenceSet = InfluenceSets(mesh);
    const std::vector<std::uint32_t> motionSet = MotionSets(mesh);
    std::vector<Vector> points;
    std::unordered_map<PositionKey, LONG, PositionHash> pointOfPosition;
    pointOfPosition.reserve(mesh.mNumVertices);
    pointOfVertex->resize(mesh.mNumVertices);
    for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
        const aiVector3D& p = mesh.mVertices[v];
        const PositionKey key{{ExactBits(p.x), ExactBits(p.y), ExactBits(p.z), influenceSet[v], motionSet[v]}};
        const auto [slot, isNew] = pointOfPosition.emplace(key, static_cast<LONG>(points.size()));
        if (isNew)
            points.emplace_back(kept[v].x, kept[v].y, kept[v].z);
        (*pointOfVertex)[v] = slot->second;
    }
    return points;
}

// The polygons of the host with, per corner, the assimp vertex it came from.
struct Corners {
    std::vector<CPolygon> polygons;
    std::vector<std::array<unsigned, 4>> vertices;  // a, b, c, d; d = c for a triangle
};

// A mirrored polygon is wound the other way, from the same first corner: a
// quad a, d, c, b, a triangle a, c, b.
void AddPolygon(Corners* corners, const std::vector<LONG>& pointOf, std::array<unsigned, 4> v, bool mirrored)
{
    if (mirrored)
        v = v[3] == v[2] ? std::array<unsigned, 4>{v[0], v[2], v[1], v[1]} : std::array<unsigned, 4>{v[0], v[3], v[2], v[1]};
    corners->polygons.emplace_back(pointOf[v[0]], pointOf[v[1]], pointOf[v[2]], pointOf[v[3]]);
    corners->vertices.push_back(v);
}

void CollectPolygons(const aiMesh& mesh, const std::vector<LONG>& pointOf, bool mirrored, Corners* corners,
                     unsigned* skipped)
{
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        const unsigned* idx = face.mIndices;
        if (face.mNumIndices < kTriangle)
            ++*skipped;
        else if (face.mNumIndices == kTriangle)
            AddPolygon(corners, pointOf, {idx[0], idx[1], idx[2], idx[2]}, mirrored);
        else if (face.mNumIndices == kQuad)
            AddPolygon(corners, pointOf, {idx[0], idx[1], idx[2], idx[3]}, mirrored);
        else
            for (unsigned i = 1; i + 1 < face.mNumIndices; ++i)
                AddPolygon(corners, pointOf, {idx[0], idx[i], idx[i + 1], idx[i + 1]}, mirrored);
    }
}

// v' = 1 - v: assimp's v runs up the image, the host's down it.
Vector TextureCoordinate(const aiMesh& mesh, unsigned set, unsigned vertex)
{
    const aiVector3D& uv = mesh.mTextureCoords[set][vertex];
    const bool hasW = mesh.mNumUVComponents[set] >= 3;
    return Vector(uv.x, 1.0f - uv.y, hasW ? uv.z : 0.0f);
}

bool AddUvwTag(const aiMesh& mesh, unsigned set, const Corners& corners, PolygonObject* object)
{
    UVWTag* tag = UVWTag::Alloc(static_cast<LONG>(corners.vertices.size()));
    if (tag == nullptr)
        return false;
    for (std::size_t i = 0; i < corners.vertices.size(); ++i) {
        const auto& v = corners.vertices[i];
        tag->Set(static_cast<LONG>(i),
                 UVWStruct{TextureCoordinate(mesh, set, v[0]), TextureCoordinate(mesh, set, v[1]),
                           TextureCoordinate(mesh, set, v[2]), TextureCoordinate(mesh, set, v[3])});
    }
    object->InsertTag(tag);
    return tag->GetObject() == object;
}

// A UVW tag of zeros, holding the place of a set left out.
bool AddZeroUvwTag(const Corners& corners, PolygonObject* object)
{
    UVWTag* tag = UVWTag::Alloc(static_cast<LONG>(corners.vertices.size()));
    if (tag == nullptr)
        return false;
    object->InsertTag(tag);
    return tag->GetObject() == object;
}

// Every UV set the mesh has, in set order: the object's UVW tags. A set
// left out is dropped at the end and held by zeros before a kept one, so
// that the later sets keep their numbers, which texture units and shaders
// count by.
bool AddUvwTags(const aiMesh& mesh, const VertexSetsLeftOut& leftOut, const Corners& corners, PolygonObject* object)
{
    for (unsigned set = 0; set < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++set) {
        if (!mesh.HasTextureCoords(set))
            continue;
        if (!leftOut.LeavesOutUvSet(set)) {
            if (!AddUvwTag(mesh, set, corners, object))
                return false;
        } else if (KeptUvSetAfter(mesh, leftOut, set) && !AddZeroUvwTag(corners, object)) {
            return false;
        }
    }
    return true;
}

ColorA CornerColour(const aiMesh& mesh, unsigned vertex)
{
    const aiColor4D& colour = mesh.mColors[0][vertex];
    ColorA corner;
    corner.r = colour.r;
    corner.g = colour.g;
    corner.b = colour.b;
    corner.a = colour.a;
    return corner;
}

// The first colour set: OGRE's vertices carry one diffuse colour.
bool AddVertexColorTag(const aiMesh& mesh, const Corners& corners, PolygonObject* object)
{
    VertexColorTag* tag = VertexColorTag::Alloc(static_cast<LONG>(corners.vertices.size()));
    if (tag == nullptr)
        return false;
    for (std::size_t i = 0; i < corners.vertices.size(); ++i) {
        const auto& v = corners.vertices[i];
        tag->Set(static_cast<LONG>(i), VertexColorStruct{CornerColour(mesh, v[0]), CornerColour(mesh, v[1]),
                                                         CornerColour(mesh, v[2]), CornerColour(mesh, v[3])});
    }
    object->InsertTag(tag);
    return tag->GetObject() == object;
}

// The polygon's face normal, of unit length: for a quad across its
// diagonals; (0, 0, 0) for a polygon without area.
aiVector3D FaceNormal(const aiVector3D* p, const std::array<unsigned, 4>& v)
{
    const aiVector3D normal = v[3] == v[2] ? (p[v[1]] - p[v[0]]) ^ (p[v[2]] - p[v[0]])
                                           : (p[v[2]] - p[v[0]]) ^ (p[v[3]] - p[v[1]]);
    const float length = normal.Length();
    return length > 0 && std::isfinite(length) ? normal / length : aiVector3D();
}

// The file's normal of a corner, of unit length; where the file gives none
// that is finite and of some length (readers leave NaN on degenerate
// faces), the polygon's face normal.
Vector CornerNormal(const aiMesh& mesh, const GeometryBake& bake, unsigned vertex, const aiVector3D& faceNormal)
{
    aiVector3D normal = bake.Normal(mesh.mNormals[vertex]);
    const float length = normal.Length();
    normal = length > 0 && std::isfinite(length) ? normal / length : faceNormal;
    return Vector(normal.x, normal.y, normal.z);
}

bool AddNormalTag(const aiMesh& mesh, const GeometryBake& bake, const aiVector3D* positions, const Corners& corners,
                  PolygonObject* object)
{
    NormalTag* tag = NormalTag::Alloc(static_cast<LONG>(corners.vertices.size()));
    if (tag == nullptr)
        return false;
    for (std::size_t i = 0; i < corners.vertices.size(); ++i) {
        const auto& v = corners.vertices[i];
        const aiVector3D face = FaceNormal(positions, v);
        tag->Set(static_cast<LONG>(i),
                 NormalStruct{CornerNormal(mesh, bake, v[0], face), CornerNormal(mesh, bake, v[1], face),
                              CornerNormal(mesh, bake, v[2], face), CornerNormal(mesh, bake, v[3], face)});
    }
    object->InsertTag(tag);
    return object->GetTag(Tnormal) == tag;
}

}  // namespace

ConvertedMesh ConvertMesh(const aiMesh& mesh, const GeometryBake& bake, std::string* error,
                          const VertexSetsLeftOut& leftOut)
{
    ConvertedMesh result;
    std::vector<Vector> points;
    Corners corners;
    Positions positions;
    const bool built = WithoutThrowing([&] {
        positions = BakedPositions(mesh, bake);
        points = WeldPoints(mesh, positions.at, &result.pointOfVertex);
        CollectPolygons(mesh, result.pointOfVertex, bake.Mirrors(), &corners, &result.skippedPrimitives);
    });
    if (!built) {
        *error = "out of memory";
        return ConvertedMesh{};
    }
    PolygonObject* object = PolygonObject::Alloc(static_cast<LONG>(points.size()), 0);
    result.object.reset(object);
    const bool filled = object != nullptr && WithoutThrowing([&] {
        std::copy(points.begin(), points.end(), object->GetPointW());
        object->SetPolygons(std::move(corners.polygons));
    });
    if (!filled || !AddUvwTags(mesh, leftOut, corners, object) ||
        (mesh.HasVertexColors(0) && !leftOut.colours && !AddVertexColorTag(mesh, corners, object)) ||
        (mesh.HasNormals() && !AddNormalTag(mesh, bake, positions.at, corners, object)) ||
        !AddMorphTargets(mesh, bake, result.pointOfVertex, corners.vertices, object)) {
        *error = "out of memory";
        return ConvertedMesh{};
    }
    object->SetName(String::FromUtf8(mesh.mName.C_Str()));
    return result;
}

}  // namespace host
