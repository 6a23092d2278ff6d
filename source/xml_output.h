// Text output shared by the mesh and skeleton writers: the literal pieces
// of the OGRE XML mesh and skeleton texts, the one XML attribute escaper,
// number text, and the output file that every line goes through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "c4d.h"
#include "exporter.h"
#include "number_text.h"

// Lines up to this many bytes are written from a buffer on the stack.
constexpr LONG XML_LINE_STACK_BYTES = 512;

// OGRE's XML converter stores a submesh's indices in 16 bits unless it is
// told to use 32; 16 bits address this many vertices.
constexpr LONG SIXTEEN_BIT_INDEX_VERTEX_LIMIT = 65536;

// A literal piece of the text. Its bytes are kept in a block of fixed
// size, so that putting a piece into a line is one copy of known length.
constexpr LONG PIECE_CAPACITY = 64;
struct Piece {
    char text[PIECE_CAPACITY];
    LONG size;
};
template <std::size_t N>
constexpr Piece MakePiece(const char (&text)[N])
{
    static_assert(N <= PIECE_CAPACITY, "a piece must fit its block");
    Piece piece{};
    for (std::size_t i = 0; i + 1 < N; ++i)
        piece.text[i] = text[i];
    piece.size = static_cast<LONG>(N - 1);
    return piece;
}

// `value` made safe inside a double-quoted XML attribute whose text ends
// up as a name in OGRE's binary files: & < > " become entity references
// and a tab a character reference; the other control characters (which
// XML attributes turn into spaces, and which would end a name in OGRE's
// binary files) become U+FFFD. Other text passes unchanged. False when
// there was no memory for a long value.
bool EscapeXmlAttribute(const String& value, String* escaped);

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
    Piece vertexBufferOpen = MakePiece("\t\t\t\t<vertexbuffer positions=\"true\" normals=");
    Piece flagTrue = MakePiece("\"true\"");
    Piece flagFalse = MakePiece("\"false\"");
    Piece texcoordsEnding = MakePiece(" texture_coords=\"1\" texture_coords_dimensions_0=\"2\">\n");
    Piece plainEnding = MakePiece(">\n");
    Piece vertexOpen = MakePiece("\t\t\t\t\t<vertex>\n");
    Piece positionOpen = MakePiece("\t\t\t\t\t\t<position x=\"");
    Piece normalOpen = MakePiece("\t\t\t\t\t\t<normal x=\"");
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
    Piece elementEnd = MakePiece("\">\n");
    Piece emptyElementEnd = MakePiece("\" />\n");
};
const MeshXmlText& MeshText();

// The pieces of the .skeleton.xml text.
struct SkeletonXmlText {
    Piece skeletonOpen = MakePiece("<skeleton>\n");
    Piece bonesOpen = MakePiece("\t<bones>\n");
    Piece boneOpen = MakePiece("\t\t<bone id=\"");
    Piece boneName = MakePiece("\" name=\"Bone");
    Piece bonePositionOpen = MakePiece("\t\t\t<position x=\"");
    Piece boneRotationOpen = MakePiece("\t\t\t<rotation angle=\"");
    Piece boneAxisOpen = MakePiece("\t\t\t\t<axis x=\"");
    Piece boneRotationClose = MakePiece("\t\t\t</rotation>\n");
    Piece boneClose = MakePiece("\t\t</bone>\n");
    Piece bonesClose = MakePiece("\t</bones>\n");
    Piece hierarchyOpen = MakePiece("\t<bonehierarchy>\n");
    Piece parentOpen = MakePiece("\t\t<boneparent bone=\"Bone");
    Piece parentOf = MakePiece("\" parent=\"Bone");
    Piece hierarchyClose = MakePiece("\t</bonehierarchy>\n");
    Piece animationsOpen = MakePiece("\t<animations>\n");
    Piece animationOpen = MakePiece("\t\t<animation name=\"");
    Piece animationLength = MakePiece("\" length=\"");
    Piece tracksOpen = MakePiece("\t\t\t<tracks>\n");
    Piece trackOpen = MakePiece("\t\t\t\t<track bone=\"Bone");
    Piece keyframesOpen = MakePiece("\t\t\t\t\t<keyframes>\n");
    Piece keyframeOpen = MakePiece("\t\t\t\t\t\t<keyframe time=\"");
    Piece translateOpen = MakePiece("\t\t\t\t\t\t\t<translate x=\"");
    Piece rotateOpen = MakePiece("\t\t\t\t\t\t\t<rotate angle=\"");
    Piece keyAxisOpen = MakePiece("\t\t\t\t\t\t\t\t<axis x=\"");
    Piece rotateClose = MakePiece("\t\t\t\t\t\t\t</rotate>\n");
    Piece keyframeClose = MakePiece("\t\t\t\t\t\t</keyframe>\n");
    Piece keyframesClose = MakePiece("\t\t\t\t\t</keyframes>\n");
    Piece trackClose = MakePiece("\t\t\t\t</track>\n");
    Piece tracksClose = MakePiece("\t\t\t</tracks>\n");
    Piece animationClose = MakePiece("\t\t</animation>\n");
    Piece animationsClose = MakePiece("\t</animations>\n");
    Piece skeletonClose = MakePiece("</skeleton>\n");
    // Shared between elements.
    Piece attributeY = MakePiece("\" y=\"");
    Piece attributeZ = MakePiece("\" z=\"");
    Piece elementEnd = MakePiece("\">\n");
    Piece emptyElementEnd = MakePiece("\" />\n");
};
const SkeletonXmlText& SkeletonText();

