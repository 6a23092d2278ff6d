// The Umbrix command: the export pipeline from the host's scene to OGRE XML.
// Its members are the command's operations; each stage they call lives in
// a room of source/ (source/CMakeLists.txt lists them), takes what it reads
// and returns what it made. Only the command changes runParameters.
//
// One export run (Execute, exporter.cpp):
//   ExporterDialog (dialog.cpp) fills the ExportParameters
//   -> SelectFilename or SelectPath, output names by command/target_names.h,
//      in export-all made unique within the run by command/run_file_names.h
//      -> per exported object (command/exportable.h: IsExportable, and
//      HasSubmeshes for an object without polygons in or below it, which is
//      skipped):
//   WriteMeshXMLFile (exporter_mesh.cpp -> mesh_file/mesh_writer.h), which
//   hands back the document materials of the file's submeshes, and whether
//   a bone without a restriction tag switches skeleton export off (the
//   member then clears runParameters.exportSkeleton for the rest of the
//   run) -> with "Include material name" and "Write material scripts" on,
//   NAME.material beside it for those materials, their images copied into
//   the folder (materials/material_scripts.h, one for the run, which knows
//   what the folder's scripts define; the text by material_script.h, the
//   images by texture_copy.h) -> converter (command/conversion.h; with
//   tangents, LOD levels, edge lists or an older version OGRE's tools work
//   on the binary mesh, command/mesh_upgrade.h, OgreMeshUpgrader found by
//   command/upgrader_location.h, the versions in command/mesh_versions.h) ->
//   WriteSkeletonXMLFile (exporter_skeleton.cpp ->
//   skeleton_file/skeleton_writer.h) -> converter -> closing message. A script
//   that could not be written counts against the object as its mesh would.
//   With "Write a scene file" (and conversion), each object whose binary
//   mesh was made is an entity of the run's scene file
//   (scene_file/scene_file.h), written after the objects: export-all's
//   DOCUMENT.scene with the document's lights and cameras, single-object
//   export's NAME.scene of the one object. Its nodes' placements come from
//   scene_file/node_placement.h, the lights' and cameras' settings in
//   OGRE's terms from scene_file/ogre_settings.h, the text from
//   scene_file/scene_writer.h (text/dot_scene_text.h's pieces); a .scene
//   of someone else's is left alone by files/own_files.h's rule, which the
//   material scripts follow too.
//
// One mesh file (mesh_file/mesh_writer.h) is planned before it is opened
// (mesh_file/mesh_file_plan.h):
//   its bone tree (Skeleton, skeleton.cpp), built on the exported object;
//     the skeleton writer builds it the same way, so both files number the
//     bones alike
//   -> mesh/submesh_sources.h: the object and every polygon object below it
//      that has polygons, each with its rest placement and rigid bone
//   -> mesh_file/submesh_groups.h, the merge step: submeshes that name one
//      material become one; the name is OGRE's (text/ogre_script_text.h),
//      which the script uses too
// and then written group by group, each member prepared first.
// Preparation (PrepareMesh -> mesh/mesh_preparation.h's PrepareSubmesh)
// makes each submesh's PreparedMesh record (mesh/prepared_mesh.h), which
// the writer only writes. A vertex's attributes besides its position are
// one list (mesh/vertex_attributes.h: the normal, the colour from the
// vertex colour tag by mesh/vertex_colours.h, the texture coordinate sets
// from the UVW tags), held as streams per point or per corner
// (mesh/vertex_streams.h);
// each attribute has its source (mesh/attribute_sources.h), sharing
// compares every stream, and the writer spells each
// (mesh_file/vertex_spelling.h), so a new attribute is one entry in each.
// The stages, in this order, on the working copy:
//   working copy -> TriangulateObject
//   -> one vertex per point (mesh/point_stages.h): CalculateNormals (smooth,
//      by mesh/smoothing.h's AddFaceNormals) or, with "Keep hard edges",
//      corner normals (mesh/corner_stages.h, smoothing.h's CornerNormals by
//      the normal or phong tag) -> PrepareObjectForUVExport, which carries
//      the values made per point to the points it adds -> GetUVData
//      (-> the points take their corners' values, with hard edges)
//      or, with "Share identical vertices", every attribute per corner
//      (corner_stages.h): corner normals -> corner texture coordinates
//   -> GetMaterialName
//   -> mesh/submesh_placement.h, which turns the normals made by the
//      smoothing
//   -> mesh/bone_weights.h, with each bone's weight-map names
//      (GetVertexMaps, mesh/weight_map_names.h)
//   -> the vertex table (corner_stages.h), with shared vertices or hard
//      edges without the UV split: mesh/vertex_sharing.h's ShareVertices,
//      or SplitPointsByCorners.
// The writer and the weight audit read a prepared submesh's vertices
// through mesh/submesh_vertices.h: the copy's points, or the vertex table's
// vertices; the writer's vertex buffers (mesh_file/vertex_buffer.h) walk
// the streams in the attributes' order. With "Export poses" the copy's
// pose morph targets (mesh/pose_targets.h) are streams too
// (mesh/pose_streams.h: the offsets per point, the normals in the targets
// per corner), written apart: each group's are gathered as the file's poses
// once it is written (poses/file_poses.h), and after the skeleton link
// come the poses (poses/pose_writer.h, named by poses/scene_pose_targets.h)
// and their weights' pose animation, sampled by the one take sampler
// (poses/pose_weight_tracks.h, poses/pose_animation.h) and reduced with
// "Reduce keyframes" (poses/pose_reduction.h). The writer writes a bone
// assignment for each weight other than 0; the weight audit
// (mesh_file/weight_audit.h) looks at each submesh's and, once a file that
// links its skeleton is written, says on the console, per object, which
// vertices OGRE will not play as written.
//
// The skeleton writer (skeleton_file/skeleton_writer.h) places each bone in its
// tree parent by the rest placement of the objects between them
// (Skeleton::PlacementAbove) and takes OGRE's position, rotation and scale
// from the matrices (skeleton_file/bone_pose.h). Its animations
// (skeleton_file/export_clips.h: the dialog's one, or one per take) are sampled
// before the file is opened by the one take sampler
// (skeleton_file/take_sampling.h): every frame posed once for all tracks, each
// track's keyframes chosen by the rests rule as the frames come
// (skeleton_file/track_keyframes.h, its rule per value type); the bones' tracks
// (skeleton_file/bone_tracks.h) also find the bones that carry a scale. A clip's
// frames are skeleton_file/clip_frames.h's: its whole frames and, with "Keys at
// the source's keys", the key frames of the bones' tracks between them
// (skeleton_file/source_key_frames.h). With "Reduce keyframes" each clip's
// keyframes are then reduced before anything is written
// (skeleton_file/skeleton_reduction.h, from the root bone down): each track's
// choice by skeleton_file/keyframe_reduction.h, whatever its values, its error
// as OGRE will play the bones (skeleton_file/ogre_bone_transform.h) at the
// vertices each bone moves (skeleton_file/bone_reach.h, from the file's
// submeshes and mesh/bone_weights.h's weight maps), said per clip on the
// console. Bones are Bone0, Bone1, ... or, with "Keep bone names", their
// own names made unique (skeleton_file/bone_names.h), in the hierarchy and every
// animation's tracks; the mesh file's assignments keep the numbers.
//
// Both writers compose their lines from the format's pieces
// (text/ogre_xml_text.h), escaped names (text/xml_escape.h, with the
// common UTF-8 rule of common/utf8.h for ill-formed text) and numbers
// (text/number_text.h) in XmlOutputFile's write-combining buffer
// (text/xml_output_file.h), which hands them to the host's file in blocks
// and decides the WriteOutcome (files/write_outcome.h); WriteString
// (text/text_output.h) carries texts larger than that buffer. Every text
// the person sees is in command/messages.h; file names made from object
// names follow common/file_name_rule.h (files/file_names.h), cut to fit a
// file name. A file given up before it could be opened (no memory for it,
// a script with no name left) is still handed to the host and given up
// there (files/given_up_file.h), so that the host counts it as not written.
#pragma once

