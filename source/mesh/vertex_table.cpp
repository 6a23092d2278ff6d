// The release of a vertex table's arrays.
#include "vertex_table.h"

VertexTable::~VertexTable()
{
    GeFree(cornerVertices);
    GeFree(vertexCorners);
}
