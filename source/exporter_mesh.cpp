// The command's mesh members: each a call into the mesh rooms with the
// run's options, and the verdict of the bone weights carried out on them.
#include "exporter.h"
#include "mesh/mesh_preparation.h"
#include "mesh/point_stages.h"

PreparedMesh Umbrix::PrepareMesh(const SubmeshSource& source, const Skeleton* bones, BaseDocument* doc)
{
    PreparedMesh mesh = PrepareSubmesh(runParameters, source, bones, doc);
    SwitchSkeletonOffIf(mesh.switchesSkeletonOff);
    return mesh;
}

LONG Umbrix::TriangulateObject(BaseDocument* doc, BaseObject* object)
{
    return TriangulateCopy(doc, object);
}

bool Umbrix::CalculateNormals(PolygonObject* object, PreparedMesh& mesh)
{
    return PointNormals(object, mesh);
}

bool Umbrix::PrepareObjectForUVExport(PolygonObject* object, PreparedMesh& mesh)
{
    return GiveEachCornerAPoint(object, mesh);
}

Vector* Umbrix::GetUVData(PolygonObject* object)
{
    return PointTexcoords(object, 0);
}

String Umbrix::GetMaterialName(BaseObject* object)
{
    return MaterialNameOf(object);
}

WriteOutcome Umbrix::WriteMeshXMLFile(BaseObject* object, BaseDocument* doc, Filename* name,
                                      MeshMaterials* materials)
{
    const MeshFileResult result = WriteMeshFile(runParameters, object, doc, *name, materials);
    SwitchSkeletonOffIf(result.switchesSkeletonOff);
    writtenMesh = result.written;
    return result.outcome;
}

// Once off, skeleton export stays off for the rest of the run: later
// objects of an export-all get no bone assignments and no skeleton file.
void Umbrix::SwitchSkeletonOffIf(bool switched)
{
    if (switched)
        runParameters.exportSkeleton = 0;
}
