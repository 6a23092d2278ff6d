// The literal text of the OGRE XML mesh and skeleton formats, as pieces
// that the writers join with names and numbers, and the format's limits.
#pragma once

#include <cstddef>

#include "c4d.h"

// The prefix of a bone's numbered name, "Bone0", "Bone1", ...
constexpr char kNumberedBonePrefix[] = "Bone";
// The name of a pose whose target has none, by its number: "Pose0", ...
constexpr char kNumberedPosePrefix[] = "Pose";

// OGRE's XML converter stores a submesh's indices in 16 bits unless it is
// told to use 32; 16 bits address this many vertices.
constexpr LONG kSixteenBitIndexVertexLimit = 65536;

// A literal piece of the text. Its bytes are kept in a block of fixed
// size, so that putting a piece into a line is one copy of known length.
constexpr LONG kPieceCapacity = 64;
struct Piece {
    char text[kPieceCapacity];
    LONG size;
};
template <std::size_t N>
constexpr Piece MakePiece(const char (&text)[N])
{
    static_assert(N <= kPieceCapacity, "a piece must fit its block");
    Piece piece{};
    for (std::size_t i = 0; i + 1 < N; ++i)
        piece.text[i] = text[i];
    piece.size = static_cast<LONG>(N - 1);
    return piece;
}

// The pieces of the .mesh.xml text; the writers join them with the
// values, line by line.
struct MeshXmlText {
    Piece meshOpen = MakePiece("<mesh>\n");
    Piece submeshesOpen = MakePiece("\t<submeshes>\n");
    Piece submeshOpen = MakePiece("\t\t<submesh");
    Piece submeshMaterial = MakePiece(" material=\"");
    Piece quote = MakePiece("\"");
    Piece submeshIndexes = MakePiece(" usesharedvertices=\"false\" use32bitindexes=\"");
    Piece indexesTrue = MakePiece("true");
    Piece indexesFalse = MakePiece("false");
    Piece submeshOperation = MakePiece("\" operationtype=\"triangle_list\">\n");
    Piece facesOpen = MakePiece("\t\t\t<faces count=\"");
    Piece faceOpen = MakePiece("\t\t\t\t<face v1=\"");
    Piece faceV2 = MakePiece("\" v2=\"");
    Piece faceV3 = MakePiece("\" v3=\"");
    Piece facesClose = MakePiece("\t\t\t</faces>\n");
    Piece geometryOpen = MakePiece("\t\t\t<geometry vertexcount=\"");
    // A vertex buffer's opening: the buffer of the positions, or another,
    // then the declaration of each attribute it holds, then its end.
    Piece positionsBufferOpen = MakePiece("\t\t\t\t<vertexbuffer positions=\"true\"");
    Piece bufferOpen = MakePiece("\t\t\t\t<vertexbuffer");
    Piece bufferOpenEnd = MakePiece(">\n");
    Piece normalsDeclaration = MakePiece(" normals=");
    Piece flagTrue = MakePiece("\"true\"");
    Piece flagFalse = MakePiece("\"false\"");
    // texture_coords="N", then each set's texture_coords_dimensions_I="D".
    Piece coloursDeclaration = MakePiece(" colours_diffuse=\"true\"");
    Piece texcoordsDeclaration = MakePiece(" texture_coords=\"");
    Piece texcoordDimensions = MakePiece("\" texture_coords_dimensions_");
    Piece valueOpen = MakePiece("=\"");
    Piece vertexOpen = MakePiece("\t\t\t\t\t<vertex>\n");
    Piece positionOpen = MakePiece("\t\t\t\t\t\t<position x=\"");
    Piece normalOpen = MakePiece("\t\t\t\t\t\t<normal x=\"");
    Piece colourOpen = MakePiece("\t\t\t\t\t\t<colour_diffuse value=\"");
    Piece texcoordOpen = MakePiece("\t\t\t\t\t\t<texcoord u=\"");
    Piece vertexClose = MakePiece("\t\t\t\t\t</vertex>\n");
    Piece vertexBufferClose = MakePiece("\t\t\t\t</vertexbuffer>\n");
    Piece geometryClose = MakePiece("\t\t\t</geometry>\n");
    Piece boneAssignmentsOpen = MakePiece("\t\t\t<boneassignments>\n");
    Piece assignmentOpen = MakePiece("\t\t\t\t<vertexboneassignment vertexindex=\"");
    Piece assignmentBone = MakePiece("\" boneindex=\"");
    Piece assignmentWeight = MakePiece("\" weight=\"");
    Piece boneAssignmentsClose = MakePiece("\t\t\t</boneassignments>\n");
    Piece submeshClose = MakePiece("\t\t</submesh>\n");
    Piece submeshesClose = MakePiece("\t</submeshes>\n");
    Piece skeletonLinkOpen = MakePiece("\t<skeletonlink name=\"");
    Piece skeletonLinkEnding = MakePiece(".skeleton\" />\n");
    Piece meshClose = MakePiece("</mesh>\n");
    // Shared between elements.
    Piece attributeY = MakePiece("\" y=\"");
    Piece attributeZ = MakePiece("\" z=\"");
    Piece attributeV = MakePiece("\" v=\"");
    Piece valueSpace = MakePiece(" ");
    Piece elementEnd = MakePiece("\">\n");
    Piece emptyElementEnd = MakePiece("\" />\n");
};
const MeshXmlText& MeshText();

