// The vertices a submesh's file writes when they are not the working
// copy's points: which vertex each triangle corner uses, and which corner
// holds each vertex's attributes.
#pragma once

#include "c4d.h"

// Owns its arrays and releases them when it goes.
class VertexTable {
public:
    C4D_HOST_ALLOCATED

    VertexTable() = default;
    ~VertexTable();
    VertexTable(const VertexTable&) = delete;
    VertexTable& operator=(const VertexTable&) = delete;

    LONG vertexCount = 0;
    // Per corner, the vertex it uses.
    LONG* cornerVertices = nullptr;
    // Per vertex, its first corner, which holds the vertex's attributes
    // (-1: a point no corner uses, see SplitPointsByCorners).
    LONG* vertexCorners = nullptr;
};
