// Where OGRE would index beyond its level table, read a face list of a
// submesh without faces, or write a level missing a submesh's face list,
// the document is refused instead.
#include "lod_assembly.h"

#include <OgreHardwareBufferManager.h>
#include <OgreLodStrategy.h>
#include <OgreIteratorWrapper.h>
#include <OgreLodStrategyManager.h>
#include <OgreMath.h>

#include <limits>

#include "attribute_values.h"

namespace convert {
namespace {

// Fills the mesh's level table and the per-submesh lists of reduced faces from the kept level
// elements. AssembleLevelsOfDetail sets the strategy, sizes the tables, then hands each child
// element to the manual or the generated routine by its name. Both routines take the level's value
// through UserValue and let the mesh's strategy convert it, so the strategy has to be in place
// first. Level 0 is the full mesh: numbering starts at 1, and level n has its face lists in slot n
// - 1. The submeshes and their index buffers must already exist.
constexpr std::uint32_t kMostLevels = std::numeric_limits<unsigned short>::max();

// A level's value: `value`, or the root of the older fromdepthsquared.
Ogre::Real UserValue(const MeshAssembly& assembly, const Element& level)
{
    // A level with both attributes uses value, without a warning.
    if (level.Find(Name::value) != nullptr)
        return RequiredReal(level, Name::value);
    // With neither attribute, the refusal names the current one, value.
    if (level.Find(Name::fromdepthsquared) == nullptr)
        RefuseAttribute(level, Name::value, "has no attribute");
    assembly.Warn("'fromdepthsquared' attribute has been renamed to 'value'.", level);
    // The older attribute held a squared distance: 10000 gives 100.
    return Ogre::Math::Sqrt(RequiredReal(level, Name::fromdepthsquared));
}

void AssembleManualLevel(const MeshAssembly& assembly, const Element& level, unsigned short index)
{
    Ogre::MeshLodUsage usage;
    usage.userValue = UserValue(assembly, level);
    // Converted by the strategy the mesh has now; a distance strategy squares it, so 100 becomes
    // 10000.
    usage.value = assembly.mesh.getLodStrategy()->transformUserValue(usage.userValue);
    usage.manualName = RequiredText(level, Name::meshname);
    usage.edgeData = nullptr;
    // The other mesh supplies the faces, but each submesh still gets an empty IndexData, so that
    // no slot of this level stays null.
    for (unsigned short s = 0; s < assembly.mesh.getNumSubMeshes(); ++s)
        assembly.mesh.getSubMesh(s)->mLodFaceList[index - 1] = OGRE_NEW Ogre::IndexData();
    assembly.mesh._setLodUsage(index, usage);
}

// Writes the first `count` indices, in the width the buffer was created with. The caller has
// checked that at least `count` are there.
void WriteIndices(const std::vector<std::uint32_t>& indices, std::size_t count, bool use32Bit,
                  Ogre::HardwareIndexBuffer& buffer)
{
    if (use32Bit) {
        buffer.writeData(0, count * sizeof(std::uint32_t), indices.data(), true);
        return;
    }
    // Narrowing loses nothing, because the caller has held 16-bit lists to indices below 65536.
    std::vector<std::uint16_t> shorts(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(count));
    buffer.writeData(0, count * sizeof(std::uint16_t), shorts.data(), true);
}

// Each list is checked against its submesh's vertices before a buffer is made for it. One buffer
// variable serves all the lists of the level, and it starts out null for each level.
void AssembleGeneratedLevel(const MeshAssembly& assembly, const Element& level, unsigned short index)
{
    Ogre::MeshLodUsage usage;
    usage.userValue = UserValue(assembly, level);
    usage.value = assembly.mesh.getLodStrategy()->transformUserValue(usage.userValue);
    usage.manualMesh.reset();
    usage.manualName = "";
    usage.edgeData = nullptr;
    assembly.mesh._setLodUsage(index, usage);

    // As in OGRE, a list of no faces takes the buffer of the list before it.
    Ogre::HardwareIndexBufferSharedPtr buffer;
    for (Element faceList : level.Children(Name::lodfacelist)) {
        Ogre::SubMesh& submesh = assembly.SubmeshAt(faceList, Name::submeshindex);
        // The cast keeps 16 bits, so 65536 would turn into 0; it depends on SubmeshAt having
        // looked up the same attribute first.
        const unsigned short submeshIndex = static_cast<unsigned short>(RequiredInt(faceList, Name::submeshindex));
        const std::uint32_t faces = RequiredUnsigned(faceList, Name::numfaces);
        if (faces > kMostLevels)
            throw ReadError(Described(faceList) + " numfaces=\"" + std::to_string(faces) + "\": at most 65535",
                            faceList.Offset());
        const LodFaceData& data = assembly.document.lodFaces[faceList.Bulk()];
        const std::size_t count = std::size_t(faces) * 3;
        if (faces > 0) {
            // The reduced buffer takes its index type from the submesh's full one, and
            // AssembleFaces creates none for a submesh with no faces.
            if (!submesh.indexData->indexBuffer)
                throw ReadError("a reduced face list for a submesh without faces", faceList.Offset());
            // Too few faces are refused, surplus ones ignored: numfaces 4 needs 12 indices, so 9
            // are refused as 3 faces, while 15 are cut to 12.
            if (data.indices.size() < count)
                throw ReadError(Described(faceList) + " holds " + std::to_string(data.indices.size() / 3) +
                                    " faces, not numfaces=\"" + std::to_string(faces) + "\"",
                                faceList.Offset());
            const Ogre::HardwareIndexBuffer::IndexType type = submesh.indexData->indexBuffer->getType();
            const bool use32Bit = type == Ogre::HardwareIndexBuffer::IT_32BIT;
            // A 16-bit buffer reaches only index 65535, so with 70000 vertices the bound is 65536
            // rather than 70000.
            CheckIndices(data.indices.data(), count,
                         use32Bit ? assembly.VerticesOf(submesh, faceList).vertexCount
                                  : std::min<std::size_t>(assembly.VerticesOf(submesh, faceList).vertexCount, 65536),
                         faceList, "a reduced face list");
            buffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
                type, count, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY);
            WriteIndices(data.indices, count, use32Bit, *buffer);
        }
        // Allocated after the checks, so that a refused list leaves no IndexData without an owner.
        Ogre::IndexData* faceData = new Ogre::IndexData();  // the submesh deletes it
        faceData->indexCount = count;
        faceData->indexStart = 0;
        faceData->indexBuffer = buffer;
        assembly.mesh._setSubMeshLodFaceList(submeshIndex, index, faceData);
    }
    // A slot still null had no list in this level; a submesh with no faces left needs one with
    // numfaces 0.
    for (unsigned short s = 0; s < assembly.mesh.getNumSubMeshes(); ++s)
        if (assembly.mesh.getSubMesh(s)->mLodFaceList[index - 1] == nullptr)
            throw ReadError(Described(level) + " has no <lodfacelist> for submesh " + std::to_string(s), level.Offset());
}

}  // namespace

