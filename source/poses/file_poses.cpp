// Gathering a mesh file's poses from its prepared submeshes: for each
// target, the vertices whose offset or normal in it is not (0, 0, 0).
#include "file_poses.h"

#include <algorithm>
#include <cmath>

#include "mesh/submesh_vertices.h"
#include "mesh/vertex_table.h"

namespace {

// The normal of an offset in a mesh without normals: OGRE 1.12 drops an
// offset shorter than 1/1000 that comes without a normal, and the vertices
// have none for it to use.
const Vector kUnusedNormal(0, 0, 1);

bool IsZero(const Vector& v)
{
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// The value of a vertex in a stream: its point's, or its first corner's;
// (0, 0, 0) without the stream or a value there.
Vector ValueOf(const AttributeStream* stream, const PreparedMesh& part, LONG vertex, LONG point)
{
    if (stream == nullptr)
        return Vector();
    LONG index = point;
    if (stream->rate == StreamRate::perCorner)
        index = part.vertexTable != nullptr ? part.vertexTable->vertexCorners[vertex] : -1;
    return index >= 0 && index < stream->count ? stream->values[index] : Vector();
}

double Length(const Vector& v)
{
    const common::Vec3d d = common::ToDouble(v);
    return std::sqrt(common::Dot(d, d));
}

}  // namespace

bool FilePoses::Gather(const PreparedMesh& part, LONG source, LONG submesh, LONG firstVertex)
{
    const Vector* points = part.copy->GetPointR();
    for (LONG p = 0; p < part.copy->GetPointCount(); ++p) {
        const common::Vec3d v = common::ToDouble(points[p]);
        low_ = any_ ? common::Vec3d{std::min(low_.x, v.x), std::min(low_.y, v.y), std::min(low_.z, v.z)} : v;
        high_ = any_ ? common::Vec3d{std::max(high_.x, v.x), std::max(high_.y, v.y), std::max(high_.z, v.z)} : v;
        any_ = true;
    }
    for (LONG t = 0; t < part.poseTargetCount; ++t) {
        FilePose pose{submesh, source, t, vertices_.Count(), 0, 0};
        if (!GatherPose(part, t, &pose))
            return false;
        // Its vertices are numbered in the submesh, after those of the
        // members before.
        for (LONG v = pose.firstVertex; v < vertices_.Count(); ++v)
            vertices_[v].vertex += firstVertex;
        if (!poses_.Append(pose))
            return false;
    }
    return true;
}

bool FilePoses::GatherPose(const PreparedMesh& part, LONG target, FilePose* pose)
{
    const AttributeStream* offsets = part.streams.Find(VertexAttribute::poseOffset, target);
    const AttributeStream* normals = part.streams.Find(VertexAttribute::poseNormal, target);
    const AttributeStream* own = part.streams.Find(VertexAttribute::normal);
    const SubmeshVertices vertices(part);
    for (LONG v = 0; v < vertices.Count(); ++v) {
        const LONG point = vertices.Point(v);
        PoseVertex moved{v, ValueOf(offsets, part, v, point), ValueOf(normals, part, v, point)};
        if (IsZero(moved.offset) && IsZero(moved.normal))
            continue;
        // Where the pose leaves the normal, the vertex's own; without normals,
        // one OGRE does not use.
        if (IsZero(moved.normal))
            moved.normal = own != nullptr ? ValueOf(own, part, v, point) : kUnusedNormal;
        if (IsZero(moved.normal))
            moved.normal = kUnusedNormal;
        if (!vertices_.Append(moved))
            return false;
        ++pose->vertexCount;
        pose->reach = std::max(pose->reach, Length(moved.offset));
    }
    return true;
}

double FilePoses::Diagonal() const
{
    if (!any_)
        return 0;
    const common::Vec3d d{high_.x - low_.x, high_.y - low_.y, high_.z - low_.z};
    return std::sqrt(common::Dot(d, d));
}
