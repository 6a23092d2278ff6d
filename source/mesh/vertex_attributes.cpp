// The entries of the vertex attributes.
#include "vertex_attributes.h"

// Sets how each vertex attribute is treated; the rows must keep the enum's order, because EntryOf
// indexes by its value.
const AttributeEntry kVertexAttributes[kVertexAttributeCount] = {
    {VertexAttribute::normal, 3, true, true},
    {VertexAttribute::colour, 4, false, false, false, false, 1},
    {VertexAttribute::texcoord, 2, false, false},
    {VertexAttribute::poseOffset, 3, false, false, true, true},
    {VertexAttribute::poseNormal, 3, true, false, false, true},
};
