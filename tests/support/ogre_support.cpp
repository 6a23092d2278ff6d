// Running OgreXMLConverter and reading its binary output with OGRE's own
// mesh and skeleton serializers.
#include "ogre_support.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include <OgreAnimation.h>
#include <OgreBone.h>
#include <OgreDataStream.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreHardwareBufferManager.h>
#include <OgreLodStrategyManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreResourceGroupManager.h>
#include <OgreSkeletonManager.h>
#include <OgreSkeletonSerializer.h>
#include <OgreSubMesh.h>

#include "test_support.h"

namespace ogre_support {

namespace {

// OGRE's singletons as the XML converter creates them, silent, once per
// process; destroyed in reverse order at exit.
class OgreRuntime {
public:
    // Builds the managers on the first call and hands back the same object afterwards. LoadMesh
    // and LoadSkeleton call it before they touch an OGRE singleton, since getSingleton has nothing
    // to return until the managers exist.
    static OgreRuntime& Get()
    {
        static OgreRuntime runtime;
        return runtime;
    }

    // OGRE refuses two resources of one name in a group, so loading the same file twice needs two
    // names. The counter is shared by the kinds: a first "mesh1" may be followed by "skeleton2".
    std::string UniqueName(const char* kind) { return std::string(kind) + std::to_string(++counter_); }

private:
    OgreRuntime()
    {
        // Made first because the managers constructed after it write to the default log.
        logs_ = std::make_unique<Ogre::LogManager>();
        // No file, no debugger output, no console: OGRE's reasons come back as exceptions.
        logs_->createLog("ogre_support", true, false, true);
        // Has to precede the material, skeleton and mesh managers, whose constructors register
        // themselves with the resource group manager.
        groups_ = std::make_unique<Ogre::ResourceGroupManager>();
        // Keeps vertex and index buffers in system memory, so meshes can be filled and read back
        // without a render system or a window.
        buffers_ = std::make_unique<Ogre::DefaultHardwareBufferManager>();
        // A mesh takes its default level-of-detail strategy from this singleton when it is
        // constructed, so it must exist before the first LoadMesh.
        lodStrategies_ = std::make_unique<Ogre::LodStrategyManager>();
        // Not initialised: its default material would outlive it (OGRE leaks it).
        materials_ = std::make_unique<Ogre::MaterialManager>();
        skeletons_ = std::make_unique<Ogre::SkeletonManager>();
        meshes_ = std::make_unique<Ogre::MeshManager>();
    }

