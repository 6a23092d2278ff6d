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

// Turns the records of the polygons, one each (`read(i)`, zeros past
// `oldCount`), into one per triangle of the `triangles` with the corners' values (texture
// coordinates, colours or normals), d repeating c, in place: the records
// already have room for every triangle. Polygon i's first triangle is
// numbered i or later, so going from the last polygon back, no record is
// overwritten before it is read. Works for every such tag's records, which
// hold the four corners a, b, c, d.
template <typename Record, typename Read, typename Write>
void SpreadRecords(const PolygonObject& object, LONG triangles, LONG oldCount, Read&& read, Write&& write)
{
    const CPolygon* polygons = object.GetPolygonR();
    LONG next = triangles;
    for (LONG i = object.GetPolygonCount() - 1; i >= 0; --i) {
        const Record corners = i < oldCount ? read(i) : Record();
        if (!IsTriangle(polygons[i]))
            write(--next, Record{corners.a, corners.c, corners.d, corners.d});
        write(--next, Record{corners.a, corners.b, corners.c, corners.c});
    }
}

// The per-polygon tags of one type on the object, resized for the
// triangles before anything else changes.
template <typename Tag, typename Record>
struct RecordTags {
    std::vector<Tag*> tags;
    std::vector<LONG> oldCounts;

    void Gather(PolygonObject& object, LONG type)
    {
        for (BaseTag* tag = object.GetFirstTag(); tag != nullptr; tag = tag->GetNext()) {
            if (tag->GetType() != type)
                continue;
            tags.push_back(static_cast<Tag*>(tag));
            oldCounts.push_back(tags.back()->GetDataCount());
        }
    }
    bool Resize(LONG triangles)
    {
        for (Tag* tag : tags)
            if (!tag->Resize(triangles))
                return false;
        return true;
    }
    // Back to the old sizes, which needs no memory.
    void Undo()
    {
        for (std::size_t t = 0; t < tags.size(); ++t)
            tags[t]->Resize(oldCounts[t]);
    }
    void Store(const PolygonObject& object, LONG triangles)
    {
        for (std::size_t t = 0; t < tags.size(); ++t) {
            Tag* tag = tags[t];
            SpreadRecords<Record>(
                object, triangles, oldCounts[t], [&](LONG i) { return tag->Get(i); },
                [&](LONG i, const Record& record) { tag->Set(i, record); });
        }
    }
};

// The normal offsets of every pose morph target that has them, resized
// for the triangles before anything else changes.
struct MorphNormals {
    std::vector<CAMorph*> morphs;
    std::vector<LONG> oldCounts;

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
            }
        }
    }
    bool Resize(LONG triangles)
    {
        for (CAMorph* morph : morphs)
            if (!morph->SetNormalCount(triangles))
                return false;
        return true;
    }
    void Undo()
    {
        for (std::size_t m = 0; m < morphs.size(); ++m)
            morphs[m]->SetNormalCount(oldCounts[m]);
    }
    void Store(const PolygonObject& object, LONG triangles)
    {
        for (std::size_t m = 0; m < morphs.size(); ++m) {
            NormalStruct* offsets = morphs[m]->GetNormalOffsetW();
            SpreadRecords<NormalStruct>(
                object, triangles, oldCounts[m], [&](LONG i) { return offsets[i]; },
                [&](LONG i, const NormalStruct& record) { offsets[i] = record; });
        }
    }
};

// Gives the tags of every set their new sizes, or leaves them all as they
// were when one could not grow.
template <typename... Sets>
bool ResizeAll(LONG triangles, Sets&... sets)
{
    if ((sets.Resize(triangles) && ...))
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
    // Everything that needs memory comes first, so running out of it
    // changes nothing.
    bool computed = host::WithoutThrowing([&] {
        triangles = TriangulatedPolygons(object);
        uvw.Gather(object, Tuvw);
        colors.Gather(object, Tvertexcolor);
        normals.Gather(object, Tnormal);
        morphNormals.Gather(object);
    });
    const auto count = static_cast<LONG>(triangles.size());
    if (!computed || !ResizeAll(count, uvw, colors, normals, morphNormals))
        return false;
    uvw.Store(object, count);
    colors.Store(object, count);
    normals.Store(object, count);
    morphNormals.Store(object, count);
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
