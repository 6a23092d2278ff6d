// The builders of the plug-in's texts around names and counts.
#include "messages.h"

#include "mesh_versions.h"

namespace {

// Joins the three parts as they come and adds no quote marks of its own: `before` has to end with
// the opening mark and `after` to begin with the closing one. The name is neither cut nor escaped,
// so a line break or quote inside it shows in the text as it is.
String Quoted(const char* before, const String& name, const char* after)
{
    // `before` becomes a String first, so that both joins are between Strings and none starts from
    // a bare char pointer.
    return String(before) + name + String(after);
}

// The first line of every text about a file of the same name that someone
// else wrote.
String ForeignFileLine(const Filename& foreign)
{
    // The closing line break belongs to this line: callers append their own sentence directly, and
    // it would run on from this one without the break.
    return Quoted("\"", foreign.GetString(), "\" was not written by Umbrix and is left as it is.\n");
}

}  // namespace

String NotExportableText(const String& objectName)
{
    return Quoted("Convert \"", objectName, "\" to object before exporting it.");
}

String NothingToExportText(const String& objectName, bool polygonObject)
{
    // Either text follows the object's name directly, so both have to begin with the mark that
    // closes its quotes.
    const char* why = polygonObject ? "\" has no polygons.\nNothing was exported."
                                    : "\" holds no polygon object.\nNothing was exported.";
    return Quoted("Object \"", objectName, why);
}

String SkippedObjectsText(const String& quotedNames)
{
    // The names go in without marks, since each was quoted before joining (QuotedName does that);
    // quoting here would wrap the whole list in a second pair.
    return String("Not exported, no polygons: ") + quotedNames;
}

String QuotedName(const String& name)
{
    return Quoted("\"", name, "\"");
}

String MeshConversionErrorText(const Filename& file)
{
    return Quoted("An error occured while converting \"", file.GetString(), "\" to binary mesh.");
}

String SkeletonConversionErrorText(const Filename& file)
{
    return Quoted("An error occured while converting \"", file.GetString(), "\" to binary skeleton.");
}

String ExportedCountText(LONG count)
{
    // A count of 0 or 1 takes the singular, 2 and more the plural.
    return LongToString(count) +
           String(count <= 1 ? " object successfully exported." : " objects successfully exported.");
}

String ExportedCountText(LONG count, const String& clipList)
{
    // The list stands in the middle of the sentence and the full stop is added here, so `clipList`
    // must come without one. With 2 and a list of one clip it reads: 2 objects successfully
    // exported, their skeletons with 1 animation: "Idle" (frames 0 to 29).
    return LongToString(count) +
           String(count <= 1 ? " object successfully exported, its skeleton with "
                             : " objects successfully exported, their skeletons with ") +
           clipList + String(".");
}

String ReducedKeysText(const String& objectName, const String& clipName, LONG kept, LONG sampled,
                       Real largestError, Real tolerance)
{
    // The error and the tolerance are printed as the plain fractions they come as, both of the
    // object's size, so that the two can be compared directly; turning one into a percentage would
    // need the same for the other.
    return Quoted("Object \"", objectName, "\", ") + Quoted("animation \"", clipName, "\": ") +
           LongToString(kept) + String(" of ") + LongToString(sampled) +
           String(" keyframes kept, the largest error ") + RealToString(largestError) +
           String(" of the size (tolerance ") + RealToString(tolerance) + String(").");
}

String ReducedPoseKeysText(const String& objectName, const String& clipName, LONG kept, LONG sampled,
                           Real largestError, Real tolerance)
{
    // The word "pose" is all that tells this line from that of ReducedKeysText, which can name the
    // same object and the same animation.
    return Quoted("Object \"", objectName, "\", ") + Quoted("animation \"", clipName, "\": ") +
           LongToString(kept) + String(" of ") + LongToString(sampled) +
           String(" pose keyframes kept, the largest error ") + RealToString(largestError) +
           String(" of the size (tolerance ") + RealToString(tolerance) + String(").");
}

