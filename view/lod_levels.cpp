// The levels of detail of a sheet: what each holds, and forcing one.
#include "lod_levels.h"

#include <cstdio>

#include <Ogre.h>
#include <OgreLodStrategy.h>

namespace view {
namespace {

// LOD levels the sheet shows at most (Umbrix's export makes up to 8).
constexpr std::size_t kMostLodTiles = 8;
// A strip or fan of n indices has n - 2 triangles.
constexpr std::size_t kStripOverhead = 2;
constexpr std::size_t kCornersPerTriangle = 3;

std::size_t Triangles(const Ogre::SubMesh& submesh, const Ogre::IndexData& indices)
{
    const std::size_t count = indices.indexCount;
    if (submesh.operationType == Ogre::RenderOperation::OT_TRIANGLE_LIST)
        return count / kCornersPerTriangle;
    if (submesh.operationType == Ogre::RenderOperation::OT_TRIANGLE_STRIP ||
        submesh.operationType == Ogre::RenderOperation::OT_TRIANGLE_FAN)
        return count > kStripOverhead ? count - kStripOverhead : 0;
    return 0;
}

// At `level`, 0 the full mesh.
std::size_t TrianglesAt(const Ogre::Mesh& mesh, unsigned short level)
{
    std::size_t total = 0;
    for (unsigned short i = 0; i < mesh.getNumSubMeshes(); ++i) {
        const Ogre::SubMesh& submesh = *mesh.getSubMesh(i);
        if (level == 0)
            total += Triangles(submesh, *submesh.indexData);
        else if (level - 1u < submesh.mLodFaceList.size())
            total += Triangles(submesh, *submesh.mLodFaceList[level - 1]);
    }
    return total;
}

// "from 7.39" for a distance, "below 120 pixels" for a pixel count.
std::string Threshold(const Ogre::Mesh& mesh, unsigned short level)
{
    const Ogre::Real value = mesh.getLodLevel(level).userValue;
    const std::string strategy = mesh.getLodStrategy()->getName();
    char text[64];
    if (strategy.find("distance") != std::string::npos)
        std::snprintf(text, sizeof text, "from %.3g", static_cast<double>(value));
    else
        std::snprintf(text, sizeof text, "%s %.3g", strategy.c_str(), static_cast<double>(value));
    return text;
}

}  // namespace

std::vector<SheetLodLevel> SheetLodLevels(const Ogre::Mesh& mesh, std::size_t* more)
{
    std::vector<SheetLodLevel> levels;
    *more = 0;
    if (mesh.hasManualLodLevel())
        return levels;
    const std::string full = std::to_string(TrianglesAt(mesh, 0));
    for (unsigned short level = 1; level < mesh.getNumLodLevels(); ++level) {
        if (levels.size() == kMostLodTiles) {
            ++*more;
            continue;
        }
        levels.push_back({level, "LOD " + std::to_string(level) + " \u00b7 " +
                                     std::to_string(TrianglesAt(mesh, level)) + "/" + full +
                                     " triangles \u00b7 " + Threshold(mesh, level)});
    }
    return levels;
}

void ShowLodLevel(Ogre::Entity& entity, unsigned short index)
{
    // The entity clamps OGRE's choice of level between these two, as it
    // draws for a camera.
    if (index == 0)
        entity.setMeshLodBias(1);
    else
        entity.setMeshLodBias(1, index, index);
}

}  // namespace view
