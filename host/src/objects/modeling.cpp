// Modelling commands: triangulation in place, with the records of every
// UVW, vertex colour and normal tag and every pose morph target's normal
// offsets following the polygons they belong to.
#include "c4d_modeling.h"

#include <algorithm>
#include <vector>

#include "c4d_object.h"
#include "c4d_posemorph.h"
#include "c4d_tag.h"
#include "fault_injection.h"
#include "memory/no_throw.h"

namespace {

bool IsTriangle(const CPolygon& polygon)
{
    return polygon.c == polygon.d;
}

// The quad a, b, c, d becomes (a, b, c) and (a, c, d) in its place.
std::vector<CPolygon> TriangulatedPolygons(const PolygonObject& object)
{
    std::vector<CPolygon> triangles;
    triangles.reserve(static_cast<std::size_t>(object.GetPolygonCount()) * 2);
    const CPolygon* polygons = object.GetPolygonR();
    for (LONG i = 0; i < object.GetPolygonCount(); ++i) {
        const CPolygon& p = polygons[i];
        triangles.emplace_back(p.a, p.b, p.c);
        if (!IsTriangle(p))
            triangles.emplace_back(p.a, p.c, p.d);
    }
    return triangles;
}

// One record per triangle, with the corners' values (texture coordinates,
// colours or normals); d repeats c. Works for every such tag's records,
// which hold the four corners a, b, c, d.
template <typename Tag, typename Record>
std::vector<Record> TriangulatedRecords(const Tag& tag, const PolygonObject& object)
{
    std::vector<Record> records;
    records.reserve(static_cast<std::size_t>(object.GetPolygonCount()) * 2);
    const CPolygon* polygons = object.GetPolygonR();
    for (LONG i = 0; i < object.GetPolygonCount(); ++i) {
        Record corners = tag.Get(i);  // a tag with fewer records gives zeros
        records.push_back({corners.a, corners.b, corners.c, corners.c});
        if (!IsTriangle(polygons[i]))
            records.push_back({corners.a, corners.c, corners.d, corners.d});
    }
    return records;
}

// The per-polygon tags of one type on the object and their records after
// the triangulation, computed before anything changes.
template <typename Tag, typename Record>
struct RecordTags {
    std::vector<Tag*> tags;
    std::vector<LONG> oldCounts;
    std::vector<std::vector<Record>> records;

    void Gather(PolygonObject& object, LONG type)
    {
        for (BaseTag* tag = object.GetFirstTag(); tag != nullptr; tag = tag->GetNext()) {
            if (tag->GetType() != type)
                continue;
            tags.push_back(static_cast<Tag*>(tag));
            oldCounts.push_back(tags.back()->GetDataCount());
            records.push_back(TriangulatedRecords<Tag, Record>(*tags.back(), object));
        }
    }
    bool Resize()
    {
        for (std::size_t t = 0; t < tags.size(); ++t)
            if (!tags[t]->Resize(static_cast<LONG>(records[t].size())))
                return false;
        return true;
    }
    // Back to the old sizes, which needs no memory.
    void Undo()
    {
        for (std::size_t t = 0; t < tags.size(); ++t)
            tags[t]->Resize(oldCounts[t]);
    }
    void Store()
    {
        for (std::size_t t = 0; t < tags.size(); ++t)
            for (std::size_t i = 0; i < records[t].size(); ++i)
                tags[t]->Set(static_cast<LONG>(i), records[t][i]);
    }
};

// A pose morph target's normal offsets read as a tag's records.
struct MorphNormalRecords {
    const CAMorph& morph;
    NormalStruct Get(LONG i) const { return i < morph.GetNormalCount() ? morph.GetNormalOffsetR()[i] : NormalStruct(); }
};

// The normal offsets of every pose morph target that has them, and their
// records after the triangulation.
struct MorphNormals {
    std::vector<CAMorph*> morphs;
    std::vector<LONG> oldCounts;
    std::vector<std::vector<NormalStruct>> records;

    void Gather(PolygonObject& object)
    {
        for (BaseTag* tag = object.GetFirstTag(); tag != nullptr; tag = tag->GetNext()) {
            if (tag->GetType() != Tposemorph)
                continue;
            const auto* poses = static_cast<CAPoseMorphTag*>(tag);
            for (LONG m = 0; m < poses->GetMorphCount(); ++m) {
                CAMorph* morph = poses->GetMorph(m);
                if (morph->GetNormalCount() == 0)
                    continue;
                morphs.push_back(morph);
                oldCounts.push_back(morph->GetNormalCount());
                records.push_back(TriangulatedRecords<MorphNormalRecords, NormalStruct>({*morph}, object));
            }
        }
    }
    bool Resize()
    {
        for (std::size_t m = 0; m < morphs.size(); ++m)
            if (!morphs[m]->SetNormalCount(static_cast<LONG>(records[m].size())))
                return false;
        return true;
    }
    void Undo()
    {
        for (std::size_t m = 0; m < morphs.size(); ++m)
            morphs[m]->SetNormalCount(oldCounts[m]);
    }
    void Store()
    {
        for (std::size_t m = 0; m < morphs.size(); ++m)
            std::copy(records[m].begin(), records[m].end(), morphs[m]->GetNormalOffsetW());
    }
};

// Gives the tags of every set their new sizes, or leaves them all as they
// were when one could not grow.
template <typename... Sets>
bool ResizeAll(Sets&... sets)
{
    if ((sets.Resize() && ...))
        return true;
    (sets.Undo(), ...);
    return false;
}

bool Triangulate(PolygonObject& object)
{
    // The new polygon array is the triangulation's allocation that an
    // injected allocation fault stands for.
    if (host::ShouldFail(host::Fault::allocation))
        return false;
    std::vector<CPolygon> triangles;
    RecordTags<UVWTag, UVWStruct> uvw;
    RecordTags<VertexColorTag, VertexColorStruct> colors;
    RecordTags<NormalTag, NormalStruct> normals;
    MorphNormals morphNormals;
    // Everything is computed first, so running out of memory changes nothing.
    bool computed = host::WithoutThrowing([&] {
        triangles = TriangulatedPolygons(object);
        uvw.Gather(object, Tuvw);
        colors.Gather(object, Tvertexcolor);
        normals.Gather(object, Tnormal);
        morphNormals.Gather(object);
    });
    if (!computed || !ResizeAll(uvw, colors, normals, morphNormals))
        return false;
    uvw.Store();
    colors.Store();
    normals.Store();
    morphNormals.Store();
    object.SetPolygons(std::move(triangles));
    return true;
}

}  // namespace

Bool SendModelingCommand(LONG command, ModelingCommandData& data)
{
    if (command != MCOMMAND_TRIANGULATE || data.op == nullptr || data.op->GetType() != Opolygon)
        return 0;
    return Triangulate(*static_cast<PolygonObject*>(data.op)) ? 1 : 0;
}
