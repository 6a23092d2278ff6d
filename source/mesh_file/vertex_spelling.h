// How the mesh file spells each vertex attribute, one entry per attribute
// (mesh/vertex_attributes.h): its element inside a vertex, and its
// declaration in the opening of a vertex buffer.
#pragma once

#include "c4d.h"
#include "mesh/vertex_attributes.h"
#include "text/ogre_xml_text.h"
#include "text/xml_output_file.h"

struct AttributeSpelling {
    VertexAttribute attribute;
    // The element's text up to its first component, and between the
    // components; the element ends as every empty element does.
    const Piece* open;
    const Piece* between[kMaxComponents - 1];
    // Declares `sets` streams of the attribute of `components` each in a
    // buffer's opening; 0 sets: the buffer holds none. `positions`: the
    // buffer holds the positions.
    void (*declare)(XmlOutputFile& out, LONG sets, LONG components, bool positions);
};

const AttributeSpelling& SpellingOf(VertexAttribute attribute);