// The texts of recently written reals. The vertex split gives every point
// of a mesh about six copies with the same position, normal and weights,
// and the copies of one point lie close together in the vertex buffer, so
// most reals of a split mesh were written a little earlier.
class RealTextCache {
public:
    struct Entry;
    static constexpr int kIndexBits = 14;
    static constexpr std::size_t kEntries = std::size_t{1} << kIndexBits;

    // The table lives in zero-filled memory of the caller's (size 0 marks
    // an empty entry); without one the cache formats every real.
    void Use(Entry* table) { entries_ = table; }

    char* Append(char* out, Real value)
    {
        if (entries_ == nullptr)
            return AppendReal(out, value);
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Entry& entry = entries_[(bits * 2654435761u) >> (32 - kIndexBits)];
        if (entry.size != 0 && entry.bits == bits) {
            std::memcpy(out, entry.text, sizeof entry.text);
            return out + entry.size;
        }
        char* end = AppendReal(out, value);
        const std::size_t size = static_cast<std::size_t>(end - out);
        if (size <= sizeof entry.text) {
            entry.bits = bits;
            entry.size = static_cast<unsigned char>(size);
            std::memcpy(entry.text, out, size);
        }
        return end;
    }

    struct Entry {
        std::uint32_t bits;
        unsigned char size;
        char text[19];
    };

private:
    Entry* entries_ = nullptr;
};

// One output file of a writer: allocated and opened for writing, then
// written line by line. Each line is composed from its pieces, names and
// numbers straight into a write-combining buffer, which goes to the host's
// file in blocks: millions of lines must not cost a String and a call into
// the host each. A failure is remembered; Finish turns it into the
// writer's outcome.
class XmlOutputFile {
public:
    explicit XmlOutputFile(Umbrix& umbrix) : umbrix_(umbrix) {}
    ~XmlOutputFile();
    XmlOutputFile(const XmlOutputFile&) = delete;
    XmlOutputFile& operator=(const XmlOutputFile&) = delete;

    // False when the file object could not be allocated (said in a
    // message). Failures of the open itself are the host's to report.
    bool Open(const Filename& name);

    // Writes the parts one after the other: literal pieces, Strings (names,
    // already escaped), LONG integers and Real numbers in the host's text.
    template <typename... Parts>
    void Write(const Parts&... parts)
    {
        (Append(parts), ...);
    }

    // Bytes already made text, written as they are.
    void WriteBytes(const char* data, LONG size)
    {
        MakeRoom(size);
        if (size > kBufferBytes) {
            complete_ = file_->WriteBytes(data, size) && complete_;
            return;
        }
        std::memcpy(buffer_ + used_, data, static_cast<std::size_t>(size));
        used_ += size;
    }
    // Makes room for `bytes` more, so that text written next stays in one
    // piece of the buffer, from Cursor() on, until that much is written.
    void Reserve(LONG bytes) { MakeRoom(bytes); }
    const char* Cursor() const { return buffer_ + used_; }

    // Something the writer needed failed (it has said why).
    void MarkIncomplete() { complete_ = false; }

    // Closes and releases the file: written when every line reached it.
    WriteOutcome Finish();

private:
    // As large as the host file's own buffer, so that full blocks pass
    // straight through it.
    static constexpr LONG kBufferBytes = 1 << 20;

    void Append(const Piece& piece)
    {
        MakeRoom(PIECE_CAPACITY);
        std::memcpy(buffer_ + used_, piece.text, sizeof piece.text);
        used_ += piece.size;
    }
    void Append(const String& text);
    void Append(LONG value)
    {
        MakeRoom(NUMBER_TEXT_CAPACITY);
        used_ = static_cast<LONG>(AppendLong(buffer_ + used_, value) - buffer_);
    }
    void Append(Real value)
    {
        MakeRoom(NUMBER_TEXT_CAPACITY);
        used_ = static_cast<LONG>(realTexts_.Append(buffer_ + used_, value) - buffer_);
    }
    void MakeRoom(LONG bytes)
    {
        if (used_ + bytes > kBufferBytes)
            Flush();
    }
    void Flush();

    RealTextCache realTexts_;
    Umbrix& umbrix_;
    BaseFile* file_ = nullptr;
    bool complete_ = true;
    LONG used_ = 0;
    char* buffer_ = nullptr;
};

// The message for an allocation that stops a file from being written.
void ShowOutOfMemory(const Filename& name);