    // Destroyed bottom up: meshes still need the buffer manager.
    std::unique_ptr<Ogre::LogManager> logs_;
    std::unique_ptr<Ogre::ResourceGroupManager> groups_;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers_;
    std::unique_ptr<Ogre::LodStrategyManager> lodStrategies_;
    std::unique_ptr<Ogre::MaterialManager> materials_;
    std::unique_ptr<Ogre::SkeletonManager> skeletons_;
    std::unique_ptr<Ogre::MeshManager> meshes_;
    // Atomic, so that names stay distinct even when loads run on several threads.
    std::atomic<int> counter_{0};
};

// The whole file as a stream OGRE reads from; null when it cannot be read.
Ogre::DataStreamPtr OpenStream(const std::string& path, std::string* error)
{
    // Binary mode matters: on Windows a text stream would translate line ends and change the
    // serialized bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return nullptr;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string content = bytes.str();
    // The stream allocates a buffer of its own and frees it on close (the `true`), so the bytes
    // are copied in and `content` may go out of scope while OGRE still reads.
    auto stream = std::make_shared<Ogre::MemoryDataStream>(path, content.size(), true);
    std::memcpy(stream->getPtr(), content.data(), content.size());
    return stream;
}

// Records the material name of each submesh as OGRE reads it: without the
// material itself OGRE would keep no name on the submesh.
class MaterialNameRecorder : public Ogre::MeshSerializerListener {
public:
    // Borrows the vector, which must outlive the import. Names are appended in the order the
    // submeshes are read, and the vector is not cleared first.
    explicit MaterialNameRecorder(std::vector<std::string>* names) : names_(names) {}
    void processMaterialName(Ogre::Mesh*, Ogre::String* name) override
    {
        // Null when the caller of LoadMesh did not ask for the names.
        if (names_ != nullptr)
            names_->push_back(*name);
    }
    // The listener interface declares these two as pure virtual, so they need bodies even though
    // nothing is recorded here.
    void processSkeletonName(Ogre::Mesh*, Ogre::String*) override {}
    void processMeshCompleted(Ogre::Mesh*) override {}

private:
    std::vector<std::string>* names_;
};

// Reads every element of a locked hardware buffer through `read`.
template <typename Buffer, typename Read>
void ReadBuffer(const Buffer& buffer, Read read)
{
    // The pointer is valid just between lock and unlock, so `read` must copy out what it wants to
    // keep.
    const void* data = buffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY);
    read(static_cast<const unsigned char*>(data));
    buffer->unlock();
}

// The first `components` floats (at most 3) of the element `semantic` of
// every vertex of `data`, its start to its end, the rest 0; empty when the
// vertices have no such element.
std::vector<Ogre::Vector3> ElementOf(const Ogre::VertexData& data, Ogre::VertexElementSemantic semantic,
                                     int components, unsigned short index = 0)
{
    std::vector<Ogre::Vector3> values;
    // `index` tells apart elements of the same meaning, such as the first and second set of
    // texture coordinates.
    const Ogre::VertexElement* element = data.vertexDeclaration->findElementBySemantic(semantic, index);
    if (element == nullptr)
        return values;
    // A vertex's elements may be spread over several buffers; the element's source says which one
    // holds it.
    Ogre::HardwareVertexBufferSharedPtr buffer = data.vertexBufferBinding->getBuffer(element->getSource());
    ReadBuffer(buffer, [&](const unsigned char* bytes) {
        for (size_t i = data.vertexStart; i < data.vertexStart + data.vertexCount; ++i) {
            float* floats = nullptr;
            // Steps by the buffer's whole vertex size and then adds the element's offset: with
            // 32-byte vertices and an offset of 12, vertex 2 is read at byte 2 * 32 + 12 = 76. The
            // cast is there because OGRE takes a non-const pointer; the buffer is locked for
            // reading, so nothing may be written through it.
            element->baseVertexPointerToElement(const_cast<unsigned char*>(bytes) + i * buffer->getVertexSize(),
                                                &floats);
            Ogre::Vector3 value(0, 0, 0);
            for (int c = 0; c < components; ++c)
                value[c] = floats[c];
            values.push_back(value);
        }
    });
    return values;
}

std::vector<Ogre::Vector3> PositionsOf(const Ogre::VertexData& data)
{
    return ElementOf(data, Ogre::VES_POSITION, 3);
}

// Geometry lives either in the submesh or in the mesh's shared block. The result may be null,
// which the Submesh... readers turn into an empty list.
const Ogre::VertexData* VertexDataOf(const Ogre::SubMesh& submesh)
{
    return submesh.useSharedVertices ? submesh.parent->sharedVertexData : submesh.vertexData;
}

}  // namespace

Conversion Convert(const std::string& source, const std::string& destination, Keyframes keyframes)
{
    // Options go before the two file names, which the converter takes by position. Its log is put
    // next to the destination instead of in the working directory.
    std::vector<std::string> command = {UMBRIX_OGRE_CONVERTER, "-q", "-log", destination + ".log", source, destination};
    // "-o" turns off the converter's removal of redundant tracks and keyframes. It is inserted
    // right after the program name, still ahead of the file names.
    if (keyframes == Keyframes::keepEvery)
        command.insert(command.begin() + 1, "-o");
    testing_support::ProgramResult run = testing_support::RunProgram(command);
    Conversion conversion;
    conversion.output = run.out + run.err;
    // Both conditions are needed: a file left by an earlier run would satisfy the second alone,
    // and a zero status alone does not show that anything was written.
    conversion.ok = run.status == 0 && testing_support::FileExists(destination);
    return conversion;
}

std::string BinaryPathOf(const std::string& xmlPath)
{
    const std::string suffix = ".xml";
    // "cube.mesh.xml" has 13 characters, so the compare starts at 9 and the result is "cube.mesh".
    // The size test comes first to keep the subtraction from wrapping on short paths; a path that
    // is just ".xml" fails it and gets ".bin" appended.
    if (xmlPath.size() > suffix.size() && xmlPath.compare(xmlPath.size() - suffix.size(), suffix.size(), suffix) == 0)
        return xmlPath.substr(0, xmlPath.size() - suffix.size());
    return xmlPath + ".bin";
}

