// The one entry that runs mesh preparation's stages in order: the copy,
// triangulation, normals and texture coordinates per point or per corner,
// the material name, the placement in the exported object's space, the
// bones' weights and, for shared vertices or hard edges, the vertex table.
#include "mesh_preparation.h"

#include "bone_weights.h"
#include "corner_stages.h"
#include "point_stages.h"
#include "submesh_placement.h"
#include "command/messages.h"
#include "materials/material_name.h"

namespace {

// Hard edges shape normals only.
bool KeepsHardEdges(const ExportParameters& options)
{
    return options.exportNormals != 0 && options.keepHardEdges != 0;
}

// One vertex per point: per-point normals, each corner a point of its own
// for texture coordinates. With hard edges the normals are made per corner
// first; after the split each point takes its corner's, and without it the
// vertex table splits the points.
void PreparePoints(const ExportParameters& options, PreparedMesh& mesh)
{
    const bool hardEdges = KeepsHardEdges(options);
    if (hardEdges && !CornerShadingNormals(mesh.copy, mesh, true))
        mesh.complete = false;
    if (options.exportNormals && !hardEdges && !PointNormals(mesh.copy, mesh))
        mesh.complete = false;
    if (options.exportUV) {
        if (!GiveEachCornerAPoint(mesh.copy, mesh))
            mesh.complete = false;
        mesh.uv = PointTexcoords(mesh.copy);
        // Without a UVW tag there are no coordinates to lose; with one,
        // a missing array means they could not be gathered.
        if (mesh.uv == nullptr && mesh.copy->GetTag(Tuvw, 0) != nullptr)
            mesh.complete = false;
        if (mesh.cornerNormals != nullptr && !NormalsFromSplitCorners(mesh.copy, mesh))
            mesh.complete = false;
    }
}

// Normals and texture coordinates per triangle corner, for the vertex
// table to share; the points stay as they are.
void PrepareCorners(const ExportParameters& options, PreparedMesh& mesh)
{
    if (options.exportNormals && !CornerShadingNormals(mesh.copy, mesh, KeepsHardEdges(options)))
        mesh.complete = false;
    if (options.exportUV) {
        mesh.cornerUV = CornerTexcoords(mesh.copy);
        if (mesh.cornerUV == nullptr && mesh.copy->GetTag(Tuvw, 0) != nullptr)
            mesh.complete = false;
    }
}

}  // namespace

// Each stage's failure has been said by the stage; it leaves the file
// incomplete and the remaining stages still run, so that every problem of
// the object is named in one export. Only a failed triangulation ends the
// preparation: the polygons it left could not be written as triangles.
PreparedMesh PrepareSubmesh(const ExportParameters& options, const SubmeshSource& source, const Skeleton* bones,
                            BaseDocument* doc)
{
    PreparedMesh mesh;
    auto* copy = static_cast<BaseObject*>(source.object->GetClone(0, nullptr));
    if (copy == nullptr) {
        mesh.lackedMemory = true;
        return mesh;
    }
    if (copy->GetType() != Opolygon) {
        BaseObject::Free(copy);
        return mesh;
    }
    mesh.copy = static_cast<PolygonObject*>(copy);

    if (TriangulateCopy(doc, mesh.copy) == 0) {
        MessageDialog(CannotTriangulateText(mesh.copy->GetName()));
        PolygonObject::Free(mesh.copy);
        mesh.copy = nullptr;
        mesh.complete = false;
        return mesh;
    }
    if (options.shareVertices)
        PrepareCorners(options, mesh);
    else
        PreparePoints(options, mesh);
    if (options.includeMaterialName)
        mesh.material = MaterialNameOf(mesh.copy);
    if (source.placed)
        PlaceSubmesh(mesh.copy, mesh, source.placement);
    if (bones != nullptr && GatherBoneAssignments(options, mesh, *bones, source) == BoneVerdict::skeletonOff)
        mesh.switchesSkeletonOff = true;
    // Shared vertices, or corners that hard edges separate on points that
    // no split has given to one corner each.
    if ((options.shareVertices || mesh.cornerNormals != nullptr) &&
        !MakeVertexTable(mesh.copy, mesh, options.shareVertices != 0))
        mesh.complete = false;
    return mesh;
}

LONG TriangulateCopy(BaseDocument* doc, BaseObject* object)
{
    ModelingCommandData command;
    command.doc = doc;
    command.op = object;
    command.mode = MODIFY_ALL;
    return SendModelingCommand(MCOMMAND_TRIANGULATE, command);
}

String MaterialNameOf(BaseObject* object)
{
    String name;
    if (!FindMaterialName(object, &name))
        MessageDialog(NoTextureTagText(object->GetName()));
    return name;
}
