// The declaration is made with OGRE's own calls, buffer by buffer, so that
// its element types (a colour becomes this platform's packed colour) and
// texture coordinate sets are OGRE's.
#include "geometry_assembly.h"

#include <OgreHardwareBufferManager.h>
#include <OgreMath.h>

#include <algorithm>

#include "attribute_values.h"

namespace convert {
namespace {

void Declare(const VertexBufferLayout& layout, unsigned short source, unsigned short& textureSets,
             Ogre::VertexDeclaration& declaration)
{
    for (const VertexElementSpec& element : layout.elements) {
        if (element.semantic == Ogre::VES_TEXTURE_COORDINATES)
            declaration.addElement(source, element.offset, element.type, element.semantic, textureSets++);
        else
            declaration.addElement(source, element.offset, element.type, element.semantic);
    }
}

// The mesh's bounds with this geometry's, unpadded, as OGRE sets them.
void MergeBounds(Ogre::Mesh& mesh, const GeometryBounds& bounds)
{
    const Ogre::AxisAlignedBox& current = mesh.getBounds();
    const Ogre::Real currentRadius = mesh.getBoundingSphereRadius();
    const Ogre::Real radius = Ogre::Math::Sqrt(bounds.maxSquaredRadius);
    if (current.isNull()) {
        mesh._setBounds(Ogre::AxisAlignedBox(bounds.min, bounds.max), false);
        mesh._setBoundingSphereRadius(radius);
        return;
    }
    Ogre::AxisAlignedBox merged(bounds.min, bounds.max);
    merged.merge(current);
    mesh._setBounds(merged, false);
    mesh._setBoundingSphereRadius(std::max(radius, currentRadius));
}

}  // namespace

void AssembleGeometry(const MeshAssembly& assembly, const Element& geometry, Ogre::VertexData& vertexData)
{
    const std::int32_t claimed = RequiredInt(geometry, Name::vertexcount);
    if (claimed <= 0)
        return;  // OGRE reads no buffers of it
    unsigned short source = 0, textureSets = 0;
    bool counted = false;
    for (Element vertexBuffer : geometry.Children(Name::vertexbuffer)) {
        VertexBufferData& data = assembly.document.buffers[vertexBuffer.Bulk()];
        Declare(data.layout, source, textureSets, *vertexData.vertexDeclaration);
        if (data.count != static_cast<std::size_t>(claimed))
            assembly.Warn("vertex count (" + std::to_string(data.count) + ") is not as claimed (" +
                              std::to_string(claimed) + ")",
                          vertexBuffer);
        // OGRE gives the geometry the last buffer's count and writes every
        // buffer with it: a shorter one would be read beyond its end.
        if (counted && data.count != vertexData.vertexCount)
            throw ReadError("the vertex buffers of one geometry hold " + std::to_string(vertexData.vertexCount) +
                                " and " + std::to_string(data.count) + " vertices",
                            vertexBuffer.Offset());
        counted = true;
        vertexData.vertexCount = data.count;
        Ogre::HardwareVertexBufferSharedPtr buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
            data.layout.vertexSize, data.count, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
        vertexData.vertexBufferBinding->setBinding(source, buffer);
        if (!data.bytes.empty())
            buffer->writeData(0, data.bytes.size(), data.bytes.data(), true);
        std::vector<unsigned char>().swap(data.bytes);
        ++source;
    }
    MergeBounds(assembly.mesh, assembly.document.bounds[geometry.Bulk()]);
}

}  // namespace convert
