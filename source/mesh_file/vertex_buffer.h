// One vertex buffer of a submesh: the attributes it holds (each stream,
// attribute and set, that a member has), its opening that declares them,
// and its vertices, element by element in the attributes' order.
#pragma once

#include "c4d.h"
#include "mesh/prepared_mesh.h"
#include "text/xml_output_file.h"

// The most elements a buffer holds: every attribute of the list in a few
// sets.
constexpr LONG kMaxBufferElements = 8;

class BufferLayout {
public:
    // `positions`: the buffer that holds the positions (and every attribute
    // of a mesh without a skeleton).
    explicit BufferLayout(bool positions) : positions_(positions) {}

    bool HoldsPositions() const { return positions_; }
    // Adds a stream's attribute and set, where the buffer does not hold it
    // yet, in the attributes' order; one beyond the room is left out.
    void Add(VertexAttribute attribute, LONG set);

    struct Element {
        VertexAttribute attribute;
        LONG set;
    };
    LONG Count() const { return count_; }
    const Element& operator[](LONG index) const { return elements_[index]; }
    // The sets of `attribute` the buffer holds.
    LONG Sets(VertexAttribute attribute) const;

private:
    bool positions_;
    Element elements_[kMaxBufferElements];
    LONG count_ = 0;
};

// The buffer's opening: <vertexbuffer with the declaration of each
// attribute.
void DeclareBuffer(XmlOutputFile& out, const BufferLayout& buffer);

// The vertices of one member in the buffer. A value the member has none of
// is written as its attribute's absent value (zeros, white for a colour),
// as is the position of a vertex whose corner names no point as zeros.
void WriteBufferVertices(XmlOutputFile& out, const PreparedMesh& part, const BufferLayout& buffer);
