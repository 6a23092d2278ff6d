// The order of OGRE's importMesh, each part the way it reads it.
#include "mesh_assembly.h"

#include <OgreHardwareBufferManager.h>
#include <OgreMaterialManager.h>
#include <OgreSkeletonManager.h>

#include "assembly_context.h"
#include "attribute_values.h"
#include "bone_assignment_assembly.h"
#include "geometry_assembly.h"
#include "lod_assembly.h"
#include "submesh_form.h"
#include "vertex_animation_assembly.h"

namespace convert {
namespace {

// Builds the mesh from the element tree and the bulk stores its elements point at. AssembleMesh
// visits the sections in a fixed order, whatever their order in the document, because later ones
// lean on earlier ones: submeshes may use the shared vertices, and names, extremes and levels
// address submeshes by number. Within a submesh the faces are written before its vertices are
// known, so their indices are checked afterwards, from the store, which is then freed.
constexpr const char* kEmptyMaterial =
    "empty material name encountered. This violates the specs and can lead to crashes.";

// Four faces take 12 indices as a list and 6 as a strip or fan. No faces would give 2 for a strip,
// so the caller leaves before asking.
std::size_t IndexCount(const SubmeshForm& form, std::size_t faces, const Element& where)
{
    switch (form.operation) {
    case Ogre::RenderOperation::OT_TRIANGLE_LIST:
        return faces * 3;
    case Ogre::RenderOperation::OT_TRIANGLE_FAN: case Ogre::RenderOperation::OT_TRIANGLE_STRIP:
        return faces + 2;
    default:
        throw ReadError("operationType not implemented", where.Offset());
    }
}

void AssembleFaces(const MeshAssembly& assembly, const Element& faces, const SubmeshForm& form, Ogre::SubMesh& submesh)
{
    FaceData& data = assembly.document.faces[faces.Bulk()];
    const char* claimed = OptionalText(faces, Name::count);
    // The claimed count only decides whether to warn; everything after uses the number of faces
    // read.
    if (LenientInt(faces, Name::count) != static_cast<std::int64_t>(data.count))
        assembly.Warn("face count (" + std::to_string(data.count) + ") is not as claimed (" +
                          (claimed ? claimed : "") + ")",
                      faces);
    // Leaves the submesh without an index buffer, which AssembleGeneratedLevel tests for before it
    // accepts reduced faces.
    if (data.count == 0)
        return;
    // Sizes the buffer from the face count, while the writes below go by the stored indices. The
    // two agree as long as ReadFace stores three indices for each face of a list, and for a strip
    // or fan three for the first and one for each after.
    submesh.indexData->indexCount = IndexCount(form, data.count, faces);
    Ogre::HardwareIndexBufferSharedPtr buffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        form.use32BitIndexes ? Ogre::HardwareIndexBuffer::IT_32BIT : Ogre::HardwareIndexBuffer::IT_16BIT,
        submesh.indexData->indexCount, Ogre::HardwareBuffer::HBU_DYNAMIC, false);
    submesh.indexData->indexBuffer = buffer;
    if (form.use32BitIndexes) {
        buffer->writeData(0, data.indices.size() * sizeof(std::uint32_t), data.indices.data(), true);
    } else {
        std::vector<std::uint16_t> shorts(data.indices.begin(), data.indices.end());
        buffer->writeData(0, shorts.size() * sizeof(std::uint16_t), shorts.data(), true);
    }
}

// After the submesh's vertices are known: its indices refer to them.
void CheckFaces(const MeshAssembly& assembly, const Element& faces, const Ogre::SubMesh& submesh)
{
    FaceData& data = assembly.document.faces[faces.Bulk()];
    if (!data.indices.empty()) {
        // Looked up only when there are indices to hold against the vertices.
        const Ogre::VertexData& vertices = assembly.VerticesOf(submesh, faces);
        CheckIndices(data.indices.data(), data.indices.size(), vertices.vertexCount, faces, "a face");
    }
    // Swapping with a temporary gives the memory back at the end of the statement; clear() would
    // keep the capacity. data.count is left as it was.
    FaceData().indices.swap(data.indices);
}

void AssembleTextureAliases(const Element& textures, Ogre::SubMesh& submesh)
{
    // Takes every child whatever its name, as the reader kept them.
    for (Element alias : textures.Children())
        submesh.addTextureAlias(RequiredText(alias, Name::alias), RequiredText(alias, Name::name));
}

void AssembleSubmesh(const MeshAssembly& assembly, const Element& element)
{
    // Created before anything is read from the element, so a submesh's number is its place in the
    // document.
    Ogre::SubMesh* submesh = assembly.mesh.createSubMesh();
    const char* material = OptionalText(element, Name::material);
    // A missing name and an empty one are treated alike: a warning, and no material set.
    if (material != nullptr && material[0] != '\0')
        // Only the name is kept: a material of that name stands in for it.
        submesh->setMaterial(Ogre::MaterialManager::getSingleton().create(material, Ogre::RGN_DEFAULT));
    else
        assembly.Warn(kEmptyMaterial, element);
    const SubmeshForm form = FormOf(element);
    submesh->operationType = form.operation;
    submesh->useSharedVertices = form.useSharedVertices;
    // When the form reads no faces, the reader kept the element as a leaf without a store, so its
    // Bulk() must not be used; the empty Element skips both face steps below.
    Element faces = form.readFaces ? element.Child(Name::faces) : Element();
    if (faces)
        AssembleFaces(assembly, faces, form, *submesh);
    // The reader applies the same condition: the geometry of a submesh on shared vertices has no
    // bounds or buffers to assemble.
    if (!form.useSharedVertices) {
        if (Element geometry = element.Child(Name::geometry)) {
            submesh->vertexData = new Ogre::VertexData();
            AssembleGeometry(assembly, geometry, *submesh->vertexData);
        }
    }
    // Has to follow the geometry above, which may only just have created these vertices. Their
    // count bounds the bone assignments.
    const Ogre::VertexData& vertices = assembly.VerticesOf(*submesh, element);
    if (faces)
        CheckFaces(assembly, faces, *submesh);
    if (Element textures = element.Child(Name::textures))
        AssembleTextureAliases(textures, *submesh);
    if (Element assignments = element.Child(Name::boneassignments))
        AssembleBoneAssignments(assembly, assignments, vertices.vertexCount, nullptr, submesh);
}

void AssembleSkeletonLink(const MeshAssembly& assembly, const Element& link)
{
    // Only the name is kept: the skeleton itself is not read.
    Ogre::SkeletonPtr skeleton =
        Ogre::SkeletonManager::getSingleton().create(RequiredText(link, Name::name), assembly.mesh.getGroup());
    assembly.mesh._notifySkeleton(skeleton);
}

void AssembleSubmeshNames(const MeshAssembly& assembly, const Element& names)
{
    for (Element name : names.Children()) {
        // Called for its check of the number, the result being dropped, before the cast below
        // narrows it.
        assembly.SubmeshAt(name, Name::index);
        assembly.mesh.nameSubMesh(RequiredText(name, Name::name),
                                  static_cast<unsigned short>(RequiredInt(name, Name::index)));
    }
}

void AssembleExtremes(const MeshAssembly& assembly, const Element& extremes)
{
    for (Element entry : extremes.Children()) {
        Ogre::SubMesh& submesh = assembly.SubmeshAt(entry, Name::index);
        // A second entry for the same submesh replaces the points of the first instead of adding
        // to them.
        submesh.extremityPoints.clear();
        for (Element point : entry.Children())
            submesh.extremityPoints.push_back(RequiredVector(point));
    }
}

}  // namespace

