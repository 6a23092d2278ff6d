// Every text of the plug-in that the person sees: the menu entry, the
// dialog's title and labels, the console lines, selector titles and message
// boxes. Texts built around a name take it here and put it between double
// quotes, unchanged. The texts take names and counts, never a stage's
// records, so that every stage may use them.
#pragma once

#include "c4d.h"

// The menu command.
constexpr char kCommandNameText[] = "Umbrix";
constexpr char kCommandHelpText[] = "An Umbrix";

// The export dialog (its labels in layout order) and the line it prints
// when OK is pressed.
constexpr char kDialogTitleText[] = "Umbrix";
constexpr char kObjectsLabel[] = "Object(s) to export";
constexpr char kExportAllLabel[] = "Export all objects";
constexpr char kOptionsLabel[] = "Options";
constexpr char kExportUvLabel[] = "Export UV coordinates";
constexpr char kShareVerticesLabel[] = "Share identical vertices";
constexpr char kExportNormalsLabel[] = "Export normals";
constexpr char kHardEdgesLabel[] = "Keep hard edges";
constexpr char kExportSkeletonLabel[] = "Export skeleton";
constexpr char kBoneNamesLabel[] = "Keep bone names";
constexpr char kExportPosesLabel[] = "Export poses";
constexpr char kAnimationNameLabel[] = "Animation name ";
constexpr char kStartFrameLabel[] = "Start frame ";
constexpr char kEndFrameLabel[] = "End frame ";
constexpr char kExportAllTakesLabel[] = "Export all takes";
constexpr char kSourceKeysLabel[] = "Keys at the source's keys";
constexpr char kReduceKeysLabel[] = "Reduce keyframes";
constexpr char kToleranceLabel[] = "Tolerance (of the size) ";
constexpr char kMaterialNameLabel[] = "Include material name";
constexpr char kMaterialScriptsLabel[] = "Write material scripts";
constexpr char kConvertXmlLabel[] = "Convert XML files";
constexpr char kSceneFileLabel[] = "Write a scene file";
constexpr char kLocateConverterLabel[] = "Locate converter...";
constexpr char kExportColoursLabel[] = "Export vertex colours";
constexpr char kAllUvSetsLabel[] = "Export every UV set";
// Above the options that OGRE's tools carry out in the binary mesh: why they
// are off while the XML files are not converted.
constexpr char kBinaryMeshLabel[] = "In the binary mesh, by OGRE's tools (with \"Convert XML files\"):";
constexpr char kExportTangentsLabel[] = "Export tangents";
constexpr char kLodLevelsLabel[] = "LOD levels ";
constexpr char kEdgeListsLabel[] = "Build edge lists";
constexpr char kMeshVersionLabel[] = "Mesh version ";
constexpr char kLocateUpgraderLabel[] = "Locate mesh upgrader...";
constexpr char kOkLabel[] = "OK";
constexpr char kCancelLabel[] = "Cancel";
constexpr char kCreditLabel[] = "Umbrix for Cinema4D - Tessaly";
// The animation name field's initial text.
constexpr char kDefaultAnimationName[] = "anim";
constexpr char kOkConsoleText[] = "ok";

// File selector titles.
constexpr char kConverterSelectorTitle[] = "Select the XML converter";
constexpr char kUpgraderSelectorTitle[] = "Select OgreMeshUpgrader";
constexpr char kSaveSelectorTitle[] = "Save as...";
constexpr char kDirectorySelectorTitle[] = "Select a directory...";

// Messages of the export command.
constexpr char kNoObjectText[] = "There is no object to export.";
constexpr char kObjectExportedText[] = "Object exported successfully.";
constexpr char kSkeletonExportedText[] = "Skeleton exported successfully.";
constexpr char kNoConverterText[] = "You must select the location of your converter (OgreXMLConverter.exe).";
String NotExportableText(const String& objectName);
// Single-object mode: the chosen object has no polygons (a polygon object)
// or holds no polygon object that has (a null), so there is no mesh to write.
String NothingToExportText(const String& objectName, bool polygonObject);
// Export-all mode's console line naming the objects it skipped for that
// reason; the names are given already quoted and joined.
String SkippedObjectsText(const String& quotedNames);
String QuotedName(const String& name);
// A name too long to name files by, cut for them: `meshFile` is the first
// of its files.
String ShortenedNameText(const String& name, const Filename& meshFile);
// The converter failed on a written mesh or skeleton file.
String MeshConversionErrorText(const Filename& file);
String SkeletonConversionErrorText(const Filename& file);
// Export-all mode's closing message: "1 object successfully exported.".
String ExportedCountText(LONG count);
// Export-all mode's status line for the object at `position` (from 1) of
// `count`: "Exporting 12 of 3000: Body".
String ExportingObjectText(LONG position, LONG count, const String& objectName);

// Messages of the mesh preparation.
String CannotTriangulateText(const String& objectName);
String ObjectOutOfMemoryText(const String& objectName);
String NoUVWTagText(const String& objectName);
String NoVertexColourTagText(const String& objectName);
String NoTextureTagText(const String& objectName);

// Messages about bones.
String NoRestrictionTagText(const String& boneName);
String BoneOutOfMemoryText(const String& boneName);
// The console line of the weight audit (mesh_file/weight_audit.h) from its
// groups joined, e.g. Object "Body": OGRE changes the weights of 3 of 8
// vertices (2 with more than 4 weights, the strongest it drops 0.1; 1 not
// summing to 1): it keeps the 4 strongest weights of a vertex and scales
// them to sum to 1.
String WeightAuditText(const String& objectName, LONG changed, LONG vertices, const String& groups,
                       LONG weightsKept);
