// Text output shared by the mesh and skeleton writers: the literal pieces
// of the OGRE XML mesh and skeleton texts, the one XML attribute escaper,
// number text, and the output file that every line goes through.
#pragma once

#include "c4d.h"
#include "exporter.h"

// RealToString's arguments for the plain shortest form: automatic digits,
// no exponent, '0' as fill character.
constexpr LONG REAL_TEXT_AUTOMATIC_DIGITS = -1;
constexpr Bool REAL_TEXT_NO_EXPONENT = 0;
constexpr UWORD REAL_TEXT_FILL = '0';

// Lines up to this many bytes are written from a buffer on the stack.
constexpr LONG XML_LINE_STACK_BYTES = 512;

// OGRE's XML converter stores a submesh's indices in 16 bits unless it is
// told to use 32; 16 bits address this many vertices.
constexpr LONG SIXTEEN_BIT_INDEX_VERTEX_LIMIT = 65536;

// A real as the host writes it in both files.
String RealText(Real value);

// `value` made safe inside a double-quoted XML attribute whose text ends
// up as a name in OGRE's binary files: & < > " become entity references
// and a tab a character reference; the other control characters (which
// XML attributes turn into spaces, and which would end a name in OGRE's
// binary files) become U+FFFD. Other text passes unchanged. False when
// there was no memory for a long value.
bool EscapeXmlAttribute(const String& value, String* escaped);

// The pieces of the .mesh.xml text, each a host String made once; the
// writers join them with the values, line by line.
struct MeshXmlText {
    String meshOpen{"<mesh>\n"};
    String submeshesOpen{"\t<submeshes>\n"};
    String submeshOpen{"\t\t<submesh"};
    String submeshMaterial{" material=\""};
    String quote{"\""};
    String submeshIndexes{" usesharedvertices=\"false\" use32bitindexes=\""};
    String indexesTrue{"true"};
    String indexesFalse{"false"};
    String submeshOperation{"\" operationtype=\"triangle_list\">\n"};
    String facesOpen{"\t\t\t<faces count=\""};
    String faceOpen{"\t\t\t\t<face v1=\""};
    String faceV2{"\" v2=\""};
    String faceV3{"\" v3=\""};
    String facesClose{"\t\t\t</faces>\n"};
    String geometryOpen{"\t\t\t<geometry vertexcount=\""};
    String vertexBufferOpen{"\t\t\t\t<vertexbuffer positions=\"true\" normals="};
    String flagTrue{"\"true\""};
    String flagFalse{"\"false\""};
    String texcoordsEnding{" texture_coords=\"1\" texture_coords_dimensions_0=\"2\">\n"};
    String plainEnding{">\n"};
    String vertexOpen{"\t\t\t\t\t<vertex>\n"};
    String positionOpen{"\t\t\t\t\t\t<position x=\""};
    String normalOpen{"\t\t\t\t\t\t<normal x=\""};
    String texcoordOpen{"\t\t\t\t\t\t<texcoord u=\""};
    String vertexClose{"\t\t\t\t\t</vertex>\n"};
    String vertexBufferClose{"\t\t\t\t</vertexbuffer>\n"};
    String geometryClose{"\t\t\t</geometry>\n"};
    String boneAssignmentsOpen{"\t\t\t<boneassignments>\n"};
    String assignmentOpen{"\t\t\t\t<vertexboneassignment vertexindex=\""};
    String assignmentBone{"\" boneindex=\""};
    String assignmentWeight{"\" weight=\""};
    String boneAssignmentsClose{"\t\t\t</boneassignments>\n"};
    String submeshClose{"\t\t</submesh>\n"};
    String submeshesClose{"\t</submeshes>\n"};
    String skeletonLinkOpen{"\t<skeletonlink name=\""};
    String skeletonLinkEnding{".skeleton\" />\n"};
    String meshClose{"</mesh>\n"};
    // Shared between elements.
    String attributeY{"\" y=\""};
    String attributeZ{"\" z=\""};
    String attributeV{"\" v=\""};
    String elementEnd{"\">\n"};
    String emptyElementEnd{"\" />\n"};
};
const MeshXmlText& MeshText();

