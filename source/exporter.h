// The Umbrix command: the export pipeline from the host's scene to OGRE XML.
//
// One export run (Execute, exporter.cpp):
//   ExporterDialog (dialog.cpp) fills the ExportParameters
//   -> SelectFilename or SelectPath (exporter.cpp), output names by
//      target_names.h, in export-all made unique within the run by
//      RunFileNames (run_file_names.h) -> per exported object (IsExportable,
//      and HasSubmeshes for an object without polygons in or below it,
//      which is skipped; exportable.h):
//   WriteMeshXMLFile (mesh_writer.cpp), which hands back the document
//   materials of the file's submeshes -> with "Include material name" and
//   "Write material scripts" on, NAME.material beside it for those
//   materials, their images copied into the folder (MaterialScripts,
//   material_scripts.h, one for the run, which knows what the folder's
//   scripts define; the text by material_script.h, the images by
//   texture_copy.h) -> converter -> WriteSkeletonXMLFile
//   (skeleton_writer.cpp) -> converter -> closing message. A script that
//   could not be written counts against the object as its mesh would.
//
// One mesh file (WriteMeshXMLFile) is planned before it is opened
// (MeshFilePlan, mesh_file_plan.h):
//   its bone tree (Skeleton, skeleton.cpp), built on the exported object;
//     the skeleton writer builds it the same way, so both files number the
//     bones alike
//   -> CollectSubmeshes (submesh_sources.h): the object and every polygon
//      object below it that has polygons, each with its rest placement and
//      rigid bone
//   -> SubmeshGroups (submesh_groups.h), the merge step: submeshes that name
//      one material become one; the name is OGRE's (OgreMaterialName,
//      ogre_script_text.h), which the script uses too
// and then written group by group, PrepareMesh on each member first.
// The mesh writer asks PrepareMesh (mesh_preparation.cpp) for each
// submesh's PreparedMesh record (prepared_mesh.h) and only writes it.
// PrepareMesh runs the stages in this order, each on the working copy:
//   working copy -> TriangulateObject
//   -> one vertex per point (mesh_preparation.cpp): CalculateNormals
//      (smooth, by smoothing.h's AddFaceNormals) or, with "Keep hard
//      edges", CalculateCornerNormals (smoothing.h's CornerNormals by the
//      normal or phong tag) -> PrepareObjectForUVExport -> GetUVData
//      (-> NormalsFromSplitCorners with hard edges)
//      or, with "Share identical vertices", per corner:
//      CalculateCornerNormals -> GetCornerUVData (vertex_preparation.cpp)
//   -> GetMaterialName
//   -> PlaceSubmesh (submesh_placement.cpp), which turns the normals made
//      by the smoothing
//   -> GatherBoneAssignments, with each bone's GetVertexMaps (bone_weights.cpp)
//   -> MakeVertexTable (vertex_preparation.cpp), with shared vertices or
//      hard edges without the UV split: vertex_sharing.h's ShareVertices,
//      or SplitPointsByNormal.
// The writer and the weight audit read a prepared submesh's vertices
// through SubmeshVertices (submesh_vertices.h): the copy's points, or the
// vertex table's vertices.
// After a submesh's bone assignments, the weight audit (weight_audit.h)
// says on the console, per object, which vertices OGRE will not play as
// written.
// The skeleton writer places each bone in its tree parent by the rest
// placement of the objects between them (Skeleton::PlacementAbove) and
// takes OGRE's position, rotation and scale from the matrices (bone_pose.h).
// Its animations (ExportClips, export_clips.h: the dialog's one, or one per
// take) are sampled before the file is opened (SkeletonSampling,
// skeleton_sampling.h): every frame posed once for all bones, each track's
// keyframes chosen by the rests rule as the frames come (track_keyframes.h),
// which also finds the bones that carry a scale. Bones are Bone0, Bone1,
// ... or, with "Keep bone names", their own names made unique
// (bone_names.h), in the hierarchy and every animation's tracks; the mesh
// file's assignments keep the numbers.
//
// Both writers compose their lines from the format's pieces (ogre_xml_text.h),
// escaped names (xml_escape.h, with utf8_text.h's rule for ill-formed text)
// and numbers (number_text.h) in XmlOutputFile's write-combining buffer
// (xml_output_file.cpp), which hands them to the host's file in blocks and
// decides the WriteOutcome (write_outcome.h); WriteString carries texts
// larger than that buffer. Every text the person sees is in messages.h.
#pragma once

#include "ExportParameters.h"
#include "c4d.h"
#include "host_list.h"
#include "prepared_mesh.h"
#include "skeleton.h"
#include "submesh_sources.h"
#include "write_outcome.h"

