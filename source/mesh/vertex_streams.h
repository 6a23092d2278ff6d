// A prepared submesh's vertex attributes as one list of streams: the
// values of one attribute (one set of it), one per point of the working
// copy or one per triangle corner, kept in the attributes' order
// (vertex_attributes.h). Preparation fills them, sharing compares corners
// stream by stream, the writer writes them in order.
#pragma once

#include "c4d.h"
#include "vertex_attributes.h"

// Corner c of triangle i is 3i + c (a, b, c).
enum class StreamRate { perPoint, perCorner };

struct AttributeStream {
    VertexAttribute attribute = VertexAttribute::normal;
    LONG set = 0;  // which of its attribute: the texture coordinate set
    StreamRate rate = StreamRate::perPoint;
    // The first three components of each value; components the attribute
    // does not have are not written or compared.
    Vector* values = nullptr;
    // The fourth component, for an attribute of four; null otherwise.
    Real* fourth = nullptr;
    // The values that hold data, and the room there is for them (a stream
    // made before the vertex split has room for the points it adds).
    LONG count = 0;
    LONG room = 0;
    // The vertex split copied each new point's value from the point it
    // copies, so a copy's value is its source's.
    bool carried = false;

    const AttributeEntry& Entry() const { return EntryOf(attribute); }
    LONG Components() const { return Entry().components; }
};

// Owns its streams' values and releases them when it goes. The list grows
// as streams come: a face's pose morph targets are a stream each.
class VertexStreams {
public:
    VertexStreams() = default;
    ~VertexStreams();
    VertexStreams(const VertexStreams&) = delete;
    VertexStreams& operator=(const VertexStreams&) = delete;

    LONG Count() const { return count_; }
    AttributeStream& operator[](LONG index) { return streams_[index]; }
    const AttributeStream& operator[](LONG index) const { return streams_[index]; }

    // The stream of `attribute` in set `set`, or null.
    AttributeStream* Find(VertexAttribute attribute, LONG set = 0);
    const AttributeStream* Find(VertexAttribute attribute, LONG set = 0) const;
    // The values of the attribute's first set, or null; and how many hold data.
    const Vector* Values(VertexAttribute attribute) const;
    LONG ValueCount(VertexAttribute attribute) const;
    // How many sets of `attribute` there are.
    LONG Sets(VertexAttribute attribute) const;

    // Takes `values` (an array of `room` entries, released with delete[],
    // the first `count` holding data) and, for an attribute of four
    // components, `fourth` (as many, from the host's allocator, released
    // with GeFree) as the stream of `attribute` in set `set`, in place of
    // one it had. Null values remove the stream. False, with the values
    // released, when the list could not grow.
    bool Put(VertexAttribute attribute, LONG set, StreamRate rate, Vector* values, LONG count, LONG room,
             Real* fourth = nullptr);
    // Releases the stream of `attribute` in set `set`, if any.
    void Remove(VertexAttribute attribute, LONG set = 0);

    // Exchanges every stream with `other`.
    void Swap(VertexStreams& other) noexcept;

private:
    static void Release(AttributeStream& stream);
    bool Grow();

    AttributeStream* streams_ = nullptr;
    LONG count_ = 0;
    LONG room_ = 0;
};
