// The sources of the vertex attributes: the normals by the object's
// smoothing, the colours from its first vertex colour tag, the texture
// coordinates from its first UVW tag or, with "Export every UV set", from
// each of its UVW tags in tag order, the poses' offsets and normals from
// its pose morph tags.
#include "attribute_sources.h"

#include <cstdint>

#include "corner_stages.h"
#include "point_stages.h"
#include "pose_streams.h"
#include "smoothing.h"
#include "vertex_colours.h"

namespace {

// Hard edges shape normals only.
bool KeepsHardEdges(const ExportParameters& options)
{
    return options.exportNormals != 0 && options.keepHardEdges != 0;
}

bool NeverDiffer(const ExportParameters&)
{
    return false;
}

SourceOutcome Outcome(bool made)
{
    return made ? SourceOutcome::made : SourceOutcome::failed;
}

SourceOutcome CornerNormalSource(PolygonObject* copy, PreparedMesh& mesh, const ExportParameters& options)
{
    return Outcome(CornerShadingNormals(copy, mesh, KeepsHardEdges(options)));
}

SourceOutcome PointNormalSource(PolygonObject* copy, PreparedMesh& mesh, const ExportParameters&)
{
    return Outcome(PointNormals(copy, mesh));
}

bool AlwaysDiffer(const ExportParameters&)
{
    return true;
}

// Colours are per corner in the host: a point's corners may differ, so
// there is no source per point.
SourceOutcome CornerColourSource(PolygonObject* copy, PreparedMesh& mesh, const ExportParameters&)
{
    Vector* rgb = nullptr;
    Real* alpha = nullptr;
    if (!CornerColours(copy, &rgb, &alpha))
        return copy->GetTag(Tvertexcolor) != nullptr ? SourceOutcome::failed : SourceOutcome::none;
    const LONG corners = kCornersPerTriangle * copy->GetPolygonCount();
    return Outcome(mesh.streams.Put(VertexAttribute::colour, 0, StreamRate::perCorner, rgb, corners, corners, alpha));
}

// The sets the options ask for that the object has: the first (said in a
// message when it is missing), and with every set asked for, each further
// UVW tag.
LONG TexcoordSets(PolygonObject* copy, const ExportParameters& options)
{
    if (options.exportAllUvSets == 0)
        return 1;
    LONG sets = 1;
    while (sets < kMaxTexcoordSets && copy->GetTag(Tuvw, sets) != nullptr)
        ++sets;
    return sets;
}

// Without a UVW tag there are no coordinates to lose; with one, a missing
// array means they could not be gathered.
SourceOutcome TexcoordOutcome(PolygonObject* copy, PreparedMesh& mesh, LONG set, StreamRate rate, Vector* values,
                              std::int64_t count)
{
    if (values == nullptr)
        return copy->GetTag(Tuvw, set) != nullptr ? SourceOutcome::failed : SourceOutcome::none;
    const auto made = static_cast<LONG>(count);
    return Outcome(mesh.streams.Put(VertexAttribute::texcoord, set, rate, values, made, made));
}

// Set by set; the first that fails or is missing ends it.
SourceOutcome EverySet(PolygonObject* copy, const ExportParameters& options, PreparedMesh& mesh,
                       SourceOutcome (*oneSet)(PolygonObject* copy, LONG set, PreparedMesh& mesh))
{
    const LONG sets = TexcoordSets(copy, options);
    for (LONG set = 0; set < sets; ++set)
        if (const SourceOutcome outcome = oneSet(copy, set, mesh); outcome != SourceOutcome::made)
            return outcome;
    return SourceOutcome::made;
}

SourceOutcome CornerTexcoordSource(PolygonObject* copy, PreparedMesh& mesh, const ExportParameters& options)
{
    return EverySet(copy, options, mesh, [](PolygonObject* object, LONG set, PreparedMesh& prepared) {
        return TexcoordOutcome(object, prepared, set, StreamRate::perCorner, CornerTexcoords(object, set),
                               std::int64_t{kCornersPerTriangle} * object->GetPolygonCount());
    });
}

SourceOutcome PointTexcoordSource(PolygonObject* copy, PreparedMesh& mesh, const ExportParameters& options)
{
    return EverySet(copy, options, mesh, [](PolygonObject* object, LONG set, PreparedMesh& prepared) {
        return TexcoordOutcome(object, prepared, set, StreamRate::perPoint, PointTexcoords(object, set),
                               object->GetPointCount());
    });
}

// The point offsets follow each point to the points the split copies from
// it, so they are made before it, with room for them.
SourceOutcome PoseOffsetSource(PolygonObject* copy, PreparedMesh& mesh, const ExportParameters& options)
{
    return Outcome(PoseOffsetStreams(copy, mesh, options.exportUV != 0 && options.shareVertices == 0));
}

// Normals in the poses only where the file has normals.
SourceOutcome PoseNormalSource(PolygonObject* copy, PreparedMesh& mesh, const ExportParameters& options)
{
    return options.exportNormals != 0 ? Outcome(PoseNormalStreams(copy, mesh)) : SourceOutcome::none;
}

}  // namespace

const AttributeSource kAttributeSources[kVertexAttributeCount] = {
    {VertexAttribute::normal, &ExportParameters::exportNormals, CornerNormalSource, PointNormalSource,
     KeepsHardEdges, true},
    {VertexAttribute::colour, &ExportParameters::exportColours, CornerColourSource, nullptr, AlwaysDiffer, false},
    {VertexAttribute::texcoord, &ExportParameters::exportUV, CornerTexcoordSource, PointTexcoordSource,
     NeverDiffer, false},
    {VertexAttribute::poseOffset, &ExportParameters::exportPoses, nullptr, PoseOffsetSource, NeverDiffer, true},
    {VertexAttribute::poseNormal, &ExportParameters::exportPoses, PoseNormalSource, nullptr, NeverDiffer, false},
};
