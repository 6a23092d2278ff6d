// The .mesh.xml writer: one submesh per exported polygon object, with its
// faces, vertex buffer, bone assignments and the link to the skeleton.
#include <algorithm>
#include <cstring>

#include "exporter.h"
#include "messages.h"
#include "target_names.h"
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

// Releases the parts of one submesh on every path.
struct SubmeshParts {
    PolygonObject* copy = nullptr;
    Skeleton* skeleton = nullptr;
    Vector* uv = nullptr;

    ~SubmeshParts()
    {
        delete[] uv;
        delete skeleton;
        if (copy != nullptr)
            PolygonObject::Free(copy);
    }
};

// The text of the position and normal lines of every point that the
// vertex split copied, kept while the vertex buffer is written so that the
// copies, which hold the same position and normal, reuse it instead of
// formatting the same numbers again. Without memory it keeps nothing and
// every point is formatted.
class CopiedPointTexts {
public:
    // `reusable`: the copies' normals are those of their sources.
    CopiedPointTexts(const Umbrix& umbrix, bool reusable) : sources_(umbrix.splitSources), first_(umbrix.splitFirst), count_(umbrix.splitCount)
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
    void PrepareCopy(SubmeshParts& parts);
    void WriteSubmeshOpening(PolygonObject* copy);
    void WriteFaces(PolygonObject* copy);
    void WriteGeometry(const SubmeshParts& parts);
    void ReleaseNormals();
    void WriteBoneAssignments(const SubmeshParts& parts);
    void WriteBoneWeights(PolygonObject* copy, LONG boneIndex, const String* mapNames);
    void WriteMapWeights(PolygonObject* copy, LONG boneIndex, VariableTag* map);
    bool Escaped(const String& value, String* escaped);
    void NoMemory();

    Umbrix& umbrix_;
    ExportParameters& options_;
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
    SubmeshParts parts;
    auto* copy = static_cast<BaseObject*>(original->GetClone(0, nullptr));
    if (copy == nullptr) {
        NoMemory();
        return;
    }
    if (copy->GetType() != Opolygon) {
        BaseObject::Free(copy);
        return;
    }
    parts.copy = static_cast<PolygonObject*>(copy);
    PrepareCopy(parts);

    WriteSubmeshOpening(parts.copy);
    WriteFaces(parts.copy);
    WriteGeometry(parts);
    ReleaseNormals();
    out_.Write(text_.vertexBufferClose);
    out_.Write(text_.geometryClose);
    if (options_.exportSkeleton && parts.skeleton != nullptr && parts.skeleton->GetFirstSkeletonElement() != nullptr)
        WriteBoneAssignments(parts);
    out_.Write(text_.submeshClose);
}

// The bone tree, triangulation, normals, vertex split and texture
// coordinates of the working copy, in that order.
void MeshFileWriter::PrepareCopy(SubmeshParts& parts)
{
    PolygonObject* copy = parts.copy;
    if (options_.exportSkeleton) {
        parts.skeleton = new (std::nothrow) Skeleton(copy);
        if (parts.skeleton == nullptr || !parts.skeleton->IsComplete()) {
            // A partial tree would number the bones wrongly.
            delete parts.skeleton;
            parts.skeleton = nullptr;
            NoMemory();
        }
    }
    umbrix_.TriangulateObject(doc_, copy);
    if (options_.exportNormals && !umbrix_.CalculateNormals(copy))
        out_.MarkIncomplete();
    if (options_.exportUV) {
        if (!umbrix_.PrepareObjectForUVExport(copy))
            out_.MarkIncomplete();
        parts.uv = umbrix_.GetUVData(copy);
        // Without a UVW tag there are no coordinates to lose; with one,
        // a missing array means they could not be gathered.
        if (parts.uv == nullptr && copy->GetTag(Tuvw, 0) != nullptr)
            out_.MarkIncomplete();
    }
}