std::string ConvertedBinary(const std::string& xmlPath)
{
    const std::string binary = BinaryPathOf(xmlPath);
    const Conversion conversion = Convert(xmlPath, binary);
    // EXPECT records the failure with the converter's output and lets the test go on, so callers
    // have to expect an empty path.
    EXPECT_TRUE(conversion.ok) << conversion.output;
    return conversion.ok ? binary : "";
}

// Returns null with the reason in `error` when the file cannot be read or OGRE rejects its
// content; `error` is left untouched on success. Names already recorded before a failure stay in
// `materialNames`.
Ogre::MeshPtr LoadMesh(const std::string& path, std::string* error, std::vector<std::string>* materialNames)
{
    OgreRuntime& runtime = OgreRuntime::Get();
    Ogre::DataStreamPtr stream = OpenStream(path, error);
    if (!stream)
        return nullptr;
    // A manual resource: OGRE does not look for a file of this name, and the content comes from
    // the stream below.
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(
        runtime.UniqueName("mesh"), Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    try {
        // Marks the manual resource loaded, so that OGRE frees what the import fills in.
        mesh->load();
        // Declared before the serializer, which keeps just a pointer to it, so it is still alive
        // whenever the serializer might call it.
        MaterialNameRecorder recorder(materialNames);
        Ogre::MeshSerializer serializer;
        serializer.setListener(&recorder);
        serializer.importMesh(stream, mesh.get());
    } catch (const Ogre::Exception& e) {
        *error = e.getFullDescription();
        return nullptr;
    }
    return mesh;
}

// Works like LoadMesh: null and a reason in `error` on failure. The skeleton is not attached to a
// mesh; callers pass it to PoseAt or PosedTriangles themselves.
Ogre::SkeletonPtr LoadSkeleton(const std::string& path, std::string* error)
{
    OgreRuntime& runtime = OgreRuntime::Get();
    Ogre::DataStreamPtr stream = OpenStream(path, error);
    if (!stream)
        return nullptr;
    // The last argument marks the resource as manual, so the load() below does not search the
    // resource groups for a file.
    Ogre::SkeletonPtr skeleton = Ogre::static_pointer_cast<Ogre::Skeleton>(Ogre::SkeletonManager::getSingleton().create(
        runtime.UniqueName("skeleton"), Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, true));
    try {
        skeleton->load();
        Ogre::SkeletonSerializer().importSkeleton(stream, skeleton.get());
    } catch (const Ogre::Exception& e) {
        *error = e.getFullDescription();
        return nullptr;
    }
    return skeleton;
}

std::vector<std::uint32_t> SubmeshIndices(const Ogre::SubMesh& submesh)
{
    std::vector<std::uint32_t> indices;
    const Ogre::IndexData* data = submesh.indexData;
    if (data == nullptr || !data->indexBuffer)
        return indices;
    // OGRE stores indices in 16 or 32 bits. Reading with the wrong width would join two indices
    // into one or split one into two, so the buffer's type decides and both are widened to 32
    // bits.
    const bool wide = data->indexBuffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
    ReadBuffer(data->indexBuffer, [&](const unsigned char* bytes) {
        for (size_t i = data->indexStart; i < data->indexStart + data->indexCount; ++i) {
            if (wide)
                indices.push_back(reinterpret_cast<const std::uint32_t*>(bytes)[i]);
            else
                indices.push_back(reinterpret_cast<const std::uint16_t*>(bytes)[i]);
        }
    });
    return indices;
}

std::vector<Ogre::Vector3> SubmeshPositions(const Ogre::SubMesh& submesh)
{
    const Ogre::VertexData* data = VertexDataOf(submesh);
    return data != nullptr ? PositionsOf(*data) : std::vector<Ogre::Vector3>();
}

std::vector<Ogre::Vector3> SubmeshNormals(const Ogre::SubMesh& submesh)
{
    const Ogre::VertexData* data = VertexDataOf(submesh);
    return data != nullptr ? ElementOf(*data, Ogre::VES_NORMAL, 3) : std::vector<Ogre::Vector3>();
}

// ElementOf fills a third coordinate with 0, which is dropped here. A set the submesh lacks gives
// an empty list, which RenderedCorners relies on to find the last set.
std::vector<Ogre::Vector2> SubmeshTexcoords(const Ogre::SubMesh& submesh, unsigned short set)
{
    std::vector<Ogre::Vector2> texcoords;
    const Ogre::VertexData* data = VertexDataOf(submesh);
    if (data != nullptr)
        for (const Ogre::Vector3& uvw : ElementOf(*data, Ogre::VES_TEXTURE_COORDINATES, 2, set))
            texcoords.emplace_back(uvw.x, uvw.y);
    return texcoords;
}

std::vector<Ogre::ColourValue> SubmeshColours(const Ogre::SubMesh& submesh)
{
    std::vector<Ogre::ColourValue> colours;
    const Ogre::VertexData* data = VertexDataOf(submesh);
    // Colours are packed into one 32-bit integer per vertex, so ElementOf, which reads floats,
    // cannot serve here.
    const Ogre::VertexElement* element =
        data != nullptr ? data->vertexDeclaration->findElementBySemantic(Ogre::VES_DIFFUSE) : nullptr;
    if (element == nullptr)
        return colours;
    Ogre::HardwareVertexBufferSharedPtr buffer = data->vertexBufferBinding->getBuffer(element->getSource());
    ReadBuffer(buffer, [&](const unsigned char* bytes) {
        for (size_t i = data->vertexStart; i < data->vertexStart + data->vertexCount; ++i) {
            Ogre::uint32* packed = nullptr;
            element->baseVertexPointerToElement(const_cast<unsigned char*>(bytes) + i * buffer->getVertexSize(),
                                                &packed);
            Ogre::ColourValue colour;
            // The two packings differ in where red and blue sit; unpacking with the wrong one
            // would swap those channels.
            if (element->getType() == Ogre::VET_COLOUR_ARGB)
                colour.setAsARGB(*packed);
            else
                colour.setAsABGR(*packed);
            colours.push_back(colour);
        }
    });
    return colours;
}

// Undoes the indexing: the result has one entry per index, in drawing order, so a vertex used by
// two triangles appears twice. This lets meshes be compared even if they number or share their
// vertices differently.
std::vector<RenderedCorner> RenderedCorners(const Ogre::Mesh& mesh)
{
    std::vector<RenderedCorner> corners;
    for (unsigned short s = 0; s < mesh.getNumSubMeshes(); ++s) {
        const Ogre::SubMesh& submesh = *mesh.getSubMesh(s);
        const std::vector<Ogre::Vector3> positions = SubmeshPositions(submesh), normals = SubmeshNormals(submesh);
        const std::vector<Ogre::Vector2> texcoords = SubmeshTexcoords(submesh);
        const std::vector<Ogre::ColourValue> colours = SubmeshColours(submesh);
        std::vector<std::vector<Ogre::Vector2>> furtherSets;
        // Set 0 is already in `texcoords`. The sets are taken to be numbered without gaps, as the
        // loop ends at the first one that is missing.
        for (unsigned short set = 1; !SubmeshTexcoords(submesh, set).empty(); ++set)
            furtherSets.push_back(SubmeshTexcoords(submesh, set));
        std::vector<std::vector<std::pair<unsigned short, float>>> weights(positions.size());
        // Regroups the flat list of influences by vertex, so that the loop over the indices can
        // look them up directly. An influence on a vertex beyond the positions throws from at().
        for (const BoneWeight& weight : SubmeshBoneAssignments(submesh))
            weights.at(weight.vertex).emplace_back(weight.bone, weight.weight);
        // Ordered by bone, then weight, so that the order in which influences were stored makes no
        // difference to a comparison.
        for (auto& vertex : weights)
            std::sort(vertex.begin(), vertex.end());
        for (std::uint32_t index : SubmeshIndices(submesh)) {
            RenderedCorner corner;
            corner.submesh = s;
            corner.position = positions.at(index);
            // Absent elements read as zero rather than failing, so a mesh without normals and one
            // with zero normals look alike here. The same holds for texture coordinates and
            // colours.
            corner.normal = normals.empty() ? Ogre::Vector3::ZERO : normals.at(index);
            corner.uv = texcoords.empty() ? Ogre::Vector2::ZERO : texcoords.at(index);
            corner.colour = colours.empty() ? Ogre::ColourValue::ZERO : colours.at(index);
            for (const std::vector<Ogre::Vector2>& set : furtherSets)
                corner.furtherUvs.push_back(set.at(index));
            corner.weights = weights.at(index);
            corners.push_back(corner);
        }
    }
    return corners;
}

// Counts how many vertices are needed when equal corners are shared. A quad drawn as two triangles
// has 6 corners but 4 distinct ones if the corners on the diagonal agree in everything.
std::size_t DistinctVertices(const std::vector<RenderedCorner>& corners)
{
    // Flattens a corner into 13 floats, then 2 per further texture set and 2 per influence. The
    // comparison is exact, without tolerance. The submesh comes first, so equal corners in
    // different submeshes count separately, as submeshes are drawn with their own indices.
    auto key = [](const RenderedCorner& c) {
        std::vector<float> values = {float(c.submesh), c.position.x, c.position.y, c.position.z, c.normal.x,
                                     c.normal.y, c.normal.z, c.uv.x, c.uv.y, c.colour.r, c.colour.g, c.colour.b,
                                     c.colour.a};
        for (const Ogre::Vector2& uv : c.furtherUvs) {
            values.push_back(uv.x);
            values.push_back(uv.y);
        }
        for (const auto& weight : c.weights) {
            values.push_back(weight.first);
            values.push_back(weight.second);
        }
        return values;
    };
    std::set<std::vector<float>> distinct;
    for (const RenderedCorner& corner : corners)
        distinct.insert(key(corner));
    return distinct.size();
}

// OGRE keeps the assignments sorted by vertex, and so is this list. Compiling them, which
// PosedTriangles may do, trims a vertex to its strongest influences and renormalises them, so read
// the list before that to see what the file holds.
std::vector<BoneWeight> SubmeshBoneAssignments(const Ogre::SubMesh& submesh)
{
    std::vector<BoneWeight> weights;
    for (const auto& entry : submesh.getBoneAssignments())
        weights.push_back({entry.second.vertexIndex, entry.second.boneIndex, entry.second.weight});
    return weights;
}

// Gives position and orientation relative to the parent bone, at the list index equal to the
// bone's handle. An unknown animation gives an empty list, and the skeleton is left in the new
// pose.
std::vector<BonePose> PoseAt(Ogre::Skeleton& skeleton, const std::string& animation, float seconds)
{
    std::vector<BonePose> poses;
    if (!skeleton.hasAnimation(animation))
        return poses;
    // apply() adds to whatever pose the bones are in, so without the reset a second call would
    // stack on the first. `true` also resets manually controlled bones.
    skeleton.reset(true);
    skeleton.getAnimation(animation)->apply(&skeleton, seconds);
    for (unsigned short handle = 0; handle < skeleton.getNumBones(); ++handle) {
        const Ogre::Bone* bone = skeleton.getBone(handle);
        poses.push_back({bone->getPosition(), bone->getOrientation()});
    }
    return poses;
}

namespace {

// The fields of a line of ogre_load_check, with \\, \t and \n undone.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    // Splits at real tabs before undoing escapes, so an escaped tab inside a name does not end the
    // field. An empty line gives no fields, and an empty last field after a tab is not returned.
    for (std::string field; std::getline(in, field, '\t');) {
        std::string text;
        for (std::size_t i = 0; i < field.size(); ++i) {
            // A backslash takes the next character with it: t and n become tab and newline, and
            // another character stands for itself, so a doubled backslash gives one. A lone
            // backslash at the end is kept.
            if (field[i] == '\\' && i + 1 < field.size()) {
                char next = field[++i];
                text += next == 't' ? '\t' : next == 'n' ? '\n' : next;
            } else {
                text += field[i];
            }
        }
        fields.push_back(text);
    }
    return fields;
}

// Reads numbers separated by white space within one field, unlike ReadNumbers, which takes one
// number per field. If the text runs out early, the remaining floats keep the values they had.
void ReadFloats(const std::string& text, float* out, int count)
{
    std::istringstream in(text);
    for (int i = 0; i < count; ++i)
        in >> out[i];
}

}  // namespace