#include "ExportParameters.h"
#include "c4d.h"
#include "skeleton.h"
#include "command/mesh_upgrade.h"
#include "files/write_outcome.h"
#include "mesh/prepared_mesh.h"
#include "mesh/submesh_sources.h"
#include "mesh_file/mesh_writer.h"

constexpr LONG kUmbrixPluginId = 1019493;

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

    // Mesh preparation (mesh/mesh_preparation.h). PrepareMesh copies the
    // source's object (the scene is never changed) and runs the stages on
    // the copy, as the options ask; the record it returns owns the copy and
    // all the stages made. `bones` is the file's bone tree, null when the
    // file gets no bone assignments. A bone without a restriction tag
    // switches skeleton export off.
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
    // Empty without a texture tag (said in a message) or material.
    String GetMaterialName(BaseObject* object);

    // Writers.
    // False when the text did not reach the file (no buffer for it, or the
    // file refused the write).
    static Bool WriteString(const String& text, BaseFile* file);
    // Both skip (no file touched) an object that gives nothing to write:
    // the mesh writer one without a submesh, the skeleton writer one
    // without bones. With `materials`, the mesh writer appends the document
    // material of each of the file's submeshes that names one, in submesh
    // order (each material name once). The mesh writer may switch
    // exportSkeleton off for the rest of the run.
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
    // What the mesh file written last holds that the work on its binary
    // file needs (command/mesh_upgrade.h).
    WrittenMesh writtenMesh;

private:
    void ExportAll(BaseDocument* doc);
    Bool ExportSingle(BaseDocument* doc);
    // A verdict of the stages that the rest of the run follows.
    void SwitchSkeletonOffIf(bool switched);
};
