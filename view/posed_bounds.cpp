// Reading the posed vertices back from OGRE's vertex buffers.
#include "posed_bounds.h"

#include <set>

#include <Ogre.h>

namespace view {

namespace {

void AddVertices(const Ogre::VertexData& data, Ogre::AxisAlignedBox* bounds)
{
    const Ogre::VertexElement* position = data.vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    if (!position || position->getType() != Ogre::VET_FLOAT3 || data.vertexCount == 0)
        return;
    const Ogre::HardwareVertexBufferSharedPtr& buffer = data.vertexBufferBinding->getBuffer(position->getSource());
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    const unsigned char* vertex =
        static_cast<const unsigned char*>(lock.pData) + data.vertexStart * buffer->getVertexSize();
    for (std::size_t i = 0; i < data.vertexCount; ++i, vertex += buffer->getVertexSize()) {
        float* xyz = nullptr;
        position->baseVertexPointerToElement(const_cast<unsigned char*>(vertex), &xyz);
        bounds->merge(Ogre::Vector3(xyz[0], xyz[1], xyz[2]));
    }
}

}  // namespace

void PoseOnCpu(Ogre::Entity& entity)
{
    entity.addSoftwareAnimationRequest(false);
}

Ogre::AxisAlignedBox PosedBounds(Ogre::Root& root, Ogre::Entity& entity)
{
    // A frame of its own (OGRE counts frames when rendering is queued), so
    // OGRE sees the animation states as changed and poses the bones anew.
    root._fireFrameStarted();
    entity._updateAnimation();
    Ogre::AxisAlignedBox bounds;
    std::set<const Ogre::VertexData*> measured;
    for (std::size_t i = 0; i < entity.getNumSubEntities(); ++i) {
        Ogre::RenderOperation operation;
        entity.getSubEntity(i)->getRenderOperation(operation);
        if (operation.vertexData && measured.insert(operation.vertexData).second)
            AddVertices(*operation.vertexData, &bounds);
    }
    root._fireFrameRenderingQueued();
    root._fireFrameEnded();
    return bounds;
}

}  // namespace view