// The first pass of that material, or null. The pointer refers into `passes` and is valid as long
// as that vector is neither changed nor destroyed.
const FolderLoad::Pass* FolderLoad::PassOf(const std::string& material) const
{
    for (const Pass& pass : passes)
        if (pass.material == material)
            return &pass;
    return nullptr;
}

// Runs the checker as a separate process and turns its tab-separated lines into records. `status`
// and `output` are filled whatever happens, so a test can report them when the records are not
// what it expects.
FolderLoad LoadFolder(const std::string& folder, const std::vector<std::string>& meshes)
{
    std::vector<std::string> argv = {UMBRIX_OGRE_LOAD_CHECK, folder};
    argv.insert(argv.end(), meshes.begin(), meshes.end());
    testing_support::ProgramResult run = testing_support::RunProgram(argv);
    FolderLoad load;
    load.status = run.status;
    load.output = run.out + run.err;
    // Just standard output is parsed; error output goes into `output` for messages.
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields = Fields(line);
        const std::string kind = fields.empty() ? std::string() : fields[0];
        // The first field names the kind of line, and the field count is checked before a field is
        // read. A line of another kind or count is skipped, so a field added to the checker's
        // output needs the count here changed too.
        if (kind == "error" && fields.size() >= 2) {
            load.errors.push_back(fields[1]);
        } else if (kind == "material" && fields.size() == 2) {
            load.materials.push_back(fields[1]);
        } else if (kind == "pass" && fields.size() == 7) {
            FolderLoad::Pass pass;
            pass.material = fields[1];
            ReadFloats(fields[2], pass.diffuse, 4);
            ReadFloats(fields[3], pass.specular, 4);
            ReadFloats(fields[4], &pass.shininess, 1);
            pass.transparent = fields[5] == "1";
            pass.depthWrite = fields[6] == "1";
            load.passes.push_back(pass);
        } else if (kind == "texture" && fields.size() == 4) {
            load.textures.push_back({fields[1], fields[2], fields[3]});
        } else if (kind == "submesh" && fields.size() == 5) {
            // Field 2 is not kept. The last field becomes a flag that is true for the exact word
            // "exists".
            load.submeshes.push_back({fields[1], fields[3], fields[4] == "exists"});
        }
    }
    return load;
}

