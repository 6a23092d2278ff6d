// OgreMeshUpgrader's steps (OGRE 1.12's Tools/MeshUpgrader), non-interactive:
// buffers reorganised, colours left as they are (no -d3d or -gl), levels of
// detail by distance to the bounding box with the bounds recalculated
// first, edge lists, tangents unless the mesh has some.
#include "mesh_upgrade.h"

#include <OgreDistanceLodStrategy.h>
#include <OgreHardwareBufferManager.h>
#include <OgreLodConfig.h>
#include <OgreMeshLodGenerator.h>
#include <OgreException.h>
#include <OgreSubMesh.h>

#include <algorithm>
#include <string>

namespace convert {
namespace {

// The declaration OGRE recommends for what animates the vertices, where it
// differs from the one they have.
void Reorganise(const Ogre::Mesh& mesh, Ogre::VertexData& data, bool vertexAnimation, bool animationNormals)
{
    Ogre::VertexDeclaration* organised =
        data.vertexDeclaration->getAutoOrganisedDeclaration(mesh.hasSkeleton(), vertexAnimation, animationNormals);
    if (*organised == *data.vertexDeclaration) {
        Ogre::HardwareBufferManager::getSingleton().destroyVertexDeclaration(organised);
        return;
    }
    Ogre::BufferUsageList usages(organised->getMaxSource() + 1, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
    data.reorganiseBuffers(organised, usages);
}

void ReorganiseBuffers(Ogre::Mesh& mesh)
{
    mesh._determineAnimationTypes();
    if (mesh.sharedVertexData != nullptr)
        Reorganise(mesh, *mesh.sharedVertexData, mesh.getSharedVertexDataAnimationType() != Ogre::VAT_NONE,
                   mesh.getSharedVertexDataAnimationIncludesNormals());
    for (unsigned short i = 0; i < mesh.getNumSubMeshes(); ++i) {
        Ogre::SubMesh* submesh = mesh.getSubMesh(i);
        if (!submesh->useSharedVertices)
            Reorganise(mesh, *submesh->vertexData, submesh->getVertexAnimationType() != Ogre::VAT_NONE,
                       submesh->getVertexAnimationIncludesNormals());
    }
}

// The box of the positions and the largest distance from the origin.
void Measure(const Ogre::VertexData& data, Ogre::AxisAlignedBox& box, float& radius)
{
    const Ogre::VertexElement* positions = data.vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    const Ogre::HardwareVertexBufferSharedPtr buffer = data.vertexBufferBinding->getBuffer(positions->getSource());
    auto* vertex = static_cast<unsigned char*>(buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
    for (size_t v = 0; v < data.vertexCount; ++v, vertex += buffer->getVertexSize()) {
        float* p = nullptr;
        positions->baseVertexPointerToElement(vertex, &p);
        const Ogre::Vector3 position(p[0], p[1], p[2]);
        box.merge(position);
        radius = std::max(radius, position.length());
    }
    buffer->unlock();
}

// The bounds the levels of detail are generated on: the vertices' own, unpadded.
void RecalculateBounds(Ogre::Mesh& mesh)
{
    Ogre::AxisAlignedBox box;
    float radius = 0;
    if (mesh.sharedVertexData != nullptr)
        Measure(*mesh.sharedVertexData, box, radius);
    for (unsigned short i = 0; i < mesh.getNumSubMeshes(); ++i)
        if (!mesh.getSubMesh(i)->useSharedVertices)
            Measure(*mesh.getSubMesh(i)->vertexData, box, radius);
    mesh._setBounds(box, false);
    mesh._setBoundingSphereRadius(radius);
}

// Level k at k times the distance, removing k times the percentage.
void GenerateLevels(const MeshUpgrade& upgrade, const Ogre::MeshPtr& mesh)
{
    Ogre::LodConfig config;
    config.mesh = mesh;
    config.strategy = Ogre::DistanceLodBoxStrategy::getSingletonPtr();
    // Value-initialised: the levels' reductions and distances add up from 0.
    Ogre::LodLevel level{};
    for (unsigned short k = 0; k < upgrade.lodLevels; ++k) {
        level.reductionMethod = Ogre::LodLevel::VRM_PROPORTIONAL;
        level.reductionValue += upgrade.lodPercent * 0.01f;
        level.distance += upgrade.lodDistance;
        config.levels.push_back(level);
    }
    RecalculateBounds(*mesh);
    Ogre::MeshLodGenerator().generateLodLevels(config);
}

// OGRE's edge list builder counts a strip's or fan's triangles as its
// indices less two, at every level of detail: of a level with fewer than
// three it would count billions, and crash. A refusal instead.
void CheckStripsAndFans(const Ogre::Mesh& mesh)
{
    for (unsigned short i = 0; i < mesh.getNumSubMeshes(); ++i) {
        const Ogre::SubMesh& submesh = *mesh.getSubMesh(i);
        if (submesh.operationType != Ogre::RenderOperation::OT_TRIANGLE_STRIP &&
            submesh.operationType != Ogre::RenderOperation::OT_TRIANGLE_FAN)
            continue;
        bool tooFew = submesh.indexData->indexCount < 3;
        for (const Ogre::IndexData* level : submesh.mLodFaceList)
            tooFew = tooFew || level->indexCount < 3;
        if (tooFew)
            OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS,
                        "submesh " + std::to_string(i) +
                            " is a strip or fan with a level of fewer than 3 indices, of which OGRE cannot build "
                            "edge lists (-e leaves them out)",
                        "UpgradeMesh");
    }
}

void BuildTangents(const MeshUpgrade& upgrade, Ogre::Mesh& mesh)
{
    unsigned short source = 0, destination = 0;
    // A mesh that has tangents keeps them, as the upgrader keeps them when it is not asked.
    if (mesh.suggestTangentVectorBuildParams(Ogre::VES_TANGENT, source, destination))
        return;
    mesh.buildTangentVectors(Ogre::VES_TANGENT, source, destination, false, false, upgrade.tangentParity);
}

}  // namespace

void UpgradeMesh(const MeshUpgrade& upgrade, const Ogre::MeshPtr& mesh)
{
    if (upgrade.reorganise)
        ReorganiseBuffers(*mesh);
    if (upgrade.lodLevels > 0)
        GenerateLevels(upgrade, mesh);
    if (upgrade.edgeLists) {
        CheckStripsAndFans(*mesh);
        mesh->buildEdgeList();
    }
    else
        mesh->freeEdgeList();
    if (upgrade.tangents)
        BuildTangents(upgrade, *mesh);
}

}  // namespace convert
