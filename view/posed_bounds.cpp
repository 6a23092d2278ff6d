// Reading the posed vertices back from OGRE's vertex buffers.
#include "posed_bounds.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <Ogre.h>

namespace view {

namespace {

void AddVertices(const Ogre::VertexData& data, PosedBounds* bounds)
{
    const Ogre::VertexElement* position = data.vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    if (!position || position->getType() != Ogre::VET_FLOAT3 || data.vertexCount == 0)
        return;
    const Ogre::HardwareVertexBufferSharedPtr& buffer = data.vertexBufferBinding->getBuffer(position->getSource());
    // Only the vertices the buffer holds, whatever the file's counts say.
    std::size_t held = buffer->getNumVertices();
    std::size_t count = data.vertexStart < held ? std::min(data.vertexCount, held - data.vertexStart) : 0;
    if (count == 0 || position->getOffset() + sizeof(float[3]) > buffer->getVertexSize())
        return;
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    const unsigned char* vertex =
        static_cast<const unsigned char*>(lock.pData) + data.vertexStart * buffer->getVertexSize();
    for (std::size_t i = 0; i < count; ++i, vertex += buffer->getVertexSize()) {
        float* xyz = nullptr;
        position->baseVertexPointerToElement(const_cast<unsigned char*>(vertex), &xyz);
        if (std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2]))
            bounds->bounds.merge(Ogre::Vector3(xyz[0], xyz[1], xyz[2]));
        else
            ++bounds->notFinite;
    }
}

}  // namespace

void PoseOnCpu(Ogre::Entity& entity)
{
    entity.addSoftwareAnimationRequest(false);
}

PosedBounds MeasurePose(Ogre::Root& root, Ogre::Entity& entity)
{
    // A frame of its own (OGRE counts frames when rendering is queued), so
    // OGRE sees the animation states as changed and poses the bones anew.
    root._fireFrameStarted();
    entity._updateAnimation();
    PosedBounds bounds;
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
