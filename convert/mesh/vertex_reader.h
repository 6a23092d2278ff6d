// One <vertex> read into its place in the vertex buffer's bytes: the first
// child of each kind the buffer declares (position, normal, tangent,
// binormal, colours) and its texcoord children in order, each written as
// OGRE's readGeometry writes it; the position also into the bounds.
#pragma once

#include <cstdint>

#include "events.h"
#include "geometry_bounds.h"
#include "mesh_document.h"

namespace convert {

class VertexReader {
public:
    // A new vertex at the end of `buffer`.
    void Begin(VertexBufferData& buffer, GeometryBounds& bounds, std::uint64_t offset);
    // A child element of the vertex.
    void Child(const ElementView& child);
    // The vertex ended: refuses when an element the buffer declares is missing.
    void End();

private:
    void Write(const ElementView& child, std::size_t element);
    unsigned char* Slot(std::size_t element);

    VertexBufferData* buffer_ = nullptr;
    GeometryBounds* bounds_ = nullptr;
    std::uint64_t offset_ = 0;
    std::uint32_t written_ = 0;        // one bit for each element of the layout
    std::size_t textureCoordinates_ = 0;  // texcoord children so far
};

}  // namespace convert
