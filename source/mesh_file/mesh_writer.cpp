// The .mesh.xml writer: the file's plan (its bone tree, the submeshes the
// collector finds, their grouping by material), then one submesh per group,
// written from its members' PreparedMesh records one after the other (their
// faces, vertex buffers and bone assignments), and the link to the skeleton.
#include "mesh_writer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "mesh_file_plan.h"
#include "weight_audit.h"
#include "command/messages.h"
#include "command/target_names.h"
#include "files/given_up_file.h"
#include "mesh/mesh_preparation.h"
#include "mesh/submesh_vertices.h"
#include "text/text_output.h"
#include "text/xml_escape.h"
#include "text/xml_output_file.h"

namespace {

// The text of the position and normal lines of every point that the
// vertex split copied, kept while the vertex buffer is written so that the
// copies, which hold the same position and normal, reuse it instead of
// formatting the same numbers again. Without memory it keeps nothing and
// every point is formatted.
class CopiedPointTexts {
public:
    // `reusable`: the copies' normals are those of their sources.
    CopiedPointTexts(const PreparedMesh& mesh, bool reusable)
        : sources_(mesh.splitSources), first_(mesh.splitFirst), count_(mesh.splitCount)
    {
        if (sources_ == nullptr || !reusable || first_ <= 0 || count_ <= 0)
            return;
        sizes_ = GeAllocType<LONG>(static_cast<std::size_t>(first_));
        starts_ = GeAllocType<std::size_t>(static_cast<std::size_t>(first_));
        std::size_t wanted = 0;
        for (LONG k = 0; sizes_ != nullptr && k < count_; ++k) {
            const LONG source = sources_[k];
            if (source >= 0 && source < first_ && sizes_[source] == 0) {
                sizes_[source] = kWanted;
                ++wanted;
            }
        }
        capacity_ = wanted * kTypicalTextBytes;
        arena_ = GeAllocType<char>(capacity_);
        enabled_ = sizes_ != nullptr && starts_ != nullptr && arena_ != nullptr;
    }
    ~CopiedPointTexts()
    {
        GeFree(sizes_);
        GeFree(starts_);
        GeFree(arena_);
    }
    CopiedPointTexts(const CopiedPointTexts&) = delete;
    CopiedPointTexts& operator=(const CopiedPointTexts&) = delete;

    bool Wanted(LONG point) const { return enabled_ && point < first_ && sizes_[point] == kWanted; }

    void Keep(LONG point, const char* text, LONG size)
    {
        if (used_ + static_cast<std::size_t>(size) > capacity_ && !Grow(static_cast<std::size_t>(size)))
            return;
        std::memcpy(arena_ + used_, text, static_cast<std::size_t>(size));
        starts_[point] = used_;
        sizes_[point] = size;
        used_ += static_cast<std::size_t>(size);
    }

    // The kept text of the point that `point` copies, if any.
    bool Find(LONG point, const char** text, LONG* size) const
    {
        if (!enabled_ || point < first_ || point - first_ >= count_)
            return false;
        const LONG source = sources_[point - first_];
        if (source < 0 || source >= first_ || sizes_[source] <= 0)
            return false;
        *text = arena_ + starts_[source];
        *size = sizes_[source];
        return true;
    }

private:
    static constexpr LONG kWanted = -1;
    static constexpr std::size_t kTypicalTextBytes = 128;

    bool Grow(std::size_t size)
    {
        std::size_t capacity = std::max(capacity_ * 2, used_ + size);
        char* larger = GeAllocType<char>(capacity);
        if (larger == nullptr) {
            enabled_ = false;
            return false;
        }
        std::memcpy(larger, arena_, used_);
        GeFree(arena_);
        arena_ = larger;
        capacity_ = capacity;
        return true;
    }

