// The .mesh.xml writer: the file's plan (its bone tree, the submeshes the
// collector finds, their grouping by material), then one submesh per group,
// written from its members' PreparedMesh records one after the other (their
// faces, vertex buffers and bone assignments), the link to the skeleton and,
// with "Export poses", the poses the submeshes brought.
#include "mesh_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "mesh_file_plan.h"
#include "vertex_buffer.h"
#include "weight_audit.h"
#include "command/messages.h"
#include "command/target_names.h"
#include "files/given_up_file.h"
#include "mesh/mesh_preparation.h"
#include "mesh/submesh_vertices.h"
#include "poses/file_poses.h"
#include "poses/pose_animation.h"
#include "poses/pose_writer.h"
#include "poses/scene_pose_targets.h"
#include "text/text_output.h"
#include "text/xml_escape.h"
#include "text/xml_output_file.h"

namespace {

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
        GeFree(sources_);
    }
    SubmeshParts(const SubmeshParts&) = delete;
    SubmeshParts& operator=(const SubmeshParts&) = delete;

    // Room for `count` members; false without memory for it.
    bool Reserve(LONG count)
    {
        parts_ = GeAllocType<PreparedMesh>(static_cast<std::size_t>(count > 0 ? count : 1));
        sources_ = GeAllocType<LONG>(static_cast<std::size_t>(count > 0 ? count : 1));
        return parts_ != nullptr && sources_ != nullptr;
    }
    // Keeps a member that has a submesh to write, the copy of source `source`.
    void Keep(PreparedMesh&& part, LONG source)
    {
        sources_[count_] = source;
        new (&parts_[count_++]) PreparedMesh(std::move(part));
    }

    LONG Count() const { return count_; }
    const PreparedMesh& operator[](LONG index) const { return parts_[index]; }
    LONG SourceOf(LONG index) const { return sources_[index]; }
    // Summed over the members: what the submesh's lines count.
    LONG PolygonCount() const;
    LONG VertexCount() const;
    bool Any(bool (*test)(const PreparedMesh&)) const;

private:
    PreparedMesh* parts_ = nullptr;
    LONG* sources_ = nullptr;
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

// Whether a member before `member` has the stream's attribute and set: each
// lack is said once.
bool FoundBefore(const SubmeshParts& parts, LONG member, const AttributeStream& stream)
{
    for (LONG k = 0; k < member; ++k)
        if (parts[k].streams.Find(stream.attribute, stream.set) != nullptr)
            return true;
    return false;
}

bool HasColours(const PreparedMesh& part)
{
    return part.streams.Find(VertexAttribute::colour) != nullptr;
}

bool HasUvs(const PreparedMesh& part)
{
    return part.streams.Find(VertexAttribute::texcoord) != nullptr;
}

bool HasBoneAssignments(const PreparedMesh& part)
{
    return part.hasBoneAssignments;
}

bool HasPoses(const PreparedMesh& part)
{
    return part.poseTargetCount > 0;
}

// Writes one mesh file for one call of WriteMeshFile. A bone without a
// restriction tag switches the skeleton off for the submeshes after it, as
// for the rest of the run.
class MeshFileWriter {
public:
    // `materials`: the file's materials as ListMaterials made them, whose
    // colours the groups mark as they are written; may be null.
    MeshFileWriter(const ExportParameters& options, BaseDocument* doc, const Filename& name, XmlOutputFile& out,
                   MeshMaterials* materials)
        : options_(options), doc_(doc), name_(name), out_(out), text_(MeshText()), materials_(materials),
          withSkeleton_(options.exportSkeleton != 0)
    {
    }