void AssembleMesh(MeshDocument& document, Ogre::Mesh& mesh)
{
    const MeshAssembly assembly{document, mesh};
    Element root = document.tree.Root();
    if (Element shared = root.Child(Name::sharedgeometry)) {
        // Matches the reader, which makes no bounds store for a count of zero or less;
        // sharedVertexData then stays unset.
        if (RequiredInt(shared, Name::vertexcount) > 0) {
            mesh.sharedVertexData = new Ogre::VertexData();
            AssembleGeometry(assembly, shared, *mesh.sharedVertexData);
        }
    }
    if (Element submeshes = root.Child(Name::submeshes))
        for (Element submesh : submeshes.Children())
            AssembleSubmesh(assembly, submesh);
    if (Element link = root.Child(Name::skeletonlink))
        AssembleSkeletonLink(assembly, link);
    Element assignments = root.Child(Name::boneassignments);
    // An empty list is passed over before the shared vertices are asked for, so it does not
    // require the mesh to have any.
    if (assignments && !document.assignments[assignments.Bulk()].list.empty()) {
        const Ogre::VertexData& shared = assembly.SharedVertices(assignments, "<boneassignments> of the mesh");
        AssembleBoneAssignments(assembly, assignments, shared.vertexCount, &mesh, nullptr);
    }
    // Needs the finished submeshes: their number, their index types and their vertex counts.
    if (Element levels = root.Child(Name::levelofdetail))
        AssembleLevelsOfDetail(assembly, levels);
    if (Element names = root.Child(Name::submeshnames))
        AssembleSubmeshNames(assembly, names);
    if (Element extremes = root.Child(Name::extremes))
        AssembleExtremes(assembly, extremes);
    // Before the animations, whose pose keyframes refer to poses by index.
    if (Element poses = root.Child(Name::poses))
        AssemblePoses(assembly, poses);
    if (Element animations = root.Child(Name::animations))
        AssembleAnimations(assembly, animations);
}

}  // namespace convert
