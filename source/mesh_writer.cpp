// The .mesh.xml writer: one submesh per exported polygon object, written
// from its PreparedMesh record, with its faces, vertex buffer and bone
// assignments, and the link to the skeleton.
#include <algorithm>
#include <cstring>

#include "exporter.h"
#include "messages.h"
#include "target_names.h"
#include "weight_audit.h"
#include "xml_escape.h"
#include "xml_output_file.h"

namespace {

// The objects that become submeshes: a null object's direct children,
// otherwise the object itself.
BaseObject* FirstVisited(BaseObject* object)
{
    return object->GetType() == Onull ? object->GetDown() : object;
}

BaseObject* NextVisited(BaseObject* exported, BaseObject* visited)
{
    return exported->GetType() == Onull ? visited->GetNext() : nullptr;
}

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
constexpr LONG VERTEX_LINES_ROOM = 1024;

// Writes one mesh file for one call of WriteMeshXMLFile.
class MeshFileWriter {
public:
    MeshFileWriter(Umbrix& umbrix, BaseDocument* doc, const Filename& name, XmlOutputFile& out)
        : umbrix_(umbrix), options_(umbrix.runParameters), doc_(doc), name_(name), out_(out), text_(MeshText())
    {
    }

    void WriteSubmeshes(BaseObject* object);
    void WriteSkeletonLink(BaseObject* object);

private:
    void WriteSubmesh(BaseObject* original);
    void WriteSubmeshOpening(const PreparedMesh& mesh);
    void WriteFaces(const PolygonObject* copy);
    void WriteGeometry(const PreparedMesh& mesh);
    void WriteBoneAssignments(const PreparedMesh& mesh);
    bool Escaped(const String& value, String* escaped);
    void NoMemory();