    void WriteSubmeshes(const SubmeshSources& sources, const SubmeshGroups& groups, const Skeleton* bones);
    void WriteSkeletonLink(const Skeleton* bones);
    // With "Export poses", the poses the submeshes brought, and their
    // animation by the weights of `object`'s targets.
    void WritePosesOf(BaseObject* object, const SubmeshSources& sources, const Skeleton* bones);
    // The weight audits of the submeshes, once the file links its skeleton.
    void ReportAudits(const Skeleton* bones) const { audits_.Report(LinksSkeleton(bones)); }
    void NoMemory();
    // Whether a bone switched skeleton export off.
    bool SwitchedSkeletonOff() const { return withSkeleton_ != (options_.exportSkeleton != 0); }
    // What the written submeshes hold that the binary file's upgrade needs.
    WrittenMesh Written() const;

private:
    void WriteGroup(const SubmeshSources& sources, const SubmeshGroups& groups, LONG group, const Skeleton* bones);
    void WriteSubmeshOpening(const String& material, LONG vertexCount);
    void WriteFaces(const SubmeshParts& parts);
    void WriteGeometry(const SubmeshParts& parts, bool skinned, bool zeroTexcoords);
    bool LinksSkeleton(const Skeleton* bones) const;
    void WriteBoneAssignments(const SubmeshParts& parts);
    void GatherPoses(const SubmeshParts& parts);
    void Measure(const SubmeshParts& parts);
    void SayWhatMembersLack(const SubmeshParts& parts, const String& material) const;

    const ExportParameters& options_;
    BaseDocument* doc_;
    const Filename& name_;
    XmlOutputFile& out_;
    const MeshXmlText& text_;
    MeshMaterials* materials_;
    // The entry of materials_ of the next group that names a material.
    LONG nextMaterial_ = 0;
    // Skeleton export is still on: the submeshes get bone assignments, and
    // the file links the skeleton.
    bool withSkeleton_;
    FileWeightAudits audits_;
    // The submeshes written so far, which numbers the next one.
    LONG writtenSubmeshes_ = 0;
    FilePoses poses_;
    // The box of the written vertices, and whether a submesh names no
    // material, or has no texture coordinates.
    Vector lowest_, highest_;
    bool measured_ = false;
    bool unnamedSubmesh_ = false;
    bool untexturedSubmesh_ = false;
    // Tangents are built, and an object of the file has UV coordinates: a
    // submesh without gets zeros there, since OGRE makes the tangents of
    // every submesh or of none.
    bool zeroTexcoordsWhereMissing_ = false;
    // With every UV set: the most UV sets an object of the file has.
    LONG fileUvSets_ = 0;
};

// The UV sets an object offers "Export every UV set": its UVW tags.
LONG UvSetsOf(BaseObject* object)
{
    LONG sets = 0;
    while (sets < kMaxTexcoordSets && object->GetTag(Tuvw, sets) != nullptr)
        ++sets;
    return sets;
}

void MeshFileWriter::WriteSubmeshes(const SubmeshSources& sources, const SubmeshGroups& groups,
                                    const Skeleton* bones)
{
    if (options_.exportUV != 0 && options_.exportAllUvSets != 0)
        for (LONG i = 0; i < sources.Count(); ++i)
            fileUvSets_ = std::max(fileUvSets_, UvSetsOf(sources[i].object));
    if (options_.convertXML != 0 && TangentsAsked(options_))
        for (LONG i = 0; i < sources.Count(); ++i)
            zeroTexcoordsWhereMissing_ = zeroTexcoordsWhereMissing_ || sources[i].object->GetTag(Tuvw, 0) != nullptr;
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
    MeshMaterial* material = nullptr;
    if (materials_ != nullptr && groups.SourceMaterial(group) != nullptr && nextMaterial_ < materials_->Count())
        material = &(*materials_)[nextMaterial_++];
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
            parts.Keep(std::move(part), groups.Member(group, k));
    }
    if (parts.Count() == 0)
        return;

    Measure(parts);
    unnamedSubmesh_ = unnamedSubmesh_ || !groups.Material(group).Content();
    if (material != nullptr)
        material->vertexColours = parts.Any(HasColours);
    SayWhatMembersLack(parts, groups.Material(group));
    const bool zeroTexcoords = zeroTexcoordsWhereMissing_ && !parts.Any(HasUvs);
    if (zeroTexcoords)
        for (LONG k = 0; k < parts.Count(); ++k)
            MessageDialog(ZeroUvForTangentsText(parts[k].copy->GetName()));
    untexturedSubmesh_ = untexturedSubmesh_ || (!zeroTexcoords && !parts.Any(HasUvs));
    WriteSubmeshOpening(groups.Material(group), parts.VertexCount());
    WriteFaces(parts);
    WriteGeometry(parts, LinksSkeleton(bones), zeroTexcoords);
    if (parts.Any(HasBoneAssignments)) {
        WriteBoneAssignments(parts);
        for (LONG k = 0; k < parts.Count(); ++k)
            audits_.Add(parts[k].copy->GetName(), AuditWeights(parts[k]));
    }
    out_.Write(text_.submeshClose);
    if (options_.exportPoses)
        GatherPoses(parts);
    ++writtenSubmeshes_;
}