// The pieces of the .skeleton.xml text.
struct SkeletonXmlText {
    String skeletonOpen{"<skeleton>\n"};
    String bonesOpen{"\t<bones>\n"};
    String boneOpen{"\t\t<bone id=\""};
    String boneName{"\" name=\"Bone"};
    String bonePositionOpen{"\t\t\t<position x=\""};
    String boneRotationOpen{"\t\t\t<rotation angle=\""};
    String boneAxisOpen{"\t\t\t\t<axis x=\""};
    String boneRotationClose{"\t\t\t</rotation>\n"};
    String boneClose{"\t\t</bone>\n"};
    String bonesClose{"\t</bones>\n"};
    String hierarchyOpen{"\t<bonehierarchy>\n"};
    String parentOpen{"\t\t<boneparent bone=\"Bone"};
    String parentOf{"\" parent=\"Bone"};
    String hierarchyClose{"\t</bonehierarchy>\n"};
    String animationsOpen{"\t<animations>\n"};
    String animationOpen{"\t\t<animation name=\""};
    String animationLength{"\" length=\""};
    String tracksOpen{"\t\t\t<tracks>\n"};
    String trackOpen{"\t\t\t\t<track bone=\"Bone"};
    String keyframesOpen{"\t\t\t\t\t<keyframes>\n"};
    String keyframeOpen{"\t\t\t\t\t\t<keyframe time=\""};
    String translateOpen{"\t\t\t\t\t\t\t<translate x=\""};
    String rotateOpen{"\t\t\t\t\t\t\t<rotate angle=\""};
    String keyAxisOpen{"\t\t\t\t\t\t\t\t<axis x=\""};
    String rotateClose{"\t\t\t\t\t\t\t</rotate>\n"};
    String keyframeClose{"\t\t\t\t\t\t</keyframe>\n"};
    String keyframesClose{"\t\t\t\t\t</keyframes>\n"};
    String trackClose{"\t\t\t\t</track>\n"};
    String tracksClose{"\t\t\t</tracks>\n"};
    String animationClose{"\t\t</animation>\n"};
    String animationsClose{"\t</animations>\n"};
    String skeletonClose{"</skeleton>\n"};
    // Shared between elements.
    String attributeY{"\" y=\""};
    String attributeZ{"\" z=\""};
    String elementEnd{"\">\n"};
    String emptyElementEnd{"\" />\n"};
};
const SkeletonXmlText& SkeletonText();

// One output file of a writer: allocated and opened for writing, written
// line by line through Umbrix::WriteString, then closed and released.
// A failure is remembered; Finish turns it into the writer's outcome.
class XmlOutputFile {
public:
    explicit XmlOutputFile(Umbrix& umbrix) : umbrix_(umbrix) {}
    ~XmlOutputFile();
    XmlOutputFile(const XmlOutputFile&) = delete;
    XmlOutputFile& operator=(const XmlOutputFile&) = delete;

    // False when the file object could not be allocated (said in a
    // message). Failures of the open itself are the host's to report.
    bool Open(const Filename& name);

    void Write(const String& line) { complete_ = umbrix_.WriteString(line, file_) && complete_; }

    // Builds one line from its pieces in a reused String and writes it.
    template <typename... Pieces>
    void WriteLine(const String& first, const Pieces&... rest)
    {
        line_ = first;
        ((line_ += rest), ...);
        Write(line_);
    }

    // Something the writer needed failed (it has said why).
    void MarkIncomplete() { complete_ = false; }

    // Closes and releases the file: written when every line reached it.
    WriteOutcome Finish();

private:
    Umbrix& umbrix_;
    BaseFile* file_ = nullptr;
    String line_;
    bool complete_ = true;
};

// The message for an allocation that stops a file from being written.
void ShowOutOfMemory(const Filename& name);
