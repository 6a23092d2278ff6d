// Modelling commands: triangulation in place, with the UVW records following
// the polygons they belong to.
#include "c4d_modeling.h"

#include <vector>

#include "c4d_object.h"
#include "c4d_tag.h"
#include "fault_injection.h"
#include "no_throw.h"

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

// One record per triangle, with the corners' coordinates; d repeats c.
std::vector<UVWStruct> TriangulatedRecords(const UVWTag& tag, const PolygonObject& object)
{
    std::vector<UVWStruct> records;
    records.reserve(static_cast<std::size_t>(object.GetPolygonCount()) * 2);
    const CPolygon* polygons = object.GetPolygonR();
    for (LONG i = 0; i < object.GetPolygonCount(); ++i) {
        UVWStruct uvw = tag.Get(i);  // a tag with fewer records gives zeros
        records.push_back({uvw.a, uvw.b, uvw.c, uvw.c});
        if (!IsTriangle(polygons[i]))
            records.push_back({uvw.a, uvw.c, uvw.d, uvw.d});
    }
    return records;
}

bool Triangulate(PolygonObject& object)
{
    // The new polygon array is the triangulation's allocation that an
    // injected allocation fault stands for.
    if (host::ShouldFail(host::Fault::allocation))
        return false;
    std::vector<CPolygon> triangles;
    std::vector<std::vector<UVWStruct>> records;
    std::vector<UVWTag*> uvwTags;
    // Everything is computed first, so running out of memory changes nothing.
    bool computed = host::WithoutThrowing([&] {
        triangles = TriangulatedPolygons(object);
        for (BaseTag* tag = object.GetFirstTag(); tag != nullptr; tag = tag->GetNext()) {
            if (tag->GetType() != Tuvw)
                continue;
            auto* uvw = static_cast<UVWTag*>(tag);
            uvwTags.push_back(uvw);
            records.push_back(TriangulatedRecords(*uvw, object));
        }
    });
    if (!computed)
        return false;
    for (std::size_t t = 0; t < uvwTags.size(); ++t)
        if (!uvwTags[t]->Resize(static_cast<LONG>(records[t].size())))
            return false;
    for (std::size_t t = 0; t < uvwTags.size(); ++t)
        for (std::size_t i = 0; i < records[t].size(); ++i)
            uvwTags[t]->Set(static_cast<LONG>(i), records[t][i]);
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
