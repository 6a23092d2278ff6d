// Making the poses' streams from the working copy's pose morph tags.
#include "pose_streams.h"

#include <algorithm>
#include <limits>

#include "point_stages.h"
#include "pose_targets.h"
#include "smoothing.h"
#include "triangle_corners.h"
#include "command/messages.h"
#include "vector3d.h"

namespace {

// Turns the copy's pose morph targets into vertex streams, numbering each stream by its target's
// place in the ListPoseTargets list. Point offsets are copied per point; normals are worked out
// per corner from the normal stream plus the target's offset, so the normal stream must be made
// first. Failures return through NoMemory, and streams put before one are not taken back here.
bool NoMemory(PolygonObject* copy)
{
    MessageDialog(ObjectOutOfMemoryText(copy->GetName()));
    return false;
}

bool IsZero(const Vector& v)
{
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// The shading normal of corner `corner` (3i + c) whose point is `point`.
Vector ShadingNormal(const AttributeStream& normals, LONG corner, LONG point)
{
    // Triangle 2's corner b reads index 7 in a stream per corner, but its point's index in one per
    // point; an index out of range gives the zero vector.
    const LONG index = normals.rate == StreamRate::perCorner ? corner : point;
    return index >= 0 && index < normals.count ? normals.values[index] : Vector();
}

// The normal offset of corner 0, 1 or 2 of a record.
const Vector& CornerOffset(const NormalStruct& record, LONG corner)
{
    return corner == 0 ? record.a : corner == 1 ? record.b : record.c;
}

}  // namespace

bool PoseOffsetStreams(PolygonObject* copy, PreparedMesh& mesh, bool roomForSplit)
{
    PoseTargetRefs targets;
    if (!ListPoseTargets(copy, &targets))
        return NoMemory(copy);
    const LONG pointCount = copy->GetPointCount();
    // With 8 points and 12 triangles the split needs room for 8 + 36 = 44. The stream's count
    // stays 8, since GiveEachCornerAPoint carries only streams whose count matches the points and
    // whose room reaches that bound.
    const LONG room = roomForSplit ? PointRoomAfterSplit(copy) : std::max<LONG>(pointCount, 1);
    if (room < 0)
        return NoMemory(copy);
    for (LONG t = 0; t < targets.Count(); ++t) {
        const CAMorph* morph = targets[t].Morph();
        Vector* offsets = new (std::nothrow) Vector[room];
        if (offsets == nullptr)
            return NoMemory(copy);
        // The smaller count keeps the copy inside both arrays when the tag and the object
        // disagree.
        std::copy(morph->GetPointOffsetR(), morph->GetPointOffsetR() + std::min(morph->GetPointCount(), pointCount),
                  offsets);
        if (!mesh.streams.Put(VertexAttribute::poseOffset, t, StreamRate::perPoint, offsets, pointCount, room))
            return NoMemory(copy);
    }
    mesh.poseTargetCount = targets.Count();
    return true;
}

bool PoseNormalStreams(PolygonObject* copy, PreparedMesh& mesh)
{
    const AttributeStream* normals = mesh.streams.Find(VertexAttribute::normal);
    PoseTargetRefs targets;
    // Without a normal stream there is nothing to offset, which counts as success.
    if (normals == nullptr || !ListPoseTargets(copy, &targets))
        return normals == nullptr || NoMemory(copy);
    const LONG triangleCount = copy->GetPolygonCount();
    // Keeps 3 * triangleCount below from overflowing LONG.
    if (triangleCount > std::numeric_limits<LONG>::max() / kCornersPerTriangle)
        return NoMemory(copy);
    const LONG pointCount = copy->GetPointCount();
    const CPolygon* triangles = copy->GetPolygonR();
    for (LONG t = 0; t < targets.Count(); ++t) {
        const CAMorph* morph = targets[t].Morph();
        // A skipped target keeps its number: if only targets 0 and 2 have normals, the sets are 0
        // and 2.
        if (morph->GetNormalCount() == 0)
            continue;
        const LONG records = std::min(morph->GetNormalCount(), triangleCount);
        Vector* values = new (std::nothrow) Vector[std::max<LONG>(kCornersPerTriangle * triangleCount, 1)];
        if (values == nullptr)
            return NoMemory(copy);
        for (LONG i = 0; i < records; ++i)
            for (LONG c = 0; c < kCornersPerTriangle; ++c) {
                const Vector& offset = CornerOffset(morph->GetNormalOffsetR()[i], c);
                if (IsZero(offset))
                    continue;
                const LONG corner = kCornersPerTriangle * i + c;
                const LONG point = CornerPoint(triangles[i], c);
                const Vector shading = ShadingNormal(*normals, corner, IsPointIndex(point, pointCount) ? point : -1);
                // Shading (0, 1, 0) plus offset (1, 0, 0) gives about (0.707, 0.707, 0).
                values[corner] = common::UnitVector<Vector>(common::ToDouble(shading + offset));
            }
        const LONG corners = kCornersPerTriangle * triangleCount;
        if (!mesh.streams.Put(VertexAttribute::poseNormal, t, StreamRate::perCorner, values, corners, corners))
            return NoMemory(copy);
    }
    return true;
}