// Each member's poses, numbered in the submesh after the members before.
void MeshFileWriter::GatherPoses(const SubmeshParts& parts)
{
    LONG first = 0;
    for (LONG k = 0; k < parts.Count(); ++k) {
        if (!poses_.Gather(parts[k], parts.SourceOf(k), writtenSubmeshes_, first)) {
            NoMemory();
            return;
        }
        first += SubmeshVertices(parts[k]).Count();
    }
}

// The poses block, each pose named after its target in the scene, and
// the animations of their weights. A take left out is said by the
// skeleton file where there is one.
void MeshFileWriter::WritePosesOf(BaseObject* object, const SubmeshSources& sources, const Skeleton* bones)
{
    if (poses_.Count() == 0 || out_.Stopped())
        return;
    PoseTargetRefs targets;
    std::unique_ptr<String[]> names;
    if (ScenePoseTargets(poses_, sources, &targets))
        names.reset(PoseNames(targets));
    if (names == nullptr) {
        NoMemory();
        return;
    }
    WritePoses(out_, poses_, names.get());
    PoseAnimation animation(options_, object, doc_, name_, poses_, targets);
    const PoseAnimation::Outcome outcome = animation.Make(!LinksSkeleton(bones));
    if (outcome == PoseAnimation::Outcome::noMemory)
        NoMemory();
    else if (outcome == PoseAnimation::Outcome::made)
        animation.Write(out_);
}

// A member of a merged submesh without a UV set or the colours that another
// member has gets zeros (white for colours) there, as every vertex of one
// submesh has the same parts (a member's poses are its own); a submesh of its own with fewer UV sets than
// the file's other objects have gets only its own.
void MeshFileWriter::SayWhatMembersLack(const SubmeshParts& parts, const String& material) const
{
    if (parts.Count() == 1) {
        const LONG sets = parts[0].streams.Sets(VertexAttribute::texcoord);
        if (sets > 0 && sets < fileUvSets_)
            MessageDialog(FewerUvSetsText(parts[0].copy->GetName(), sets, fileUvSets_));
        return;
    }
    for (LONG k = 0; k < parts.Count(); ++k)
        for (LONG other = 0; other < parts.Count(); ++other)
            for (LONG s = 0; s < parts[other].streams.Count(); ++s) {
                const AttributeStream& stream = parts[other].streams[s];
                const bool inBuffers = stream.attribute == VertexAttribute::colour ||
                                       stream.attribute == VertexAttribute::texcoord;
                if (!inBuffers || parts[k].streams.Find(stream.attribute, stream.set) != nullptr ||
                    FoundBefore(parts, other, stream))
                    continue;
                MessageDialog(MissingAttributeText(parts[k].copy->GetName(),
                                                   stream.attribute == VertexAttribute::colour ? -1 : stream.set,
                                                   material));
            }
}

void MeshFileWriter::Measure(const SubmeshParts& parts)
{
    for (LONG k = 0; k < parts.Count(); ++k) {
        const Vector* points = parts[k].copy->GetPointR();
        for (LONG i = 0; i < parts[k].copy->GetPointCount(); ++i) {
            const Vector& p = points[i];
            if (!measured_) {
                lowest_ = highest_ = p;
                measured_ = true;
            }
            lowest_ = Vector(std::min(lowest_.x, p.x), std::min(lowest_.y, p.y), std::min(lowest_.z, p.z));
            highest_ = Vector(std::max(highest_.x, p.x), std::max(highest_.y, p.y), std::max(highest_.z, p.z));
        }
    }
}