namespace {

// The numbers of fields[first...], read into `out`.
void ReadNumbers(const std::vector<std::string>& fields, std::size_t first, float* out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = std::stof(fields[first + i]);
}

Ogre::Vector3 VectorAt(const std::vector<std::string>& fields, std::size_t first)
{
    float v[3];
    ReadNumbers(fields, first, v, 3);
    return Ogre::Vector3(v[0], v[1], v[2]);
}

// Six fields in a row: the minimum corner, then the maximum.
Ogre::AxisAlignedBox BoxAt(const std::vector<std::string>& fields, std::size_t first)
{
    return Ogre::AxisAlignedBox(VectorAt(fields, first), VectorAt(fields, first + 3));
}

// Appends to `load`, so it is called once per line. The field counts follow from the layout: an
// entity has its kind, two strings and two boxes of 6, which makes 15; a camera its kind, a name,
// three vectors and four numbers, also 15.
void ReadSceneLine(const std::vector<std::string>& fields, SceneLoad* load)
{
    const std::string kind = fields.empty() ? std::string() : fields[0];
    if (kind == "error" && fields.size() >= 2) {
        load->errors.push_back(fields[1]);
    } else if (kind == "entity" && fields.size() == 15) {
        load->entities.push_back({fields[1], fields[2], BoxAt(fields, 3), BoxAt(fields, 9)});
    } else if (kind == "node" && fields.size() == 12) {
        float q[4];
        // w comes first, as Ogre::Quaternion's constructor wants it. The line gives the rotation
        // in fields 5 to 8, ahead of the vector at 9, while the record takes that vector before
        // the rotation.
        ReadNumbers(fields, 5, q, 4);
        load->nodes.push_back(
            {fields[1], VectorAt(fields, 2), VectorAt(fields, 9), Ogre::Quaternion(q[0], q[1], q[2], q[3])});
    } else if (kind == "light" && fields.size() == 23) {
        SceneLoad::Light light;
        light.name = fields[1];
        light.type = fields[2];
        light.position = VectorAt(fields, 3);
        light.direction = VectorAt(fields, 6);
        light.diffuse = VectorAt(fields, 9);
        light.specular = VectorAt(fields, 12);
        float settings[7];
        // Fields 15 to 21, after the kind, two strings and four vectors; the shadow flag follows
        // at 22.
        ReadNumbers(fields, 15, settings, 7);
        light.inner = settings[0], light.outer = settings[1], light.falloff = settings[2];
        light.range = settings[3], light.constant = settings[4], light.linear = settings[5];
        light.quadratic = settings[6];
        light.shadows = fields[22] == "1";
        load->lights.push_back(light);
    } else if (kind == "camera" && fields.size() == 15) {
        SceneLoad::Camera camera;
        camera.name = fields[1];
        camera.position = VectorAt(fields, 2);
        camera.direction = VectorAt(fields, 5);
        camera.up = VectorAt(fields, 8);
        float settings[4];
        ReadNumbers(fields, 11, settings, 4);
        camera.fovY = settings[0], camera.aspect = settings[1];
        camera.nearClip = settings[2], camera.farClip = settings[3];
        load->cameras.push_back(camera);
    }
}

// A linear search that returns the first match or null. The pointer refers into `items`, so the
// load result must outlive its use.
template <typename Item>
const Item* Named(const std::vector<Item>& items, const std::string& name)
{
    for (const Item& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

}  // namespace

const SceneLoad::Entity* SceneLoad::EntityNamed(const std::string& name) const
{
    return Named(entities, name);
}

const SceneLoad::Light* SceneLoad::LightNamed(const std::string& name) const
{
    return Named(lights, name);
}

const SceneLoad::Camera* SceneLoad::CameraNamed(const std::string& name) const
{
    return Named(cameras, name);
}

// The counterpart of LoadFolder for a scene file: the same line format and escapes, read by
// ReadSceneLine.
SceneLoad LoadScene(const std::string& folder, const std::string& sceneFile)
{
    testing_support::ProgramResult run = testing_support::RunProgram({UMBRIX_OGRE_SCENE_CHECK, folder, sceneFile});
    SceneLoad load;
    load.status = run.status;
    load.output = run.out + run.err;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        ReadSceneLine(Fields(line), &load);
    return load;
}

FolderLoad LoadFolderWithEveryMesh(const std::string& folder)
{
    std::vector<std::string> meshes;
    // Looks at the folder itself, not below it. "a.mesh.xml" is left out because its extension is
    // ".xml".
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".mesh")
            meshes.push_back(entry.path().filename().string());
    // The order of directory iteration is unspecified; sorting makes the checker's arguments, and
    // so its output, repeatable.
    std::sort(meshes.begin(), meshes.end());
    return LoadFolder(folder, meshes);
}

namespace {

// OGRE's software vertex blend of one submesh's vertices by the bone
// matrices, through the submesh's blend-index-to-bone map.
std::vector<Ogre::Vector3> Blended(const Ogre::SubMesh& submesh, const Ogre::VertexData& source,
                                   const std::vector<Ogre::Affine3>& boneMatrices)
{
    // A deep copy, buffers included, so the blend writes into the copy and the source keeps its
    // unskinned positions for the next call.
    std::unique_ptr<Ogre::VertexData> target(source.clone(true));
    std::vector<const Ogre::Affine3*> blendMatrices(submesh.blendIndexToBoneIndexMap.size());
    // Vertices name their bones by blend index, not by handle. With a map of {5, 2}, blend index 0
    // points to the matrix of bone 5 and index 1 to that of bone 2. The pointers lead into
    // `boneMatrices`, which must live until the blend is done.
    Ogre::Mesh::prepareMatricesForVertexBlend(blendMatrices.data(), boneMatrices.data(),
                                              submesh.blendIndexToBoneIndexMap);
    // `false` leaves the normals unblended; just positions are read from the result.
    Ogre::Mesh::softwareVertexBlend(&source, target.get(), blendMatrices.data(), blendMatrices.size(), false);
    return PositionsOf(*target);
}

// The submesh's vertices with the mesh's own vertex animation `animation`
// applied at `seconds` in software, as OGRE animates them before it skins
// them; null when the mesh animates no vertex of it there.
std::unique_ptr<Ogre::VertexData> VertexAnimated(Ogre::Mesh& mesh, unsigned short submesh,
                                                 const std::string& animation, float seconds)
{
    if (!mesh.hasAnimation(animation))
        return nullptr;
    Ogre::Animation* animated = mesh.getAnimation(animation);
    // OGRE numbers vertex tracks from the shared geometry at 0, so submesh 0 has track 1.
    const unsigned short handle = submesh + 1;
    if (!animated->hasVertexTrack(handle))
        return nullptr;
    // Animated on a copy, so that one call's time does not leak into the next.
    std::unique_ptr<Ogre::VertexData> data(mesh.getSubMesh(submesh)->vertexData->clone(true));
    Ogre::VertexAnimationTrack* track = animated->getVertexTrack(handle);
    // In hardware mode the track would set up buffers for a vertex shader instead of writing the
    // moved positions.
    track->setTargetMode(Ogre::VertexAnimationTrack::TM_SOFTWARE);
    // Full weight; the pose list is needed by pose tracks, which store offsets by reference to the
    // mesh's poses.
    track->applyToVertexData(data.get(), animated->_getTimeIndex(seconds), 1.0f, &mesh.getPoseList());
    return data;
}

}  // namespace

// Poses the skeleton once, then takes each submesh through vertex animation, skinning and its
// index list. Vertex and skeletal animation are looked up under the same name; where one is
// absent, that step is left out. Expects submeshes that own their vertices, and a triangle list.
std::vector<PosedTriangle> PosedTriangles(Ogre::Mesh& mesh, Ogre::Skeleton* skeleton, const std::string& animation,
                                          float seconds)
{
    std::vector<Ogre::Affine3> boneMatrices;
    if (skeleton != nullptr) {
        skeleton->reset(true);
        // Without that animation the skeleton stays in its binding pose after the reset, and
        // skinning leaves the vertices where they were.
        if (skeleton->hasAnimation(animation))
            skeleton->getAnimation(animation)->apply(skeleton, seconds);
        boneMatrices.resize(skeleton->getNumBones());
        // Each matrix takes a vertex from the binding pose to the current one, so mesh positions
        // can be multiplied by it directly.
        skeleton->_getBoneMatrices(boneMatrices.data());
    }
    std::vector<PosedTriangle> triangles;
    for (unsigned short s = 0; s < mesh.getNumSubMeshes(); ++s) {
        Ogre::SubMesh& submesh = *mesh.getSubMesh(s);
        // Compiling builds the blend index map and writes blend indices and weights into the
        // vertex buffers. It must precede VertexAnimated, whose copy would otherwise lack those
        // elements when it is skinned. A filled map shows that it has been done already.
        if (!submesh.getBoneAssignments().empty() && submesh.blendIndexToBoneIndexMap.empty())
            submesh._compileBoneAssignments();
        const bool skinned = skeleton != nullptr && !submesh.blendIndexToBoneIndexMap.empty();
        const std::unique_ptr<Ogre::VertexData> animated = VertexAnimated(mesh, s, animation, seconds);
        const Ogre::VertexData& source = animated != nullptr ? *animated : *submesh.vertexData;
        const std::vector<Ogre::Vector3> positions =
            skinned ? Blended(submesh, source, boneMatrices) : PositionsOf(source);
        const std::vector<std::uint32_t> indices = SubmeshIndices(submesh);
        const std::vector<Ogre::Vector2> uvs = SubmeshTexcoords(submesh);
        // Written as i + 2 < size so that an empty list does not wrap and an incomplete last
        // triangle is dropped: 7 indices give 2 triangles.
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            PosedTriangle triangle{{positions.at(indices[i]), positions.at(indices[i + 1]), positions.at(indices[i + 2])}, false, {}};
            if (!uvs.empty()) {
                // Animation does not move texture coordinates, so they come from the submesh
                // itself and not from the posed copy.
                triangle.hasUv = true;
                for (int k = 0; k < 3; ++k)
                    triangle.uv[k] = uvs.at(indices[i + k]);
            }
            triangles.push_back(triangle);
        }
    }
    return triangles;
}

float AngleBetween(const Ogre::Quaternion& a, const Ogre::Quaternion& b)
{
    // The turn from a to b; atan2 keeps small angles precise where acos would not.
    const Ogre::Quaternion turn = a.Inverse() * b;
    // For unit quaternions this length is the sine of half the angle, and |w| its cosine. A
    // quarter turn has both near 0.7071, so atan2 gives pi/4 and the result is pi/2. Taking |w|
    // treats q and -q as the same rotation, which keeps the result between 0 and pi radians.
    const double vector = std::sqrt(double(turn.x) * turn.x + double(turn.y) * turn.y + double(turn.z) * turn.z);
    return static_cast<float>(2.0 * std::atan2(vector, std::fabs(double(turn.w))));
}

}  // namespace ogre_support