    const LONG* sources_;
    LONG first_;
    LONG count_;
    LONG* sizes_ = nullptr;            // per source point: kWanted, then the text's size
    std::size_t* starts_ = nullptr;    // per source point: where its text lies in the arena
    char* arena_ = nullptr;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
    bool enabled_ = false;
};

// Room for a vertex's position and normal lines.
constexpr LONG kVertexLinesRoom = 1024;

// The prepared members of one group, which become one submesh, in a block
// of the host's memory.
class SubmeshParts {
public:
    SubmeshParts() = default;
    ~SubmeshParts()
    {
        for (LONG k = 0; k < count_; ++k)
            parts_[k].~PreparedMesh();
        GeFree(parts_);
    }
    SubmeshParts(const SubmeshParts&) = delete;
    SubmeshParts& operator=(const SubmeshParts&) = delete;

    // Room for `count` members; false without memory for it.
    bool Reserve(LONG count)
    {
        parts_ = GeAllocType<PreparedMesh>(static_cast<std::size_t>(count > 0 ? count : 1));
        return parts_ != nullptr;
    }
    // Keeps a member that has a submesh to write.
    void Keep(PreparedMesh&& part) { new (&parts_[count_++]) PreparedMesh(std::move(part)); }

    LONG Count() const { return count_; }
    const PreparedMesh& operator[](LONG index) const { return parts_[index]; }
    // Summed over the members: what the submesh's lines count.
    LONG PolygonCount() const;
    LONG VertexCount() const;
    bool Any(bool (*test)(const PreparedMesh&)) const;

private:
    PreparedMesh* parts_ = nullptr;
    LONG count_ = 0;
};

LONG SubmeshParts::PolygonCount() const
{
    LONG total = 0;
    for (LONG k = 0; k < count_; ++k)
        total += parts_[k].copy->GetPolygonCount();
    return total;
}

LONG SubmeshParts::VertexCount() const
{
    LONG total = 0;
    for (LONG k = 0; k < count_; ++k)
        total += SubmeshVertices(parts_[k]).Count();
    return total;
}

bool SubmeshParts::Any(bool (*test)(const PreparedMesh&)) const
{
    for (LONG k = 0; k < count_; ++k)
        if (test(parts_[k]))
            return true;
    return false;
}

bool HasNormals(const PreparedMesh& part)
{
    return part.normals != nullptr || part.cornerNormals != nullptr;
}

bool HasTexcoords(const PreparedMesh& part)
{
    return part.uv != nullptr || part.cornerUV != nullptr;
}

bool HasBoneAssignments(const PreparedMesh& part)
{
    return part.hasBoneAssignments;
}

// Writes one mesh file for one call of WriteMeshFile. A bone without a
// restriction tag switches the skeleton off for the submeshes after it, as
// for the rest of the run.
class MeshFileWriter {
public:
    MeshFileWriter(const ExportParameters& options, BaseDocument* doc, const Filename& name, XmlOutputFile& out)
        : options_(options), doc_(doc), name_(name), out_(out), text_(MeshText()),
          withSkeleton_(options.exportSkeleton != 0)
    {
    }

    void WriteSubmeshes(const SubmeshSources& sources, const SubmeshGroups& groups, const Skeleton* bones);
    void WriteSkeletonLink(const Skeleton* bones);
    // The weight audits of the submeshes, once the file links its skeleton.
    void ReportAudits(const Skeleton* bones) const { audits_.Report(LinksSkeleton(bones)); }
    void NoMemory();
    // Whether a bone switched skeleton export off.
    bool SwitchedSkeletonOff() const { return withSkeleton_ != (options_.exportSkeleton != 0); }

private:
    void WriteGroup(const SubmeshSources& sources, const SubmeshGroups& groups, LONG group, const Skeleton* bones);
    void WriteSubmeshOpening(const String& material, LONG vertexCount);
    void WriteFaces(const SubmeshParts& parts);
    void WriteGeometry(const SubmeshParts& parts, bool skinned);
    void WriteVertices(const PreparedMesh& part, bool withNormals, bool withTexcoords);
    void WriteTexcoords(const PreparedMesh& part);
    bool LinksSkeleton(const Skeleton* bones) const;
    void WriteBoneAssignments(const SubmeshParts& parts);

