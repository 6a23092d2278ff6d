// The vertex elements one <vertexbuffer> declares, in OGRE's order
// (position, normal, tangent, binormal, diffuse, specular, texture
// coordinates), their types and their offsets in a vertex.
#pragma once

#include <OgreHardwareVertexBuffer.h>

#include <cstddef>
#include <vector>

#include "element_tree.h"
#include "events.h"
#include "warnings.h"

namespace convert {

struct VertexElementSpec {
    Ogre::VertexElementSemantic semantic;
    Ogre::VertexElementType type;
    std::size_t offset;
};

struct VertexBufferLayout {
    std::vector<VertexElementSpec> elements;
    std::size_t vertexSize = 0;
    int textureCoordinateSets = 0;
};

// `colourType` is the type of the diffuse and specular colours (-d3d, -gl).
// Notes the dimensions OGRE does not recognise in `warnings`, when given.
VertexBufferLayout LayoutOf(const ElementView& vertexBuffer, Ogre::VertexElementType colourType, Warnings* warnings);
VertexBufferLayout LayoutOf(const Element& vertexBuffer, Ogre::VertexElementType colourType, Warnings* warnings);

}  // namespace convert