String SkinShortfallText(const String& objectName, LONG bones, const String& worstBone, Real largestError)
{
    // The sentence ends with the worst bone, so its name comes after the error, the other way
    // round from the parameters.
    return Quoted("Object \"", objectName, "\": ") + String("OGRE cannot follow the moves of ") +
           LongToString(bones) + String(bones == 1 ? " bone" : " bones") +
           String(" as the host shows them (a bone turning inside an uneven scale, or scaled along turned axes); ") +
           String("the nearest it can follow is written, the largest error ") + RealToString(largestError) +
           Quoted(" of the size, at bone \"", worstBone, "\".");
}

String SkeletonExportedText(const String& clipList)
{
    return String("Skeleton exported successfully with ") + clipList + String(".");
}

String TakeOutsideText(const String& takeName, LONG first, LONG last, LONG lastFrame, const Filename& file)
{
    // The 0 is fixed text and only `lastFrame` varies. A take of frames 80 to 120 with `lastFrame`
    // 90 reads: (frames 80 to 120) reaches outside the document's frames 0 to 90.
    return Quoted("The take \"", takeName, "\" (frames ") + LongToString(first) + String(" to ") +
           LongToString(last) + String(") reaches outside the document's frames 0 to ") + LongToString(lastFrame) +
           Quoted(" and is left out of \"", file.GetString(), "\".");
}

String ExportingObjectText(LONG position, LONG count, const String& objectName)
{
    // The name stands last and without quotes: nothing follows it that it could be confused with.
    return String("Exporting ") + LongToString(position) + String(" of ") + LongToString(count) + String(": ") +
           objectName;
}

String CannotTriangulateText(const String& objectName)
{
    return Quoted("Object \"", objectName, "\" could not be triangulated.\nIts mesh can't be exported.");
}

String ObjectOutOfMemoryText(const String& objectName)
{
    return Quoted("Object \"", objectName, "\" is too large: out of memory.");
}

String NoUVWTagText(const String& objectName)
{
    return Quoted("Object \"", objectName, "\" has no UVW tag.\nUV coordinates can't be exported.");
}

String NoVertexColourTagText(const String& objectName)
{
    return Quoted("Object \"", objectName, "\" has no vertex colour tag.\nVertex colours can't be exported.");
}

String NoTextureTagText(const String& objectName)
{
    return Quoted("Object \"", objectName, "\" has no texture tag.\nTexture name can't be exported.");
}

String NoRestrictionTagText(const String& boneName)
{
    return Quoted("There is no restriction tag assigned to \"", boneName, "\". Skeleton won't be exported.");
}

String BoneOutOfMemoryText(const String& boneName)
{
    return Quoted("Bone \"", boneName, "\": out of memory.\nIts weight maps can't be exported.");
}

String TextureNotFoundText(const String& materialName, const String& texture)
{
    // The first part already ends with the opening quote of the material's name, so the second
    // starts from an empty `before`. The texture is named first here but is the second parameter;
    // both are Strings, so swapped arguments would compile and only show in the text.
    return Quoted("The texture \"", texture, "\" of material \"") +
           Quoted("", materialName, "\" was not found.\nIts material script goes without it.");
}

String TextureNotCopiedText(const String& materialName, const String& texture)
{
    // Built as in TextureNotFoundText, with the same swapped order of names; only the reason
    // differs, so that a missing image can be told from a failed copy.
    return Quoted("The texture \"", texture, "\" of material \"") +
           Quoted("", materialName, "\" could not be copied.\nIts material script goes without it.");
}

String ForeignScriptText(const Filename& foreign, const Filename& written)
{
    // Both parameters are Filenames, so their order matters: first the file that stays as it is,
    // then the one written beside it.
    return ForeignFileLine(foreign) +
           Quoted("The material script is \"", written.GetString(), "\".");
}

String NoScriptNameText(const Filename& foreign, const Filename& last)
{
    return ForeignFileLine(foreign) +
           Quoted("No material script was written: the names up to \"", last.GetString(), "\" are taken.");
}

String ShearedNodesText(const String& quotedNames, const Filename& scene)
{
    // `quotedNames` goes in without marks, as its names carry their own; the scene file is named
    // first although it is the second parameter.
    return Quoted("The nodes of \"", scene.GetString(), "\" cannot hold the shear of ") + quotedNames +
           String(": each is placed as nearly as a node can be, without the shear.");
}