// The pieces of a .mesh.xml's poses and pose animations, after its
// submeshes.
struct PoseXmlText {
    Piece posesOpen = MakePiece("\t<poses>\n");
    Piece poseOpen = MakePiece("\t\t<pose target=\"submesh\" index=\"");
    Piece poseName = MakePiece("\" name=\"");
    Piece offsetOpen = MakePiece("\t\t\t<poseoffset index=\"");
    Piece offsetX = MakePiece("\" x=\"");
    Piece normalX = MakePiece("\" nx=\"");
    Piece normalY = MakePiece("\" ny=\"");
    Piece normalZ = MakePiece("\" nz=\"");
    Piece poseClose = MakePiece("\t\t</pose>\n");
    Piece posesClose = MakePiece("\t</poses>\n");
    Piece animationsOpen = MakePiece("\t<animations>\n");
    Piece animationOpen = MakePiece("\t\t<animation name=\"");
    Piece animationLength = MakePiece("\" length=\"");
    Piece tracksOpen = MakePiece("\t\t\t<tracks>\n");
    Piece trackOpen = MakePiece("\t\t\t\t<track target=\"submesh\" index=\"");
    Piece trackType = MakePiece("\" type=\"pose\">\n");
    Piece keyframesOpen = MakePiece("\t\t\t\t\t<keyframes>\n");
    Piece keyframeOpen = MakePiece("\t\t\t\t\t\t<keyframe time=\"");
    Piece poseRefOpen = MakePiece("\t\t\t\t\t\t\t<poseref poseindex=\"");
    Piece poseRefInfluence = MakePiece("\" influence=\"");
    Piece keyframeClose = MakePiece("\t\t\t\t\t\t</keyframe>\n");
    Piece keyframesClose = MakePiece("\t\t\t\t\t</keyframes>\n");
    Piece trackClose = MakePiece("\t\t\t\t</track>\n");
    Piece tracksClose = MakePiece("\t\t\t</tracks>\n");
    Piece animationClose = MakePiece("\t\t</animation>\n");
    Piece animationsClose = MakePiece("\t</animations>\n");
    // Shared between elements.
    Piece attributeY = MakePiece("\" y=\"");
    Piece attributeZ = MakePiece("\" z=\"");
    Piece elementEnd = MakePiece("\">\n");
    Piece emptyElementEnd = MakePiece("\" />\n");
};
const PoseXmlText& PoseText();

// The pieces of the .skeleton.xml text.
struct SkeletonXmlText {
    Piece skeletonOpen = MakePiece("<skeleton>\n");
    Piece bonesOpen = MakePiece("\t<bones>\n");
    Piece boneOpen = MakePiece("\t\t<bone id=\"");
    Piece boneName = MakePiece("\" name=\"");
    Piece bonePositionOpen = MakePiece("\t\t\t<position x=\"");
    Piece boneRotationOpen = MakePiece("\t\t\t<rotation angle=\"");
    Piece boneAxisOpen = MakePiece("\t\t\t\t<axis x=\"");
    Piece boneRotationClose = MakePiece("\t\t\t</rotation>\n");
    Piece boneScaleOpen = MakePiece("\t\t\t<scale x=\"");
    Piece boneClose = MakePiece("\t\t</bone>\n");
    Piece bonesClose = MakePiece("\t</bones>\n");
    Piece hierarchyOpen = MakePiece("\t<bonehierarchy>\n");
    Piece parentOpen = MakePiece("\t\t<boneparent bone=\"");
    Piece parentOf = MakePiece("\" parent=\"");
    Piece hierarchyClose = MakePiece("\t</bonehierarchy>\n");
    Piece animationsOpen = MakePiece("\t<animations>\n");
    Piece animationOpen = MakePiece("\t\t<animation name=\"");
    Piece animationLength = MakePiece("\" length=\"");
    Piece tracksOpen = MakePiece("\t\t\t<tracks>\n");
    Piece trackOpen = MakePiece("\t\t\t\t<track bone=\"");
    Piece keyframesOpen = MakePiece("\t\t\t\t\t<keyframes>\n");
    Piece keyframeOpen = MakePiece("\t\t\t\t\t\t<keyframe time=\"");
    Piece translateOpen = MakePiece("\t\t\t\t\t\t\t<translate x=\"");
    Piece rotateOpen = MakePiece("\t\t\t\t\t\t\t<rotate angle=\"");
    Piece keyAxisOpen = MakePiece("\t\t\t\t\t\t\t\t<axis x=\"");
    Piece rotateClose = MakePiece("\t\t\t\t\t\t\t</rotate>\n");
    Piece keyScaleOpen = MakePiece("\t\t\t\t\t\t\t<scale x=\"");
    Piece keyframeClose = MakePiece("\t\t\t\t\t\t</keyframe>\n");
    Piece keyframesClose = MakePiece("\t\t\t\t\t</keyframes>\n");
    Piece trackClose = MakePiece("\t\t\t\t</track>\n");
    Piece tracksClose = MakePiece("\t\t\t</tracks>\n");
    Piece animationClose = MakePiece("\t\t</animation>\n");
    Piece animationsClose = MakePiece("\t</animations>\n");
    Piece skeletonClose = MakePiece("</skeleton>\n");
    // Shared between elements.
    Piece numberedBone = MakePiece(kNumberedBonePrefix);  // followed by the bone's number
    Piece attributeY = MakePiece("\" y=\"");
    Piece attributeZ = MakePiece("\" z=\"");
    Piece elementEnd = MakePiece("\">\n");
    Piece emptyElementEnd = MakePiece("\" />\n");
};
const SkeletonXmlText& SkeletonText();
