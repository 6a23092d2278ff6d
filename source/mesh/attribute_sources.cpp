// The sources of the vertex attributes: the normals by the object's
// smoothing, the texture coordinates from its UVW tag, the poses' offsets
// and normals from its pose morph tags.
#include "attribute_sources.h"

#include <cstdint>

#include "corner_stages.h"
#include "point_stages.h"
#include "pose_streams.h"
#include "smoothing.h"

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

// Without a UVW tag there are no coordinates to lose; with one, a missing
// array means they could not be gathered.
SourceOutcome TexcoordOutcome(PolygonObject* copy, PreparedMesh& mesh, StreamRate rate, Vector* values,
                              std::int64_t count)
{
    if (values == nullptr)
        return copy->GetTag(Tuvw, 0) != nullptr ? SourceOutcome::failed : SourceOutcome::none;
    const auto made = static_cast<LONG>(count);
    return Outcome(mesh.streams.Put(VertexAttribute::texcoord, 0, rate, values, made, made));
}

SourceOutcome CornerTexcoordSource(PolygonObject* copy, PreparedMesh& mesh, const ExportParameters&)
{
    return TexcoordOutcome(copy, mesh, StreamRate::perCorner, CornerTexcoords(copy),
                           std::int64_t{kCornersPerTriangle} * copy->GetPolygonCount());
}

SourceOutcome PointTexcoordSource(PolygonObject* copy, PreparedMesh& mesh, const ExportParameters&)
{
    return TexcoordOutcome(copy, mesh, StreamRate::perPoint, PointTexcoords(copy), copy->GetPointCount());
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
    {VertexAttribute::texcoord, &ExportParameters::exportUV, CornerTexcoordSource, PointTexcoordSource,
     NeverDiffer, false},
    {VertexAttribute::poseOffset, &ExportParameters::exportPoses, nullptr, PoseOffsetSource, NeverDiffer, true},
    {VertexAttribute::poseNormal, &ExportParameters::exportPoses, PoseNormalSource, nullptr, NeverDiffer, false},
};