    Umbrix& umbrix_;
    const ExportParameters& options_;
    BaseDocument* doc_;
    const Filename& name_;
    XmlOutputFile& out_;
    const MeshXmlText& text_;
};

void MeshFileWriter::WriteSubmeshes(BaseObject* object)
{
    out_.Write(text_.meshOpen);
    out_.Write(text_.submeshesOpen);
    for (BaseObject* visited = FirstVisited(object); visited != nullptr; visited = NextVisited(object, visited))
        WriteSubmesh(visited);
    out_.Write(text_.submeshesClose);
}

void MeshFileWriter::WriteSubmesh(BaseObject* original)
{
    const PreparedMesh mesh = umbrix_.PrepareMesh(original, doc_);
    if (mesh.lackedMemory)
        NoMemory();
    if (!mesh.complete)
        out_.MarkIncomplete();
    if (mesh.copy == nullptr)
        return;

    WriteSubmeshOpening(mesh);
    WriteFaces(mesh.copy);
    WriteGeometry(mesh);
    out_.Write(text_.vertexBufferClose);
    out_.Write(text_.geometryClose);
    if (mesh.hasBoneAssignments) {
        WriteBoneAssignments(mesh);
        ReportWeightAudit(original->GetName(), AuditWeights(mesh));
    }
    out_.Write(text_.submeshClose);
}

void MeshFileWriter::WriteSubmeshOpening(const PreparedMesh& mesh)
{
    String material;
    if (mesh.material != String() && !Escaped(mesh.material, &material))
        material = String();
    const Piece& indexes =
        mesh.copy->GetPointCount() > SIXTEEN_BIT_INDEX_VERTEX_LIMIT ? text_.indexesTrue : text_.indexesFalse;
    if (material.Content())
        out_.Write(text_.submeshOpen, text_.submeshMaterial, material, text_.quote, text_.submeshIndexes, indexes,
                   text_.submeshOperation);
    else
        out_.Write(text_.submeshOpen, text_.submeshIndexes, indexes, text_.submeshOperation);
}

void MeshFileWriter::WriteFaces(const PolygonObject* copy)
{
    const LONG polygonCount = copy->GetPolygonCount();
    const CPolygon* polygons = copy->GetPolygonR();
    out_.Write(text_.facesOpen, polygonCount, text_.elementEnd);
    for (LONG i = 0; i < polygonCount; ++i) {
        const CPolygon& face = polygons[i];
        out_.Write(text_.faceOpen, face.a, text_.faceV2, face.b, text_.faceV3,
                   face.c, text_.emptyElementEnd);
    }
    out_.Write(text_.facesClose);
}

void MeshFileWriter::WriteGeometry(const PreparedMesh& mesh)
{
    const LONG pointCount = mesh.copy->GetPointCount();
    const Vector* points = mesh.copy->GetPointR();
    const Vector* uv = mesh.uv;
    // Normals that could not be computed are left out of the whole buffer.
    const Vector* normals = mesh.normals;
    const LONG normalCount = normals != nullptr ? mesh.normalCount : 0;
    const Vector noNormal;

    out_.Write(text_.geometryOpen, pointCount, text_.elementEnd);
    out_.Write(text_.vertexBufferOpen, normals != nullptr ? text_.flagTrue : text_.flagFalse,
               uv != nullptr ? text_.texcoordsEnding : text_.plainEnding);
    CopiedPointTexts copied(mesh, normals == nullptr || normalCount >= pointCount);
    for (LONG i = 0; i < pointCount; ++i) {
        const Vector& p = points[i];
        out_.Write(text_.vertexOpen);
        const char* kept = nullptr;
        LONG keptSize = 0;
        if (copied.Find(i, &kept, &keptSize)) {
            out_.WriteBytes(kept, keptSize);
        } else {
            out_.Reserve(VERTEX_LINES_ROOM);
            const char* start = out_.Cursor();
            out_.Write(text_.positionOpen, p.x, text_.attributeY, p.y, text_.attributeZ, p.z,
                       text_.emptyElementEnd);
            if (normals != nullptr) {
                const Vector& n = i < normalCount ? normals[i] : noNormal;
                out_.Write(text_.normalOpen, n.x, text_.attributeY, n.y, text_.attributeZ, n.z,
                           text_.emptyElementEnd);
            }
            if (copied.Wanted(i))
                copied.Keep(i, start, static_cast<LONG>(out_.Cursor() - start));
        }
        if (uv != nullptr)
            out_.Write(text_.texcoordOpen, uv[i].x, text_.attributeV, uv[i].y, text_.emptyElementEnd);
        out_.Write(text_.vertexClose);
    }
}

// One assignment per point of each weight map, whatever its weight.
void MeshFileWriter::WriteBoneAssignments(const PreparedMesh& mesh)
{
    out_.Write(text_.boneAssignmentsOpen);
    for (LONG m = 0; m < mesh.weightMapCount; ++m) {
        const LONG bone = mesh.weightMaps[m].bone;
        const Real* weights = mesh.weightMaps[m].weights;
        const LONG count = mesh.weightMaps[m].count;
        for (LONG p = 0; p < count; ++p)
            out_.Write(text_.assignmentOpen, p, text_.assignmentBone, bone, text_.assignmentWeight, weights[p],
                       text_.emptyElementEnd);
    }
    out_.Write(text_.boneAssignmentsClose);
}

// The link names the skeleton file only when one will be written: skeleton
// export is still on and the exported object itself has bones below it.
void MeshFileWriter::WriteSkeletonLink(BaseObject* object)
{
    if (!options_.exportSkeleton)
        return;
    Skeleton* skeleton = new (std::nothrow) Skeleton(object);
    if (skeleton == nullptr || !skeleton->IsComplete()) {
        // A tree cut short could hide the bones, and the link with them.
        delete skeleton;
        NoMemory();
        return;
    }
    const bool hasBones = skeleton->GetFirstSkeletonElement() != nullptr;
    delete skeleton;
    String base;
    if (hasBones && Escaped(SkeletonBaseName(name_), &base))
        out_.Write(text_.skeletonLinkOpen, base, text_.skeletonLinkEnding);
}

bool MeshFileWriter::Escaped(const String& value, String* escaped)
{
    if (EscapeXmlAttribute(value, escaped))
        return true;
    NoMemory();
    return false;
}

void MeshFileWriter::NoMemory()
{
    MessageDialog(NotEnoughMemoryText(name_));
    out_.MarkIncomplete();
}

}  // namespace

WriteOutcome Umbrix::WriteMeshXMLFile(BaseObject* object, BaseDocument* doc, Filename* name)
{
    XmlOutputFile out(&Umbrix::WriteString);
    if (!out.Open(*name))
        return WriteOutcome::failed;
    MeshFileWriter writer(*this, doc, *name, out);
    writer.WriteSubmeshes(object);
    writer.WriteSkeletonLink(object);
    out.Write(MeshText().meshClose);
    return out.Finish(object->GetName());
}
