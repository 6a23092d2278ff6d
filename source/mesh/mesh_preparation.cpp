// The one entry that runs mesh preparation's stages in order: the copy,
// triangulation, normals and texture coordinates per point or per corner,
// the material name, the placement in the exported object's space, the
// bones' weights and, for shared vertices or hard edges, the vertex table.
#include "mesh_preparation.h"

#include "attribute_sources.h"
#include "bone_weights.h"
#include "corner_stages.h"
#include "point_stages.h"
#include "submesh_placement.h"
#include "command/messages.h"
#include "materials/material_name.h"

namespace {

// A source's stream into `mesh`; a failure leaves the file incomplete.
void Fill(StreamSource source, PreparedMesh& mesh, const ExportParameters& options)
{
    if (source(mesh.copy, mesh, options) == SourceOutcome::failed)
        mesh.complete = false;
}

bool HasStreamPerCorner(const PreparedMesh& mesh)
{
    for (LONG s = 0; s < mesh.streams.Count(); ++s)
        if (mesh.streams[s].rate == StreamRate::perCorner)
            return true;
    return false;
}

// One vertex per point: with UV export each corner a point of its own, the
// values per point made before the split carried to the points it adds,
// the others made after it. Values whose corners differ at a point (normals
// with hard edges) are made per corner first: after the split each point
// takes its corner's, and without it the vertex table splits the points.
void PreparePoints(const ExportParameters& options, PreparedMesh& mesh)
{
    for (const AttributeSource& source : kAttributeSources) {
        if (!Wanted(source, options))
            continue;
        if (source.points == nullptr || source.pointsDiffer(options))
            Fill(source.corners, mesh, options);
        else if (source.pointsBeforeSplit)
            Fill(source.points, mesh, options);
    }
    if (!options.exportUV)
        return;
    if (!GiveEachCornerAPoint(mesh.copy, mesh))
        mesh.complete = false;
    for (const AttributeSource& source : kAttributeSources)
        if (Wanted(source, options) && source.points != nullptr && !source.pointsDiffer(options) &&
            !source.pointsBeforeSplit)
            Fill(source.points, mesh, options);
    if (HasStreamPerCorner(mesh) && !PointsFromSplitCorners(mesh.copy, mesh))
        mesh.complete = false;
}

// Every value per triangle corner, for the vertex table to share, but for
// those that belong to the points; the points stay as they are.
void PrepareCorners(const ExportParameters& options, PreparedMesh& mesh)
{
    for (const AttributeSource& source : kAttributeSources)
        if (Wanted(source, options))
            Fill(source.corners != nullptr ? source.corners : source.points, mesh, options);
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
    if ((options.shareVertices || HasStreamPerCorner(mesh)) &&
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