    const ExportParameters& options_;
    BaseDocument* doc_;
    const Filename& name_;
    XmlOutputFile& out_;
    const MeshXmlText& text_;
    // Skeleton export is still on: the submeshes get bone assignments, and
    // the file links the skeleton.
    bool withSkeleton_;
    FileWeightAudits audits_;
};

void MeshFileWriter::WriteSubmeshes(const SubmeshSources& sources, const SubmeshGroups& groups,
                                    const Skeleton* bones)
{
    out_.Write(text_.meshOpen);
    out_.Write(text_.submeshesOpen);
    for (LONG g = 0; g < groups.Count(); ++g)
        WriteGroup(sources, groups, g, bones);
    out_.Write(text_.submeshesClose);
}

// The members are prepared one after the other and all kept until the
// submesh is written: its counts come before its lines. Without shared
// materials every group is one member, so one working copy lives at a time.
void MeshFileWriter::WriteGroup(const SubmeshSources& sources, const SubmeshGroups& groups, LONG group,
                                const Skeleton* bones)
{
    SubmeshParts parts;
    if (!parts.Reserve(groups.MemberCount(group))) {
        NoMemory();
        return;
    }
    for (LONG k = 0; k < groups.MemberCount(group); ++k) {
        PreparedMesh part = PrepareSubmesh(options_, sources[groups.Member(group, k)], withSkeleton_ ? bones : nullptr,
                                           doc_);
        if (part.switchesSkeletonOff)
            withSkeleton_ = false;
        if (part.lackedMemory)
            NoMemory();
        if (!part.complete)
            out_.MarkIncomplete();
        if (part.copy != nullptr)
            parts.Keep(std::move(part));
    }
    if (parts.Count() == 0)
        return;

    WriteSubmeshOpening(groups.Material(group), parts.VertexCount());
    WriteFaces(parts);
    WriteGeometry(parts, LinksSkeleton(bones));
    if (parts.Any(HasBoneAssignments)) {
        WriteBoneAssignments(parts);
        for (LONG k = 0; k < parts.Count(); ++k)
            audits_.Add(parts[k].copy->GetName(), AuditWeights(parts[k]));
    }
    out_.Write(text_.submeshClose);
}

void MeshFileWriter::WriteSubmeshOpening(const String& material, LONG vertexCount)
{
    const Piece& indexes = vertexCount > kSixteenBitIndexVertexLimit ? text_.indexesTrue : text_.indexesFalse;
    if (material.Content())
        out_.Write(text_.submeshOpen, text_.submeshMaterial, material, text_.quote, text_.submeshIndexes, indexes,
                   text_.submeshOperation);
    else
        out_.Write(text_.submeshOpen, text_.submeshIndexes, indexes, text_.submeshOperation);
}

// Each member's corners follow the vertices of the members before it.
void MeshFileWriter::WriteFaces(const SubmeshParts& parts)
{
    out_.Write(text_.facesOpen, parts.PolygonCount(), text_.elementEnd);
    LONG first = 0;
    for (LONG k = 0; k < parts.Count(); ++k) {
        const SubmeshVertices vertices(parts[k]);
        const LONG polygonCount = parts[k].copy->GetPolygonCount();
        for (LONG i = 0; i < polygonCount; ++i)
            out_.Write(text_.faceOpen, first + vertices.OfCorner(i, 0), text_.faceV2, first + vertices.OfCorner(i, 1),
                       text_.faceV3, first + vertices.OfCorner(i, 2), text_.emptyElementEnd);
        first += vertices.Count();
    }
    out_.Write(text_.facesClose);
}

// The buffer carries normals, or texture coordinates, when any member has
// them; a member without gets zeros, so that every vertex has the same parts.
// OGRE skins a mesh in software into a fresh copy of the buffer that holds
// the positions and normals, and fills in nothing else of it: in a mesh with
// a skeleton the texture coordinates have a buffer of their own, or OGRE
// would draw them from that copy's uninitialised bytes.
void MeshFileWriter::WriteGeometry(const SubmeshParts& parts, bool skinned)
{
    const bool withNormals = parts.Any(HasNormals);
    const bool withTexcoords = parts.Any(HasTexcoords);
    const bool texcoordsApart = withTexcoords && skinned;
    out_.Write(text_.geometryOpen, parts.VertexCount(), text_.elementEnd);
    out_.Write(text_.vertexBufferOpen, withNormals ? text_.flagTrue : text_.flagFalse,
               withTexcoords && !texcoordsApart ? text_.texcoordsEnding : text_.plainEnding);
    for (LONG k = 0; k < parts.Count(); ++k)
        WriteVertices(parts[k], withNormals, withTexcoords && !texcoordsApart);
    out_.Write(text_.vertexBufferClose);
    if (texcoordsApart) {
        out_.Write(text_.texcoordBufferOpen, text_.texcoordsEnding);
        for (LONG k = 0; k < parts.Count(); ++k)
            WriteTexcoords(parts[k]);
        out_.Write(text_.vertexBufferClose);
    }
    out_.Write(text_.geometryClose);
}

// Normals that could not be computed are zeros, as is the position of a
// vertex whose corner names no point.
void MeshFileWriter::WriteVertices(const PreparedMesh& part, bool withNormals, bool withTexcoords)
{
    const SubmeshVertices vertices(part);
    const LONG vertexCount = vertices.Count();
    const Vector* points = part.copy->GetPointR();
    const Vector none;

    CopiedPointTexts copied(part, part.normals == nullptr || part.normalCount >= part.copy->GetPointCount());
    for (LONG i = 0; i < vertexCount; ++i) {
        out_.Write(text_.vertexOpen);
        const char* kept = nullptr;
        LONG keptSize = 0;
        if (copied.Find(i, &kept, &keptSize)) {
            out_.WriteBytes(kept, keptSize);
        } else {
            const LONG point = vertices.Point(i);
            const Vector& p = point >= 0 ? points[point] : none;
            out_.Reserve(kVertexLinesRoom);
            const char* start = out_.Cursor();
            out_.Write(text_.positionOpen, p.x, text_.attributeY, p.y, text_.attributeZ, p.z,
                       text_.emptyElementEnd);
            if (withNormals) {
                const Vector* normal = vertices.Normal(i);
                const Vector& n = normal != nullptr ? *normal : none;
                out_.Write(text_.normalOpen, n.x, text_.attributeY, n.y, text_.attributeZ, n.z,
                           text_.emptyElementEnd);
            }
            if (copied.Wanted(i))
                copied.Keep(i, start, static_cast<LONG>(out_.Cursor() - start));
        }
        if (withTexcoords) {
            const Vector* texcoord = vertices.Texcoord(i);
            const Vector& t = texcoord != nullptr ? *texcoord : none;
            out_.Write(text_.texcoordOpen, t.x, text_.attributeV, t.y, text_.emptyElementEnd);
        }
        out_.Write(text_.vertexClose);
    }
}

// The texture coordinates of a skinned mesh's second buffer, vertex for
// vertex as in the first.
void MeshFileWriter::WriteTexcoords(const PreparedMesh& part)
{
    const SubmeshVertices vertices(part);
    const LONG vertexCount = vertices.Count();
    const Vector none;
    for (LONG i = 0; i < vertexCount; ++i) {
        const Vector* texcoord = vertices.Texcoord(i);
        const Vector& t = texcoord != nullptr ? *texcoord : none;
        out_.Write(text_.vertexOpen, text_.texcoordOpen, t.x, text_.attributeV, t.y, text_.emptyElementEnd,
                   text_.vertexClose);
    }
}

// One assignment per vertex of each weight map that gives its point a
// weight other than 0: a zero weight moves nothing, and OGRE would count it
// among the four it keeps. A vertex left without any follows in OGRE the
// lowest-numbered bone its submesh's assignments name (weight_audit.h
// names such vertices). Each member's vertices follow those of the members
// before it.
void MeshFileWriter::WriteBoneAssignments(const SubmeshParts& parts)
{
    out_.Write(text_.boneAssignmentsOpen);
    LONG first = 0;
    for (LONG k = 0; k < parts.Count(); ++k) {
        const PreparedMesh& part = parts[k];
        const SubmeshVertices vertices(part);
        const LONG vertexCount = vertices.Count();
        for (LONG m = 0; m < part.weightMapCount; ++m) {
            const LONG bone = part.weightMaps[m].bone;
            const Real* weights = part.weightMaps[m].weights;
            const LONG count = part.weightMaps[m].count;
            for (LONG v = 0; v < vertexCount; ++v) {
                const LONG p = vertices.Point(v);
                if (p >= 0 && p < count && weights[p] != 0)
                    out_.Write(text_.assignmentOpen, first + v, text_.assignmentBone, bone, text_.assignmentWeight,
                               weights[p], text_.emptyElementEnd);
            }
        }
        first += vertexCount;
    }
    out_.Write(text_.boneAssignmentsClose);
}

// The link names the skeleton file only when one will be written: skeleton
// export is still on and the file's bone tree has bones.
bool MeshFileWriter::LinksSkeleton(const Skeleton* bones) const
{
    return withSkeleton_ && bones != nullptr && bones->GetFirstSkeletonElement() != nullptr;
}

void MeshFileWriter::WriteSkeletonLink(const Skeleton* bones)
{
    if (!LinksSkeleton(bones))
        return;
    String base;
    if (!EscapeXmlAttribute(SkeletonBaseName(name_), &base)) {
        NoMemory();
        return;
    }
    out_.Write(text_.skeletonLinkOpen, base, text_.skeletonLinkEnding);
}

void MeshFileWriter::NoMemory()
{
    MessageDialog(NotEnoughMemoryText(name_));
    out_.MarkIncomplete();
}

// The document materials of the file's submeshes, in submesh order; false
// without memory for the list.
bool ListMaterials(const SubmeshGroups& groups, MeshMaterials* materials)
{
    for (LONG g = 0; g < groups.Count(); ++g)
        if (groups.SourceMaterial(g) != nullptr && !materials->Append(groups.SourceMaterial(g)))
            return false;
    return true;
}

}  // namespace

MeshFileResult WriteMeshFile(const ExportParameters& options, BaseObject* object, BaseDocument* doc,
                             const Filename& name, MeshMaterials* materials)
{
    MeshFilePlan plan;
    if (!plan.Make(object, options.exportSkeleton != 0, options.includeMaterialName != 0))
        return {GiveUpFile(name, NotEnoughMemoryText(name)), false};
    // A mesh without a submesh is none that OGRE could load.
    if (plan.sources.Count() == 0)
        return {WriteOutcome::skipped, false};
    if (materials != nullptr && !ListMaterials(plan.groups, materials))
        return {GiveUpFile(name, NotEnoughMemoryText(name)), false};

    XmlOutputFile out(&WriteText);
    if (!out.Open(name))
        return {WriteOutcome::failed, false};
    MeshFileWriter writer(options, doc, name, out);
    writer.WriteSubmeshes(plan.sources, plan.groups, plan.bones.get());
    writer.WriteSkeletonLink(plan.bones.get());
    out.Write(MeshText().meshClose);
    const WriteOutcome outcome = out.Finish(object->GetName());
    if (outcome == WriteOutcome::written)
        writer.ReportAudits(plan.bones.get());
    return {outcome, writer.SwitchedSkeletonOff()};
}
