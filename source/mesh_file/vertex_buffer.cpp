// One vertex buffer's layout, its opening and its vertices.
#include "vertex_buffer.h"

#include <cstdint>

#include "copied_point_texts.h"
#include "vertex_spelling.h"
#include "mesh/submesh_vertices.h"
#include "text/ogre_xml_text.h"

namespace {

// What one element of the buffer writes for one member: the values of the
// member's stream of it, per point or per corner (none: no value holds
// data, and zeros are written), and its spelling.
struct ElementSource {
    const Vector* values;
    const Real* fourth;
    // What a vertex without a value gets in every component.
    Vector absent;
    // The values that hold data: an index from 0 to below it has one.
    std::uint32_t count;
    bool byCorner;
    bool carried;
    LONG components;
    const Piece* open;
    const Piece* between[kMaxComponents - 1];
};

ElementSource SourceOf(const PreparedMesh& part, const BufferLayout::Element& element)
{
    const AttributeSpelling& spelling = SpellingOf(element.attribute);
    const AttributeEntry& entry = EntryOf(element.attribute);
    ElementSource source{nullptr, nullptr, Vector(entry.absent, entry.absent, entry.absent), 0, false, false,
                         entry.components, spelling.open, {spelling.between[0], spelling.between[1], spelling.between[2]}};
    const AttributeStream* stream = part.streams.Find(element.attribute, element.set);
    if (stream != nullptr && stream->values != nullptr && stream->count > 0) {
        source.values = stream->values;
        source.fourth = stream->fourth;
        source.count = static_cast<std::uint32_t>(stream->count);
        source.byCorner = stream->rate == StreamRate::perCorner;
        source.carried = stream->rate == StreamRate::perPoint && stream->carried;
    }
    return source;
}

// The room a line of `components` values needs in the output's buffer.
constexpr LONG LineRoom(LONG components)
{
    return (components + 1) * kPieceCapacity + components * kNumberTextCapacity;
}

class VertexWriter {
public:
    VertexWriter(XmlOutputFile& out, const PreparedMesh& part, const BufferLayout& buffer)
        : out_(out), part_(part), vertices_(part), table_(part.vertexTable), text_(MeshText()),
          positions_(buffer.HoldsPositions()), count_(buffer.Count())
    {
        for (LONG e = 0; e < count_; ++e)
            elements_[e] = SourceOf(part, buffer[e]);
        // The copies' text is reusable up to the first element whose values
        // the split did not carry: a member's missing values are zeros for
        // copies and sources alike.
        while (carried_ < count_ && (elements_[carried_].values == nullptr || elements_[carried_].carried))
            ++carried_;
        room_ = LineRoom(3);
        for (LONG e = 0; e < carried_; ++e)
            room_ += LineRoom(elements_[e].components);
    }

    void WriteAll()
    {
        const Run carried = RunOf(0, positions_ ? carried_ : 0);
        const Run rest = RunOf(positions_ ? carried_ : 0, count_);
        // The layouts of the usual options: normals (carried by the split or
        // per corner) and texture coordinates, normals alone, texture
        // coordinates alone (also in a buffer of their own), neither.
        if (carried.shape == Shape::three && rest.shape == Shape::two)
            return WriteVertices<Shape::three, Shape::two>(carried, rest);
        if (carried.shape == Shape::three && rest.shape == Shape::none)
            return WriteVertices<Shape::three, Shape::none>(carried, rest);
        if (carried.shape == Shape::none && rest.shape == Shape::two)
            return WriteVertices<Shape::none, Shape::two>(carried, rest);
        if (carried.shape == Shape::none && rest.shape == Shape::none)
            return WriteVertices<Shape::none, Shape::none>(carried, rest);
        if (carried.shape == Shape::none && rest.shape == Shape::threeThenTwo)
            return WriteVertices<Shape::none, Shape::threeThenTwo>(carried, rest);
        if (carried.shape == Shape::none && rest.shape == Shape::three)
            return WriteVertices<Shape::none, Shape::three>(carried, rest);
        WriteVertices<Shape::any, Shape::any>(carried, rest);
    }

private:
    // A run of elements written one after the other, and its shape: the
    // usual layouts have loops over the vertices made for them, which
    // neither loop over the elements nor test their components.
    enum class Shape { none, two, three, threeThenTwo, any };
    struct Run {
        const ElementSource* begin;
        const ElementSource* end;
        Shape shape;
    };

    Run RunOf(LONG first, LONG last) const
    {
        Run run{elements_ + first, elements_ + last, Shape::any};
        if (first == last)
            run.shape = Shape::none;
        else if (last - first == 1 && elements_[first].components == 2)
            run.shape = Shape::two;
        else if (last - first == 1 && elements_[first].components == 3)
            run.shape = Shape::three;
        else if (last - first == 2 && elements_[first].components == 3 && elements_[first + 1].components == 2)
            run.shape = Shape::threeThenTwo;
        return run;
    }