// The groups of that line.
String OverLimitGroupText(LONG vertices, LONG weightsKept, Real largestDropped);
String OffSumGroupText(LONG vertices);
String UnweightedGroupText(LONG vertices);
// The groups joined: "a; b".
String JoinedGroupsText(const String& groups, const String& group);

// Messages of the material scripts: an image left out of a script, and a
// script of someone else's that stays as it is beside the one written.
String TextureNotFoundText(const String& materialName, const String& texture);
String TextureNotCopiedText(const String& materialName, const String& texture);
String ForeignScriptText(const Filename& foreign, const Filename& written);
// Someone else's scripts hold every numbered name up to `last`.
String NoScriptNameText(const Filename& foreign, const Filename& last);
// A script of the folder could not be read, so `script` was not written.
String UnreadScriptText(const Filename& unread, const Filename& script);

// Messages of the scene file: the objects whose shear its nodes cannot
// hold (quoted and joined), and a scene file of someone else's that stays
// as it is beside the one written.
String ShearedNodesText(const String& quotedNames, const Filename& scene);
String ForeignSceneText(const Filename& foreign, const Filename& written);
// Someone else's files hold every numbered name up to `last`.
String NoSceneNameText(const Filename& foreign, const Filename& last);

// Messages of the work on the binary mesh (command/mesh_upgrade.h) and of
// the vertex attributes of a file's submeshes: OgreMeshUpgrader found
// nowhere (`expected`: where it was looked for first); a mesh it cannot
// read for want of material names, and the same made by umbrix-convert at
// `program` instead; a mesh left without tangents for want
// of texture coordinates; a skeleton left in the newest format
// for an older mesh version; poses whose normals an older version drops; a
// polygon object with fewer UV sets than another of its file; a member of a
// merged submesh without an attribute its other members have; a polygon
// object without UV coordinates in a file whose tangents follow them.
String NoUpgraderText(const Filename& expected);
String UnnamedSubmeshUpgradeText(const Filename& mesh);
String UnnamedSubmeshByUmbrixConvertText(const Filename& mesh, const Filename& program);
String NoTangentsWithoutUvsText(const String& objectName, const Filename& mesh);
String NewestSkeletonText(const Filename& skeleton, const String& meshVersion, const String& skeletonVersion);
String PoseNormalsDroppedText(const Filename& mesh, const String& meshVersion);
String FewerUvSetsText(const String& objectName, LONG sets, LONG fileSets);
// `uvSet`: the set missing (numbered from 0), or -1 for the colours.
String MissingAttributeText(const String& objectName, LONG uvSet, const String& material);
String ZeroUvForTangentsText(const String& objectName);

// Messages of the skeleton's animations: a take that reaches outside the
// document's frames 0 to `lastFrame`, left out of `file`; and the clips a
// skeleton holds, for the closing messages (ClipListText, export_clips.h):
// 3 animations: "Idle" (frames 0 to 29), "Walk" (frames 30 to 60),
// "Walk_2" (frames 61 to 90). The list is its count's text followed by
// each clip's, joined.
String TakeOutsideText(const String& takeName, LONG first, LONG last, LONG lastFrame, const Filename& file);
String ClipCountText(LONG count);
String ClipText(const String& clipName, LONG first, LONG last);
String JoinedClipsText(const String& clips, const String& clip);
// A skeleton file written with more bones than OGRE takes in one skeleton
// (`most`), so that OGRE's converter and engine refuse it.
String TooManyBonesText(const String& objectName, LONG bones, LONG most, const Filename& file);
// The console line of "Reduce keyframes" for one animation of an object's
// skeleton file, the error as a fraction of the object's size: Object
// "Body", animation "Walk": 120 of 3100 keyframes kept, the largest error
// 0.00091 of the size (tolerance 0.001).
String ReducedKeysText(const String& objectName, const String& clipName, LONG kept, LONG sampled,
                       Real largestError, Real tolerance);
// The same for one pose animation of an object's mesh file: Object "Face",
// animation "Talk": 40 of 300 pose keyframes kept, the largest error
// 0.00098 of the size (tolerance 0.001).
String ReducedPoseKeysText(const String& objectName, const String& clipName, LONG kept, LONG sampled,
                           Real largestError, Real tolerance);
// The console line for the bones of an object's skeleton file whose moves
// OGRE cannot follow (a shear: a bone turning inside an uneven scale, or
// scaled along turned axes of its own), written as near as it can follow
// them; the error as a fraction of the object's size, at its worst bone.
String SkinShortfallText(const String& objectName, LONG bones, const String& worstBone, Real largestError);
// Single-object mode's message after a skeleton of all takes.
String SkeletonExportedText(const String& clipList);
// Export-all mode's closing message when the skeletons hold all takes.
String ExportedCountText(LONG count, const String& clipList);

// An allocation stopped a file from being written.
String NotEnoughMemoryText(const Filename& file);
// The person asked to stop while a file was being written.
String InterruptedText(const Filename& file);
// A computed number of the object (a normal, a bone's rotation) is infinite
// or NaN, which no reader of the file could take.
String NotFiniteText(const String& objectName, const Filename& file);