void AssembleLevelsOfDetail(const MeshAssembly& assembly, const Element& levels)
{
    // Without the attribute the mesh keeps the strategy it already has.
    if (const char* name = OptionalText(levels, Name::strategy)) {
        Ogre::LodStrategy* strategy = Ogre::LodStrategyManager::getSingleton().getStrategy(name);
        if (strategy == nullptr)
            throw ReadError(Described(levels) + " strategy=\"" + name + "\" is not one of OGRE's LOD strategies",
                            levels.Offset());
        assembly.mesh.setLodStrategy(strategy);
    }
    const std::uint32_t count = RequiredUnsigned(levels, Name::numlevels);
    if (count < 1 || count > kMostLevels)
        throw ReadError(Described(levels) + " numlevels=\"" + std::to_string(count) + "\": 1 to 65535 levels",
                        levels.Offset());
    // Sizes the level table and every submesh's face lists, which is why the submeshes come first.
    // The count includes level 0.
    assembly.mesh._setLodInfo(static_cast<unsigned short>(count));
    unsigned short index = 1;
    for (Element level : levels.Children()) {
        const bool manual = level.name() == Name::lodmanual, generated = level.name() == Name::lodgenerated;
        // With numlevels 3 the valid indexes are 1 and 2, so a third level element is refused
        // before anything is written past the tables.
        if ((manual || generated) && index >= count)
            throw ReadError(Described(level) + " is one level more than numlevels=\"" + std::to_string(count) + "\"",
                            level.Offset());
        if (manual)
            AssembleManualLevel(assembly, level, index);
        else if (generated)
            AssembleGeneratedLevel(assembly, level, index);
        // A child of another name uses up a number too.
        ++index;
    }
}

}  // namespace convert