constexpr LONG UMBRIX_PLUGIN_ID = 1019493;

// The document materials a mesh file's submeshes name.
using MeshMaterials = HostList<BaseMaterial*>;

class Umbrix : public CommandData {
public:
    Umbrix() = default;
    ~Umbrix() override = default;

    Bool Execute(BaseDocument* doc) override;
    LONG GetState(BaseDocument* doc) override;

    // Target selectors: a new Filename that the caller owns and deletes,
    // or null when the person cancelled or there was no memory.
    Filename* SelectFilename();
    Filename* SelectPath();

    // Mesh preparation. PrepareMesh copies the source's object (the scene
    // is never changed) and runs the stages below on the copy, as the
    // options ask; the record it returns owns the copy and all the stages
    // made. `bones` is the file's bone tree, null when the file gets no bone
    // assignments.
    PreparedMesh PrepareMesh(const SubmeshSource& source, const Skeleton* bones, BaseDocument* doc);
    // The stages, each on the working copy `object` that `mesh` describes.
    // Nonzero when the host triangulated the object.
    LONG TriangulateObject(BaseDocument* doc, BaseObject* object);
    // False when the normal array could not be allocated (said in a message).
    bool CalculateNormals(PolygonObject* object, PreparedMesh& mesh);
    // False when the points could not be split (said in a message).
    bool PrepareObjectForUVExport(PolygonObject* object, PreparedMesh& mesh);
    // One texture coordinate per point, an array the caller owns and
    // releases with delete[]; null without a UVW tag or memory (said in a
    // message).
    Vector* GetUVData(PolygonObject* object);
    // The stages per triangle corner (vertex_preparation.cpp), for hard
    // edges and shared vertices. One normal per corner into
    // mesh.cornerNormals: by the object's normal or phong tag with
    // `hardEdges`, else smoothed everywhere, bit for bit as
    // CalculateNormals. False without memory (said in a message).
    bool CalculateCornerNormals(PolygonObject* object, PreparedMesh& mesh, bool hardEdges);
    // One texture coordinate per corner, as GetUVData's array.
    Vector* GetCornerUVData(PolygonObject* object);
    // After PrepareObjectForUVExport, each point's normal is its corner's
    // (mesh.cornerNormals, released). False without memory (said).
    bool NormalsFromSplitCorners(PolygonObject* object, PreparedMesh& mesh);
    // The last stage, after the placement and the weights: the vertices
    // shared by the corners that agree in everything (shareVertices), or
    // else the points split where their corners' normals differ. False
    // without memory (said in a message).
    bool MakeVertexTable(PolygonObject* object, PreparedMesh& mesh);
    // Empty without a texture tag (said in a message) or material.
    String GetMaterialName(BaseObject* object);
    // The weights the bones of the file's tree give the copy of `source`,
    // into `mesh`: a rigid part's every point weighs 1 for its bone, any
    // other copy gets its bones' weight maps; may switch exportSkeleton off.
    void GatherBoneAssignments(PreparedMesh& mesh, const Skeleton& bones, const SubmeshSource& source);

    // Writers.
    // False when the text did not reach the file (no buffer for it, or the
    // file refused the write).
    static Bool WriteString(const String& text, BaseFile* file);
    // Both skip (no file touched) an object that gives nothing to write:
    // the mesh writer one without a submesh, the skeleton writer one
    // without bones. With `materials`, the mesh writer appends the document
    // material of each of the file's submeshes that names one, in submesh
    // order (each material name once).
    WriteOutcome WriteMeshXMLFile(BaseObject* object, BaseDocument* doc, Filename* name,
                                  MeshMaterials* materials = nullptr);
    WriteOutcome WriteSkeletonXMLFile(BaseObject* object, BaseDocument* doc, Filename* name);

    // The six weight-map names of a bone's restriction tag, an array the
    // caller owns and releases with delete[]; null without a restriction
    // tag, or without memory (said in a message).
    String* GetVertexMaps(SkeletonElement* element);

    ExportParameters runParameters;
    // With "Export all takes": the animations of the skeleton file written
    // last (ClipListText), for the closing message; empty when the last
    // skeleton call wrote no file.
    String writtenClips;

private:
    void ExportAll(BaseDocument* doc);
    Bool ExportSingle(BaseDocument* doc);
    // PrepareMesh's normals and texture coordinates: per point (as without
    // shared vertices), or per corner for the vertex table to share.
    void PreparePoints(PreparedMesh& mesh);
    void PrepareCorners(PreparedMesh& mesh);
    // Hard edges shape normals only.
    bool KeepsHardEdges() const;
};
