// The list of a submesh's attribute streams, kept in the attributes' order.
#include "vertex_streams.h"

#include <utility>

namespace {

// The streams the list has room for at first: every attribute of a mesh
// without pose morph targets.
constexpr LONG kFirstRoom = 8;

}  // namespace

VertexStreams::~VertexStreams()
{
    // Only the first count_ entries own arrays; the list's own block goes last because the loop
    // still reads it.
    for (LONG i = 0; i < count_; ++i)
        Release(streams_[i]);
    GeFree(streams_);
}

bool VertexStreams::Grow()
{
    // Room runs 0, 8, 16, 32; on failure the list stays as it was.
    const LONG room = room_ == 0 ? kFirstRoom : room_ * 2;
    auto* larger = GeAllocType<AttributeStream>(static_cast<std::size_t>(room));
    if (larger == nullptr)
        return false;
    // The entries are copied with their pointers, so ownership of the values moves to the new
    // block and the old one is freed without Release.
    for (LONG i = 0; i < count_; ++i)
        larger[i] = streams_[i];
    GeFree(streams_);
    streams_ = larger;
    room_ = room;
    return true;
}

void VertexStreams::Release(AttributeStream& stream)
{
    delete[] stream.values;
    GeFree(stream.fourth);
    stream = AttributeStream();
}

AttributeStream* VertexStreams::Find(VertexAttribute attribute, LONG set)
{
    // The result points into the list itself, so a later Put or Remove may shift or free what it
    // refers to.
    for (LONG i = 0; i < count_; ++i)
        if (streams_[i].attribute == attribute && streams_[i].set == set)
            return &streams_[i];
    return nullptr;
}

const AttributeStream* VertexStreams::Find(VertexAttribute attribute, LONG set) const
{
    return const_cast<VertexStreams*>(this)->Find(attribute, set);
}

const Vector* VertexStreams::Values(VertexAttribute attribute) const
{
    const AttributeStream* stream = Find(attribute);
    return stream != nullptr ? stream->values : nullptr;
}

LONG VertexStreams::ValueCount(VertexAttribute attribute) const
{
    const AttributeStream* stream = Find(attribute);
    return stream != nullptr ? stream->count : 0;
}

LONG VertexStreams::Sets(VertexAttribute attribute) const
{
    LONG sets = 0;
    for (LONG i = 0; i < count_; ++i)
        sets += streams_[i].attribute == attribute ? 1 : 0;
    return sets;
}

bool VertexStreams::Put(VertexAttribute attribute, LONG set, StreamRate rate, Vector* values, LONG count, LONG room,
                        Real* fourth)
{
    // This frees the old stream's arrays, so `values` must not be one of them. A replacement also
    // leaves a slot free, so Grow runs only for a new stream.
    Remove(attribute, set);
    if (values == nullptr) {
        GeFree(fourth);
        return true;
    }
    if (count_ == room_ && !Grow()) {
        delete[] values;
        GeFree(fourth);
        return false;
    }
    LONG at = count_;
    // Shifts later entries up from the back. With three entries, of which only the first comes
    // before the new one, entries 2 and 1 move to 3 and 2, and the new stream takes 1.
    while (at > 0 && !ComesBefore(streams_[at - 1].attribute, streams_[at - 1].set, attribute, set)) {
        streams_[at] = streams_[at - 1];
        --at;
    }
    AttributeStream& stream = streams_[at];
    // The slot may still hold a shifted entry's fields; the reset also clears `carried`, which is
    // not set below.
    stream = AttributeStream();
    stream.attribute = attribute;
    stream.set = set;
    stream.rate = rate;
    stream.values = values;
    stream.fourth = fourth;
    stream.count = count;
    stream.room = room;
    ++count_;
    return true;
}

void VertexStreams::Remove(VertexAttribute attribute, LONG set)
{
    AttributeStream* stream = Find(attribute, set);
    if (stream == nullptr)
        return;
    Release(*stream);
    for (LONG i = static_cast<LONG>(stream - streams_); i + 1 < count_; ++i)
        streams_[i] = streams_[i + 1];
    // After the shift the last slot repeats pointers that its neighbour now owns, so it is
    // blanked, not released.
    streams_[--count_] = AttributeStream();
}

void VertexStreams::Swap(VertexStreams& other) noexcept
{
    std::swap(streams_, other.streams_);
    std::swap(count_, other.count_);
    std::swap(room_, other.room_);
}