String ForeignSceneText(const Filename& foreign, const Filename& written)
{
    return ForeignFileLine(foreign) +
           Quoted("The scene file is \"", written.GetString(), "\".");
}

String NoSceneNameText(const Filename& foreign, const Filename& last)
{
    return ForeignFileLine(foreign) +
           Quoted("No scene file was written: the names up to \"", last.GetString(), "\" are taken.");
}

String UnreadScriptText(const Filename& unread, const Filename& script)
{
    // The first line gives the cause and the second the result, about two different files:
    // `unread` was only to be read, `script` is the one that would have been written.
    return Quoted("\"", unread.GetString(), "\" could not be read, so the materials it defines are unknown.\n") +
           Quoted("The material script \"", script.GetString(), "\" was not written.");
}

String NotEnoughMemoryText(const Filename& file)
{
    return Quoted("There is not enough memory to write \"", file.GetString(), "\".");
}

String InterruptedText(const Filename& file)
{
    return Quoted("Export interrupted: \"", file.GetString(), "\" was not written.");
}

String NotFiniteText(const String& objectName, const Filename& file)
{
    return Quoted("Object \"", objectName, "\" gives a number that is infinite or not a number") +
           Quoted(" (its points or bones are degenerate or too large): \"", file.GetString(), "\" was not written.");
}

String TooManyBonesText(const String& objectName, LONG bones, LONG most, const Filename& file)
{
    // The limit comes in as `most` and is not spelled in the text, so the message follows the
    // caller's value if that changes.
    return Quoted("Object \"", objectName, "\" has ") + LongToString(bones) + String(" bones, more than the ") +
           LongToString(most) + Quoted(" OGRE takes in one skeleton: OGRE cannot convert or load \"", file.GetString(),
                                       "\".");
}

String ShortenedNameText(const String& name, const Filename& meshFile)
{
    return Quoted("The name \"", name, "\" is too long for a file name; its files are named like \"") +
           Quoted("", meshFile.GetString(), "\".");
}

String NoUpgraderText(const Filename& expected)
{
    return Quoted("OgreMeshUpgrader is neither beside the converter (\"", expected.GetString(),
                  "\") nor on the search path, and was not located: press \"Locate mesh upgrader...\".");
}

String UnnamedSubmeshUpgradeText(const Filename& mesh)
{
    // The two literals are joined by the compiler into one argument, so the space at the end of
    // the first is what parts the words.
    return Quoted("\"", mesh.GetString(),
                  "\" has a submesh without a material name, which OgreMeshUpgrader cannot read: include the "
                  "material names, or locate umbrix-convert as the converter, which does the same work itself.");
}

String UnnamedSubmeshByUmbrixConvertText(const Filename& mesh, const Filename& program)
{
    return Quoted("\"", mesh.GetString(), "\" has a submesh without a material name, which OgreMeshUpgrader cannot ") +
           Quoted("read: umbrix-convert (\"", program.GetString(),
                  "\") made it instead, of the XML file, with the same work done.");
}


String NewestSkeletonText(const Filename& skeleton, const String& meshVersion, const String& skeletonVersion)
{
    // Nothing here compares the versions: the text makes sense only where `skeletonVersion`
    // differs from the newest label. For the row "1.4" of kMeshVersions it says that mesh version
    // 1.4 goes with skeleton format 1.0, while the file is in 1.8.
    return Quoted("\"", skeleton.GetString(), "\" is in the newest skeleton format, ") + String(kNewestSkeletonLabel) +
           String(", the only one OgreXMLConverter writes; mesh version ") + meshVersion +
           String(" goes with skeleton format ") + skeletonVersion +
           String(", which umbrix-convert writes when it is located as the converter.");
}

String PoseNormalsDroppedText(const Filename& mesh, const String& meshVersion)
{
    // The 1.8 is spelled out here and has to agree with `posesHaveNormals` in kMeshVersions, which
    // is true for 1.10 and 1.8 and false from 1.7 down.
    return Quoted("\"", mesh.GetString(), "\": mesh version ") + meshVersion +
           String(" keeps no normals of poses (they came with 1.8): the poses only move the vertices.");
}

