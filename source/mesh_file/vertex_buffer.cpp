// One vertex buffer's layout, its opening and its vertices.
#include "vertex_buffer.h"

#include "copied_point_texts.h"
#include "vertex_spelling.h"
#include "mesh/submesh_vertices.h"
#include "text/ogre_xml_text.h"

namespace {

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
        const LONG vertexCount = vertices_.Count();
        if (!positions_) {
            for (LONG i = 0; i < vertexCount; ++i) {
                out_.Write(text_.vertexOpen);
                for (LONG e = 0; e < count_; ++e)
                    WriteElement(elements_[e], i);
                out_.Write(text_.vertexClose);
            }
            return;
        }
        CopiedPointTexts copied(part_);
        for (LONG i = 0; i < vertexCount; ++i) {
            out_.Write(text_.vertexOpen);
            WriteReusedStart(copied, i);
            for (LONG e = carried_; e < count_; ++e)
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
