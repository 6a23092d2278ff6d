// One vertex buffer's layout, its opening and its vertices.
#include "vertex_buffer.h"

#include <algorithm>
#include <cstring>

#include "vertex_spelling.h"
#include "mesh/submesh_vertices.h"
#include "text/ogre_xml_text.h"

namespace {

// The text of the position line, and of the lines of the values that the
// vertex split carried, of every point that the split copied, kept while
// the vertex buffer is written so that the copies, which hold the same
// values, reuse it instead of formatting the same numbers again. Without
// memory it keeps nothing and every point is formatted.
class CopiedPointTexts {
public:
    explicit CopiedPointTexts(const PreparedMesh& mesh)
        : sources_(mesh.splitSources), first_(mesh.splitFirst), count_(mesh.splitCount)
    {
        if (sources_ == nullptr || first_ <= 0 || count_ <= 0)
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

// What one element of the buffer writes for one member: the member's
// stream of it (null: zeros), its spelling and its components.
struct ElementSource {
    const AttributeStream* stream;
    const AttributeSpelling* spelling;
    LONG components;
};

// The room a line of `components` values needs in the output's buffer.
constexpr LONG LineRoom(LONG components)
{
    return (components + 1) * kPieceCapacity + components * kNumberTextCapacity;
}

class VertexWriter {
public:
    VertexWriter(XmlOutputFile& out, const PreparedMesh& part, const BufferLayout& buffer)
        : out_(out), part_(part), vertices_(part), text_(MeshText()), positions_(buffer.HoldsPositions())
    {
        for (LONG e = 0; e < buffer.Count(); ++e) {
            const BufferLayout::Element& element = buffer[e];
            elements_[e] = ElementSource{part.streams.Find(element.attribute, element.set),
                                         &SpellingOf(element.attribute), EntryOf(element.attribute).components};
        }
        count_ = buffer.Count();
        // The copies' text is reusable up to the first element whose values
        // the split did not carry: a member's missing values are zeros for
        // copies and sources alike.
        while (carried_ < count_ && (elements_[carried_].stream == nullptr ||
                                     (elements_[carried_].stream->rate == StreamRate::perPoint &&
                                      elements_[carried_].stream->carried)))
            ++carried_;
        room_ = LineRoom(3);
        for (LONG e = 0; e < carried_; ++e)
            room_ += LineRoom(elements_[e].components);
    }

    void WriteAll()
    {
        CopiedPointTexts copied(part_);
        const LONG vertexCount = vertices_.Count();
        for (LONG i = 0; i < vertexCount; ++i) {
            out_.Write(text_.vertexOpen);
            LONG e = 0;
            if (positions_) {
                WriteReusedStart(copied, i);
                e = carried_;
            }
            for (; e < count_; ++e)
                WriteElement(elements_[e], i);
            out_.Write(text_.vertexClose);
        }
    }

private:
    // The position line and the lines of the carried values: the copied
    // point's text where it is kept, else formatted and kept when wanted.
    void WriteReusedStart(CopiedPointTexts& copied, LONG vertex)
    {
        const char* kept = nullptr;
        LONG keptSize = 0;
        if (copied.Find(vertex, &kept, &keptSize)) {
            out_.WriteBytes(kept, keptSize);
            return;
        }
        const LONG point = vertices_.Point(vertex);
        const Vector& p = point >= 0 ? part_.copy->GetPointR()[point] : none_;
        out_.Reserve(room_);
        const char* start = out_.Cursor();
        out_.Write(text_.positionOpen, p.x, text_.attributeY, p.y, text_.attributeZ, p.z, text_.emptyElementEnd);
        for (LONG e = 0; e < carried_; ++e)
            WriteElement(elements_[e], vertex);
        if (copied.Wanted(vertex))
            copied.Keep(vertex, start, static_cast<LONG>(out_.Cursor() - start));
    }

    void WriteElement(const ElementSource& element, LONG vertex)
    {
        const LONG index = element.stream != nullptr ? vertices_.ValueIndex(*element.stream, vertex) : -1;
        const Vector& v = index >= 0 ? element.stream->values[index] : none_;
        const AttributeSpelling& s = *element.spelling;
        switch (element.components) {
        case 1:
            out_.Write(*s.open, v.x, text_.emptyElementEnd);
            break;
        case 2:
            out_.Write(*s.open, v.x, *s.between[0], v.y, text_.emptyElementEnd);
            break;
        case 3:
            out_.Write(*s.open, v.x, *s.between[0], v.y, *s.between[1], v.z, text_.emptyElementEnd);
            break;
        default: {
            const Real w = index >= 0 && element.stream->fourth != nullptr ? element.stream->fourth[index] : 0;
            out_.Write(*s.open, v.x, *s.between[0], v.y, *s.between[1], v.z, *s.between[2], w, text_.emptyElementEnd);
            break;
        }
        }
    }

    XmlOutputFile& out_;
    const PreparedMesh& part_;
    const SubmeshVertices vertices_;
    const MeshXmlText& text_;
    const bool positions_;
    const Vector none_;
    ElementSource elements_[VertexStreams::kMaxStreams];
    LONG count_ = 0;
    // The leading elements whose text copies reuse.
    LONG carried_ = 0;
    LONG room_ = 0;
};

}  // namespace

void BufferLayout::Add(VertexAttribute attribute, LONG set)
{
    LONG at = 0;
    while (at < count_ && ComesBefore(elements_[at].attribute, elements_[at].set, attribute, set))
        ++at;
    const bool held = at < count_ && elements_[at].attribute == attribute && elements_[at].set == set;
    if (held || count_ == VertexStreams::kMaxStreams)
        return;
    for (LONG i = count_; i > at; --i)
        elements_[i] = elements_[i - 1];
    elements_[at] = Element{attribute, set};
    ++count_;
}

LONG BufferLayout::Sets(VertexAttribute attribute) const
{
    LONG sets = 0;
    for (LONG e = 0; e < count_; ++e)
        sets += elements_[e].attribute == attribute ? 1 : 0;
    return sets;
}

void DeclareBuffer(XmlOutputFile& out, const BufferLayout& buffer)
{
    const MeshXmlText& text = MeshText();
    out.Write(buffer.HoldsPositions() ? text.positionsBufferOpen : text.bufferOpen);
    for (const AttributeEntry& entry : kVertexAttributes)
        SpellingOf(entry.attribute).declare(out, buffer.Sets(entry.attribute), entry.components,
                                            buffer.HoldsPositions());
    out.Write(text.bufferOpenEnd);
}

void WriteBufferVertices(XmlOutputFile& out, const PreparedMesh& part, const BufferLayout& buffer)
{
    VertexWriter(out, part, buffer).WriteAll();
}