WrittenMesh MeshFileWriter::Written() const
{
    WrittenMesh written;
    written.diagonal = measured_ ? Len(highest_ - lowest_) : 0;
    written.unnamedSubmesh = unnamedSubmesh_;
    written.untexturedSubmesh = untexturedSubmesh_;
    written.poses = poses_.Count() > 0;
    return written;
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

// The buffers carry each attribute that any member has; a member without
// gets zeros, so that every vertex has the same parts. OGRE skins a mesh in
// software into a fresh copy of the buffer that holds the positions and
// the attributes it blends, and fills in nothing else of it: in a mesh with
// a skeleton the other attributes have a buffer of their own, or OGRE would
// draw them from that copy's uninitialised bytes. A submesh with poses
// keeps its positions alone and its normals in a buffer of their own too:
// OGRE 1.12 animates poses in a copy of each, and where it blends the
// poses' normals (from the buffer of the positions) it throws whenever it
// draws the mesh without its pose animation. With `zeroTexcoords`, UV set
// 0, which no member has, is written as zeros where it would stand.
void MeshFileWriter::WriteGeometry(const SubmeshParts& parts, bool skinned, bool zeroTexcoords)
{
    const bool posed = parts.Any(HasPoses);
    BufferLayout positions(true);
    BufferLayout blended(false);
    BufferLayout apart(false);
    for (LONG k = 0; k < parts.Count(); ++k)
        for (LONG s = 0; s < parts[k].streams.Count(); ++s) {
            const AttributeStream& stream = parts[k].streams[s];
            if (stream.Entry().writtenApart)
                continue;
            const bool blends = stream.Entry().blendedBySkinning;
            BufferLayout& buffer = posed ? (blends ? blended : apart) : (skinned && !blends ? apart : positions);
            buffer.Add(stream.attribute, stream.set);
        }
    if (zeroTexcoords)
        (posed || skinned ? apart : positions).Add(VertexAttribute::texcoord, 0);
    out_.Write(text_.geometryOpen, parts.VertexCount(), text_.elementEnd);
    for (const BufferLayout* buffer : {&positions, &blended, &apart}) {
        if (!buffer->HoldsPositions() && buffer->Count() == 0)
            continue;
        DeclareBuffer(out_, *buffer);
        for (LONG k = 0; k < parts.Count(); ++k)
            WriteBufferVertices(out_, parts[k], *buffer);
        out_.Write(text_.vertexBufferClose);
    }
    out_.Write(text_.geometryClose);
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
        if (groups.SourceMaterial(g) != nullptr && !materials->Append(MeshMaterial{groups.SourceMaterial(g), false}))
            return false;
    return true;
}

}  // namespace

MeshFileResult WriteMeshFile(const ExportParameters& options, BaseObject* object, BaseDocument* doc,
                             const Filename& name, MeshMaterials* materials)
{
    MeshFilePlan plan;
    if (!plan.Make(object, options.exportSkeleton != 0, options.includeMaterialName != 0))
        return {GiveUpFile(name, NotEnoughMemoryText(name)), false, {}};
    // A mesh without a submesh is none that OGRE could load.
    if (plan.sources.Count() == 0)
        return {WriteOutcome::skipped, false, {}};
    if (materials != nullptr && !ListMaterials(plan.groups, materials))
        return {GiveUpFile(name, NotEnoughMemoryText(name)), false, {}};

    XmlOutputFile out(&WriteText);
    if (!out.Open(name))
        return {WriteOutcome::failed, false, {}};
    MeshFileWriter writer(options, doc, name, out, materials);
    writer.WriteSubmeshes(plan.sources, plan.groups, plan.bones.get());
    writer.WriteSkeletonLink(plan.bones.get());
    writer.WritePosesOf(object, plan.sources, plan.bones.get());
    out.Write(MeshText().meshClose);
    const WriteOutcome outcome = out.Finish(object->GetName());
    if (outcome == WriteOutcome::written)
        writer.ReportAudits(plan.bones.get());
    WrittenMesh written = writer.Written();
    written.object = object->GetName();
    return {outcome, writer.SwitchedSkeletonOff(), written};
}