void MeshFileWriter::WriteSubmeshOpening(PolygonObject* copy)
{
    String material;
    if (options_.includeMaterialName) {
        String name = umbrix_.GetMaterialName(copy);
        if (name != String() && !Escaped(name, &material))
            material = String();
    }
    const Piece& indexes =
        copy->GetPointCount() > SIXTEEN_BIT_INDEX_VERTEX_LIMIT ? text_.indexesTrue : text_.indexesFalse;
    if (material.Content())
        out_.Write(text_.submeshOpen, text_.submeshMaterial, material, text_.quote, text_.submeshIndexes, indexes,
                   text_.submeshOperation);
    else
        out_.Write(text_.submeshOpen, text_.submeshIndexes, indexes, text_.submeshOperation);
}

void MeshFileWriter::WriteFaces(PolygonObject* copy)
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

void MeshFileWriter::WriteGeometry(const SubmeshParts& parts)
{
    const LONG pointCount = parts.copy->GetPointCount();
    const Vector* points = parts.copy->GetPointR();
    // Normals that could not be computed are left out of the whole buffer.
    const Vector* normals = options_.exportNormals ? umbrix_.normals : nullptr;
    const LONG normalCount = normals != nullptr ? umbrix_.normalCount : 0;
    const Vector noNormal;

    out_.Write(text_.geometryOpen, pointCount, text_.elementEnd);
    out_.Write(text_.vertexBufferOpen, normals != nullptr ? text_.flagTrue : text_.flagFalse,
               parts.uv != nullptr ? text_.texcoordsEnding : text_.plainEnding);
    CopiedPointTexts copied(umbrix_, normals == nullptr || normalCount >= pointCount);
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
        if (parts.uv != nullptr)
            out_.Write(text_.texcoordOpen, parts.uv[i].x, text_.attributeV, parts.uv[i].y,
                       text_.emptyElementEnd);
        out_.Write(text_.vertexClose);
    }
}

void MeshFileWriter::ReleaseNormals()
{
    delete[] umbrix_.normals;
    umbrix_.normals = nullptr;
    umbrix_.normalCount = 0;
    GeFree(umbrix_.splitSources);
    umbrix_.splitCount = 0;
    umbrix_.splitFirst = 0;
}

void MeshFileWriter::WriteBoneAssignments(const SubmeshParts& parts)
{
    Skeleton* skeleton = parts.skeleton;
    out_.Write(text_.boneAssignmentsOpen);
    for (LONG i = 0; i < skeleton->GetSkeletonElementNumber(); ++i) {
        skeleton->ToIndex(i);
        SkeletonElement* element = skeleton->GetCurrentSkeletonElement();
        String* mapNames = umbrix_.GetVertexMaps(element);
        if (mapNames != nullptr) {
            WriteBoneWeights(parts.copy, i, mapNames);
            delete[] mapNames;
        } else if (element->GetBone()->GetTag(Trestriction, 0) != nullptr) {
            // The names could not be read (said in a message).
            out_.MarkIncomplete();
        } else {
            MessageDialog(NoRestrictionTagText(element->GetBone()->GetName()));
            options_.exportSkeleton = 0;
        }
    }
    out_.Write(text_.boneAssignmentsClose);
}

void MeshFileWriter::WriteBoneWeights(PolygonObject* copy, LONG boneIndex, const String* mapNames)
{
    for (LONG k = 0; k < RESTRICTION_NAME_COUNT; ++k) {
        if (mapNames[k] == String())
            continue;
        for (BaseTag* tag = copy->GetFirstTag(); tag != nullptr; tag = tag->GetNext()) {
            if (tag->GetName() == mapNames[k] && tag->GetType() == Tvertexmap)
                WriteMapWeights(copy, boneIndex, static_cast<VariableTag*>(tag));
        }
    }
}

// One assignment per point, whatever its weight.
void MeshFileWriter::WriteMapWeights(PolygonObject* copy, LONG boneIndex, VariableTag* map)
{
    const Real* weights = static_cast<const Real*>(map->GetDataAddressW());
    const LONG count = copy->GetPointCount() < map->GetDataCount() ? copy->GetPointCount() : map->GetDataCount();
    const LONG bone = boneIndex;
    for (LONG p = 0; p < count; ++p)
        out_.Write(text_.assignmentOpen, p, text_.assignmentBone, bone, text_.assignmentWeight,
                   weights[p], text_.emptyElementEnd);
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
    return out.Finish();
}
