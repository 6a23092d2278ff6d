// Indices and weights that OGRE would store wrapped or out of range (a
// negative index, one beyond 16 bits in a 16-bit list, a bone beyond
// 65535) are refused where they are read.
#include "item_readers.h"

#include <limits>

#include "attribute_values.h"

namespace convert {
namespace {

// Turns single elements into entries of the flat lists that the assembly later works on. Each
// reader parses the attributes, refuses values the list's type cannot hold and appends to the data
// it is given. Upper limits that depend on the vertex count are not checked here, since the
// readers are not given that count.
constexpr std::int64_t kLargest16BitIndex = std::numeric_limits<std::uint16_t>::max();

std::uint32_t Index(const ElementView& face, Name name, bool use32BitIndexes)
{
    std::int32_t index = RequiredInt(face, name);
    if (index < 0)
        throw ReadError(Described(face) + " " + NameSpelling(name) + "=\"" + std::to_string(index) +
                            "\" is not a vertex index",
                        face.Offset());
    // 65535 still passes in a 16-bit list, 65536 does not.
    if (!use32BitIndexes && index > kLargest16BitIndex)
        throw ReadError(Described(face) + " " + NameSpelling(name) + "=\"" + std::to_string(index) +
                            "\" does not fit the submesh's 16-bit indices (use32bitindexes=\"true\" takes it)",
                        face.Offset());
    return static_cast<std::uint32_t>(index);
}

}  // namespace

void ReadFace(const ElementView& face, const SubmeshForm& form, FaceData& data)
{
    const bool list = form.operation == Ogre::RenderOperation::OT_TRIANGLE_LIST;
    const bool stripOrFan = form.operation == Ogre::RenderOperation::OT_TRIANGLE_STRIP ||
                            form.operation == Ogre::RenderOperation::OT_TRIANGLE_FAN;
    if (list || stripOrFan) {
        data.indices.push_back(Index(face, Name::v1, form.use32BitIndexes));
        // A strip or fan gives three indices with its first face and one with each later face, so
        // 4 faces make 6 indices where a list makes 12. The count must therefore go up only after
        // this test.
        if (list || data.count == 0) {
            data.indices.push_back(Index(face, Name::v2, form.use32BitIndexes));
            data.indices.push_back(Index(face, Name::v3, form.use32BitIndexes));
        }
    }
    ++data.count;  // other types: counted, and refused with the submesh
}

void ReadAssignment(const ElementView& assignment, AssignmentData& data)
{
    std::int32_t vertex = RequiredInt(assignment, Name::vertexindex);
    std::int32_t bone = RequiredInt(assignment, Name::boneindex);
    float weight = RequiredReal(assignment, Name::weight);
    if (vertex < 0)
        throw ReadError(Described(assignment) + " vertexindex=\"" + std::to_string(vertex) + "\" is not a vertex",
                        assignment.Offset());
    // The bone is stored in 16 bits, where 65536 would wrap to bone 0.
    if (bone < 0 || bone > std::numeric_limits<std::uint16_t>::max())
        throw ReadError(Described(assignment) + " boneindex=\"" + std::to_string(bone) + "\" is not a bone (0 to 65535)",
                        assignment.Offset());
    // Entries stay in document order; sorting by vertex and the check against the vertex count
    // come in AssembleBoneAssignments.
    data.list.push_back({static_cast<std::uint32_t>(vertex), static_cast<std::uint16_t>(bone), weight});
}

void ReadPoseOffset(const ElementView& offset, PoseData& data)
{
    PoseOffset pose;
    std::int32_t index = RequiredInt(offset, Name::index);
    // Checked before the cast to unsigned, which would turn -1 into 4294967295.
    if (index < 0)
        throw ReadError(Described(offset) + " index=\"" + std::to_string(index) + "\" is not a vertex", offset.Offset());
    pose.index = static_cast<std::uint32_t>(index);
    pose.offset = RequiredVector(offset);
    // OGRE gives every offset a normal: 0 where the document has none.
    const float nx = OptionalReal(offset, Name::nx, 0), ny = OptionalReal(offset, Name::ny, 0),
                nz = OptionalReal(offset, Name::nz, 0);
    pose.normal = Ogre::Vector3(nx, ny, nz);
    data.offsets.push_back(pose);
}

void ReadMorphVector(const ElementView& vector, MorphData& data)
{
    // Whatever is not a normal counts as a position. Three floats are appended per vector, so
    // vector n of its list starts at float 3n.
    std::vector<float>& into = vector.name() == Name::normal ? data.normals : data.positions;
    into.push_back(RequiredReal(vector, Name::x));
    into.push_back(RequiredReal(vector, Name::y));
    into.push_back(RequiredReal(vector, Name::z));
}

void ReadLodFace(const ElementView& face, LodFaceData& data)
{
    // A face here gives three indices whatever the submesh's operation type. No SubmeshForm is
    // passed in, so the 16-bit limit that ReadFace applies is not applied here.
    for (Name name : {Name::v1, Name::v2, Name::v3}) {
        std::int32_t index = RequiredInt(face, name);
        if (index < 0)
            throw ReadError(Described(face) + " " + NameSpelling(name) + "=\"" + std::to_string(index) +
                                "\" is not a vertex index",
                            face.Offset());
        data.indices.push_back(static_cast<std::uint32_t>(index));
    }
}

}  // namespace convert