String FewerUvSetsText(const String& objectName, LONG sets, LONG fileSets)
{
    // Sets are numbered from 0, so the last is one less than their count: 1 gives "set 0", 3 gives
    // "sets 0 to 2". `sets` has to be at least 1, as 0 would give "sets 0 to -1"; an object
    // without UV coordinates has texts of its own.
    const String own = sets == 1 ? String("set 0") : String("sets 0 to ") + LongToString(sets - 1);
    return Quoted("Object \"", objectName, "\" has ") + LongToString(sets) +
           String(sets == 1 ? " UV set" : " UV sets") + String(", another object of its file ") +
           LongToString(fileSets) + String(": its submesh has texture coordinate ") + own + String(" only.");
}

String MissingAttributeText(const String& objectName, LONG uvSet, const String& material)
{
    // Any negative `uvSet` counts as the colours, not only -1; 1 gives "UV set 1".
    const String what = uvSet < 0 ? String("vertex colours") : String("UV set ") + LongToString(uvSet);
    // The filler named at the end is chosen by the same test as `what`, so the two have to change
    // together: white goes with colours, zeros with a UV set.
    return Quoted("Object \"", objectName, "\" has no ") + what +
           Quoted(", which the other objects of material \"", material, "\" have: its vertices get ") +
           String(uvSet < 0 ? "white there." : "zeros there.");
}

String ZeroUvForTangentsText(const String& objectName)
{
    return Quoted("Object \"", objectName,
                  "\" has no UV coordinates, which the tangents of its file follow: its vertices get zeros "
                  "there, and tangents of zero length.");
}

String NoTangentsWithoutUvsText(const String& objectName, const Filename& mesh)
{
    return Quoted("Object \"", objectName, "\" has no UV coordinates (no UVW tag), which OGRE builds tangents from: ") +
           Quoted("its mesh \"", mesh.GetString(), "\" is made without tangents.");
}

String ClipCountText(LONG count)
{
    // No clip follows a count of 0, so this text has no colon and can end a sentence such as that
    // of SkeletonExportedText.
    if (count == 0)
        return String("no animation");
    // The colon and space lead straight into the first clip's text.
    return LongToString(count) + String(count == 1 ? " animation: " : " animations: ");
}

String ClipText(const String& clipName, LONG first, LONG last)
{
    return Quoted("\"", clipName, "\" (frames ") + LongToString(first) + String(" to ") + LongToString(last) +
           String(")");
}

String JoinedClipsText(const String& clips, const String& clip)
{
    // An empty `clips` means this is the first clip, which gets no comma before it. The clips are
    // therefore joined from an empty String and the count's text put in front afterwards; starting
    // from the count's text would give "3 animations: , ".
    return clips.Content() ? clips + String(", ") + clip : clip;
}

String WeightAuditText(const String& objectName, LONG changed, LONG vertices, const String& groups,
                       LONG weightsKept)
{
    // `groups` fills the brackets, so it should hold at least one group. `weightsKept` has to be
    // the number given to OverLimitGroupText, or the line would name two different limits.
    return Quoted("Object \"", objectName, "\": OGRE changes the weights of ") + LongToString(changed) +
           String(" of ") + LongToString(vertices) + String(" vertices (") + groups + String("): it keeps the ") +
           LongToString(weightsKept) + String(" strongest weights of a vertex and scales them to sum to 1.");
}

String OverLimitGroupText(LONG vertices, LONG weightsKept, Real largestDropped)
{
    // The count stands without a noun, since WeightAuditText says "vertices" just before the
    // brackets the groups go into; the other groups do the same.
    return LongToString(vertices) + String(" with more than ") + LongToString(weightsKept) +
           String(" weights, the strongest it drops ") + RealToString(largestDropped);
}

String OffSumGroupText(LONG vertices)
{
    return LongToString(vertices) + String(" not summing to 1");
}

String UnweightedGroupText(LONG vertices)
{
    return LongToString(vertices) + String(" without weights");
}

String JoinedGroupsText(const String& groups, const String& group)
{
    // Groups are parted by a semicolon because the text of OverLimitGroupText has a comma inside
    // it. As with the clips, an empty `groups` means the first one, which goes in alone.
    return groups.Content() ? groups + String("; ") + group : group;
}