    // Every vertex of the member; in the buffer of the positions the
    // position and the carried run first, as the copies' kept text where
    // there is one.
    template <Shape kCarried, Shape kRest>
    void WriteVertices(const Run& carried, const Run& rest)
    {
        // Copies of the runs' first elements, which the loops keep at hand:
        // the output's bytes cannot alias them.
        const ElementSource carriedOne = carried.begin != carried.end ? *carried.begin : ElementSource{};
        const ElementSource restOne = rest.begin != rest.end ? *rest.begin : ElementSource{};
        const LONG vertexCount = vertices_.Count();
        if (!positions_) {
            for (LONG i = 0; i < vertexCount; ++i) {
                out_.Write(text_.vertexOpen);
                WriteRun<kRest>(rest, restOne, i, vertices_.Point(i));
                out_.Write(text_.vertexClose);
            }
            return;
        }
        // The points the split left come first: their text is kept where a
        // copy will want it; the copies follow, and take the kept text.
        CopiedPointTexts copied(part_);
        const LONG firstCopy = copied.FirstCopy(vertexCount);
        for (LONG i = 0; i < firstCopy; ++i) {
            out_.Write(text_.vertexOpen);
            const LONG point = vertices_.Point(i);
            out_.Reserve(room_);
            const char* start = out_.Cursor();
            WritePosition(point);
            WriteRun<kCarried>(carried, carriedOne, i, point);
            if (copied.Wanted(i))
                copied.Keep(i, start, static_cast<LONG>(out_.Cursor() - start));
            WriteRun<kRest>(rest, restOne, i, point);
            out_.Write(text_.vertexClose);
        }
        for (LONG i = firstCopy; i < vertexCount; ++i) {
            out_.Write(text_.vertexOpen);
            const LONG point = vertices_.Point(i);
            const char* kept = nullptr;
            LONG keptSize = 0;
            if (copied.FindCopy(i, &kept, &keptSize)) {
                out_.WriteBytes(kept, keptSize);
            } else {
                WritePosition(point);
                WriteRun<kCarried>(carried, carriedOne, i, point);
            }
            WriteRun<kRest>(rest, restOne, i, point);
            out_.Write(text_.vertexClose);
        }
    }

    // `first`: the copy of the run's first element.
    template <Shape kShape>
    void WriteRun(const Run& run, const ElementSource& first, LONG vertex, LONG point)
    {
        if constexpr (kShape == Shape::two) {
            WriteTwo(first, IndexOf(first, vertex, point));
        } else if constexpr (kShape == Shape::three) {
            WriteThree(first, IndexOf(first, vertex, point));
        } else if constexpr (kShape == Shape::threeThenTwo) {
            WriteThree(first, IndexOf(first, vertex, point));
            WriteTwo(run.begin[1], IndexOf(run.begin[1], vertex, point));
        } else if constexpr (kShape == Shape::any) {
            for (const ElementSource* element = run.begin; element != run.end; ++element)
                WriteElement(*element, IndexOf(*element, vertex, point));
        }
    }

    // Where the vertex's value of the element stands: its point's, or its
    // first corner's.
    LONG IndexOf(const ElementSource& element, LONG vertex, LONG point) const
    {
        if (!element.byCorner)
            return point;
        return table_ != nullptr ? table_->vertexCorners[vertex] : -1;
    }

    // Inline in both loops over the vertices, which write it millions of
    // times.
    [[gnu::always_inline]] void WritePosition(LONG point)
    {
        const Vector& p = point >= 0 ? part_.copy->GetPointR()[point] : none_;
        out_.Write(text_.positionOpen, p.x, text_.attributeY, p.y, text_.attributeZ, p.z, text_.emptyElementEnd);
    }

    // `index` below 0 or beyond the values gives the attribute's absent value.
    const Vector& ValueAt(const ElementSource& element, LONG index) const
    {
        return static_cast<std::uint32_t>(index) < element.count ? element.values[index] : element.absent;
    }

    void WriteTwo(const ElementSource& element, LONG index)
    {
        const Vector& v = ValueAt(element, index);
        out_.Write(*element.open, v.x, *element.between[0], v.y, text_.emptyElementEnd);
    }

    void WriteThree(const ElementSource& element, LONG index)
    {
        const Vector& v = ValueAt(element, index);
        out_.Write(*element.open, v.x, *element.between[0], v.y, *element.between[1], v.z, text_.emptyElementEnd);
    }

    void WriteElement(const ElementSource& element, LONG index)
    {
        if (element.components == 2) {
            WriteTwo(element, index);
        } else if (element.components == 3) {
            WriteThree(element, index);
        } else {
            const bool has = static_cast<std::uint32_t>(index) < element.count && element.fourth != nullptr;
            WriteAnyWidth(element, ValueAt(element, index), has ? element.fourth[index] : element.absent.x);
        }
    }

    // An element of one or four components.
    void WriteAnyWidth(const ElementSource& element, const Vector& v, Real w)
    {
        const Real components[kMaxComponents] = {v.x, v.y, v.z, w};
        out_.Write(*element.open, components[0]);
        for (LONG k = 1; k < element.components; ++k)
            out_.Write(*element.between[k - 1], components[k]);
        out_.Write(text_.emptyElementEnd);
    }

    XmlOutputFile& out_;
    const PreparedMesh& part_;
    const SubmeshVertices vertices_;
    const VertexTable* table_;
    const MeshXmlText& text_;
    const bool positions_;
    const Vector none_;
    ElementSource elements_[kMaxBufferElements];
    LONG count_;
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
    if (held || count_ == kMaxBufferElements)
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
        if (!entry.writtenApart)
            SpellingOf(entry.attribute)
                .declare(out, buffer.Sets(entry.attribute), entry.components, buffer.HoldsPositions());
    out.Write(text.bufferOpenEnd);
}

void WriteBufferVertices(XmlOutputFile& out, const PreparedMesh& part, const BufferLayout& buffer)
{
    VertexWriter(out, part, buffer).WriteAll();
}
