// Writes small glTF 2.0 files (JSON and one binary buffer) for the skin
// tests, and the named skin cases.
#include "gltf_fixture.h"

#include <assimp/types.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gltf_fixture {
namespace {

// Builds small models in memory and writes each as a .gltf file of JSON with a .bin file of its
// numbers beside it. A case function returns a Model, most of them Bar with a few nodes, tracks or
// targets changed; WriteSkinCase and WriteMorphCase find the function by name and hand its model
// to Write. Write puts the JSON together from pieces, each of which adds its arrays to one shared
// Buffer and names them by the index it gets back. The lists of accessors and views are therefore
// complete only once mesh, skin and animation have been made. A case must keep its per-vertex
// arrays, targets included, equally long.
constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr float kEnd = 1.05f;  // 31.5 frames at 30 fps
// Sine and cosine of 45 degrees alike, half of the turn, as a quaternion holds them. Quarter turns
// about X and Y use it too, its place in x, y, z, w choosing the axis.
constexpr float kQuarterTurnZ = 0.70710678f;

// The binary buffer and the accessors into it, as JSON text.
class Buffer {
public:
    // Appends `count` elements of `type` (SCALAR, VEC3, ...) and returns the accessor's index.
    template <typename T>
    int Add(const std::vector<T>& data, int componentType, const char* type, std::size_t count, int target = 0,
            const std::string& bounds = "")
    {
        // glTF wants an accessor to start at a multiple of its component's size. Three 16-bit
        // numbers end at byte 6, so the next data starts at byte 8; the padding lies outside both
        // views.
        while (bytes_.size() % 4 != 0)
            bytes_.push_back(0);
        const std::size_t offset = bytes_.size();
        const std::size_t length = data.size() * sizeof(T);
        // Grown before data() is taken, since growing may move the bytes.
        bytes_.resize(offset + length);
        std::memcpy(bytes_.data() + offset, data.data(), length);
        // Each accessor gets a view of its own, so one index serves for both lists; pushing to one
        // without the other would break that.
        const int index = static_cast<int>(views_.size());
        std::ostringstream view;
        view << "{\"buffer\":0,\"byteOffset\":" << offset << ",\"byteLength\":" << length;
        // A target of 0 is left out, as for keyframes and bind matrices, which are neither vertex
        // attributes nor indices.
        if (target != 0)
            view << ",\"target\":" << target;
        view << "}";
        views_.push_back(view.str());
        std::ostringstream accessor;
        // `count` is in elements, not numbers: 20 positions are 60 floats but a count of 20.
        // `bounds` is pasted as it stands, so it must be JSON that begins with a comma.
        accessor << "{\"bufferView\":" << index << ",\"componentType\":" << componentType << ",\"count\":" << count
                 << ",\"type\":\"" << type << "\"" << bounds << "}";
        accessors_.push_back(accessor.str());
        return index;
    }

    const std::vector<char>& Bytes() const { return bytes_; }
    const std::vector<std::string>& Views() const { return views_; }
    const std::vector<std::string>& Accessors() const { return accessors_; }

private:
    std::vector<char> bytes_;
    std::vector<std::string> views_;
    std::vector<std::string> accessors_;
};

template <typename T>
std::string List(const T& values)
{
    std::ostringstream text;
    text << "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        text << (i > 0 ? "," : "") << values[i];
    text << "]";
    return text.str();
}

// The items must already be JSON: nothing is quoted or escaped here.
std::string Joined(const std::vector<std::string>& items)
{
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i > 0 ? "," : "") + items[i];
    return text + "]";
}

// Translation x rotation x scale, as glTF composes a node's matrix.
aiMatrix4x4 RestOf(const Node& node)
{
    // aiQuaternion takes w first, while the node holds x, y, z, w as glTF does.
    const aiQuaternion rotation(node.rotation[3], node.rotation[0], node.rotation[1], node.rotation[2]);
    aiMatrix4x4 m(rotation.GetMatrix());
    // Multiplying each column by its scale is the same as a scale matrix on the right, so a point
    // is scaled before it is turned. The offset goes into the last column untouched by either.
    for (unsigned row = 0; row < 3; ++row) {
        for (unsigned column = 0; column < 3; ++column)
            m[row][column] *= node.scale[column];
        m[row][3] = node.translation[row];
    }
    return m;
}

// Every node's placement in the scene, the nodes placed as `nodes` has them.
std::vector<aiMatrix4x4> Globals(const Model& model, const std::vector<Node>& nodes)
{
    // Matrices start as the identity, which a node not reached from the roots keeps. The roots
    // come from the model, the children and transforms from `nodes`, so both must use the same
    // numbering.
    std::vector<aiMatrix4x4> global(nodes.size());
    std::vector<int> pending(model.roots.begin(), model.roots.end());
    for (int root : model.roots)
        global[root] = RestOf(nodes[root]);
    // A node is placed before it goes on the stack, so its parent's matrix is ready when its
    // children are worked out. The nodes must form a tree: a cycle would never end.
    while (!pending.empty()) {
        const int node = pending.back();
        pending.pop_back();
        for (int child : nodes[node].children) {
            global[child] = global[node] * RestOf(nodes[child]);
            pending.push_back(child);
        }
    }
    return global;
}

int MeshNode(const Model& model)
{
    for (std::size_t i = 0; i < model.nodes.size(); ++i)
        if (model.nodes[i].holdsMesh)
            return static_cast<int>(i);
    throw std::logic_error("the model has no mesh node");
}

std::vector<float> InverseBindMatrices(const Model& model)
{
    // A bind pose of its own stands in for the nodes only here; the file's nodes are still written
    // as model.nodes has them, which lets a model rest away from its bind.
    const std::vector<aiMatrix4x4> global = Globals(model, model.bindPose.empty() ? model.nodes : model.bindPose);
    // With bindInScene the points count as lying in the scene already. Otherwise the mesh node's
    // placement goes in, and at the bind pose joint x inverse bind gives back that placement.
    const aiMatrix4x4 mesh = model.bindInScene ? aiMatrix4x4() : global[MeshNode(model)];
    std::vector<float> matrices;
    for (int joint : model.joints) {
        // Inverse changes the matrix it is called on, hence the copy.
        const aiMatrix4x4 inverseBind = aiMatrix4x4(global[joint]).Inverse() * mesh;
        // glTF stores matrices column by column, so the offset lands in numbers 12 to 14 of the
        // 16.
        for (unsigned column = 0; column < 4; ++column)
            for (unsigned row = 0; row < 4; ++row)
                matrices.push_back(inverseBind[row][column]);
    }
    return matrices;
}

// glTF requires min and max on position accessors. at(0) throws on an empty list, which has no
// bounds to give.
std::string Bounds(const std::vector<std::array<float, 3>>& positions)
{
    std::array<float, 3> low = positions.at(0), high = low;
    for (const auto& p : positions)
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], p[i]);
            high[i] = std::max(high[i], p[i]);
        }
    return ",\"min\":" + List(low) + ",\"max\":" + List(high);
}

// Lays the items end to end as glTF's tightly packed elements: two of three numbers become six
// numbers in a row.
template <typename T, std::size_t N>
std::vector<T> Flat(const std::vector<std::array<T, N>>& items)
{
    std::vector<T> flat;
    for (const auto& item : items)
        flat.insert(flat.end(), item.begin(), item.end());
    return flat;
}

std::string NodeText(const Node& node, bool skinned)
{
    std::ostringstream text;
    text << "{";
    if (!node.name.empty())
        text << "\"name\":\"" << node.name << "\",";
    text << "\"translation\":" << List(node.translation) << ",\"rotation\":" << List(node.rotation)
         << ",\"scale\":" << List(node.scale);
    if (!node.children.empty())
        text << ",\"children\":" << List(node.children);
    // The file has one mesh and at most one skin, so both are number 0; the skin belongs on the
    // node that holds the mesh.
    if (node.holdsMesh)
        text << ",\"mesh\":0" << (skinned ? ",\"skin\":0" : "");
    return text.str() + "}";
}

const char* PathName(Path path)
{
    switch (path) {
    case Path::translation: return "translation";
    case Path::rotation: return "rotation";
    case Path::scale: return "scale";
    case Path::weights: return "weights";
    }
    return "";
}

std::string Animation(const Model& model, Buffer* buffer)
{
    std::vector<std::string> channels, samplers;
    for (const Track& track : model.tracks) {
        // Numbers in one element of the output. Morph weights are scalars however many targets
        // there are, so 4 keys of 3 targets make an accessor of 12 elements.
        const std::size_t width = track.path == Path::rotation ? 4 : track.path == Path::weights ? 1 : 3;
        // glTF requires min and max on key times. They are taken from the two ends, so a track
        // needs at least one time and its times must rise.
        const std::string range = ",\"min\":[" + std::to_string(track.times.front()) + "],\"max\":[" +
                                  std::to_string(track.times.back()) + "]";
        const int input = buffer->Add(track.times, kFloat, "SCALAR", track.times.size(), 0, range);
        const char* type = width == 4 ? "VEC4" : width == 1 ? "SCALAR" : "VEC3";
        const int output = buffer->Add(track.values, kFloat, type, track.values.size() / width);
        // Each channel has its own sampler. The number is read before that sampler is pushed, so
        // the channel has to be added first.
        channels.push_back("{\"sampler\":" + std::to_string(samplers.size()) + ",\"target\":{\"node\":" +
                           std::to_string(track.node) + ",\"path\":\"" + PathName(track.path) + "\"}}");
        samplers.push_back("{\"input\":" + std::to_string(input) + ",\"output\":" + std::to_string(output) +
                           ",\"interpolation\":\"LINEAR\"}");
    }
    return "{\"name\":\"Take\",\"channels\":" + Joined(channels) + ",\"samplers\":" + Joined(samplers) + "}";
}

std::string FileName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mesh's primitive: its attributes, its morph targets, its indices.
std::string Primitive(const Model& model, Buffer* buffer)
{
    std::ostringstream text;
    text << "{\"attributes\":{\"POSITION\":"
         << buffer->Add(Flat(model.positions), kFloat, "VEC3", model.positions.size(), kArrayBuffer,
                        Bounds(model.positions));
    // An empty array leaves its attribute out of the file altogether, here and for the optional
    // ones below.
    if (!model.normals.empty())
        text << ",\"NORMAL\":" << buffer->Add(Flat(model.normals), kFloat, "VEC3", model.normals.size(), kArrayBuffer);
    if (!model.texcoords.empty())
        text << ",\"TEXCOORD_0\":"
             << buffer->Add(Flat(model.texcoords), kFloat, "VEC2", model.texcoords.size(), kArrayBuffer);
    if (!model.secondTexcoords.empty())
        text << ",\"TEXCOORD_1\":"
             << buffer->Add(Flat(model.secondTexcoords), kFloat, "VEC2", model.secondTexcoords.size(), kArrayBuffer);
    if (!model.colours.empty())
        text << ",\"COLOR_0\":" << buffer->Add(Flat(model.colours), kFloat, "VEC4", model.colours.size(), kArrayBuffer);
    // The influences count along model.joints, not along the nodes: with joints {1, 2}, influence
    // 0 means node 1.
    if (!model.joints.empty())
        text << ",\"JOINTS_0\":"
             << buffer->Add(Flat(model.influences), kUnsignedShort, "VEC4", model.influences.size(), kArrayBuffer)
             << ",\"WEIGHTS_0\":" << buffer->Add(Flat(model.weights), kFloat, "VEC4", model.weights.size(), kArrayBuffer);
    text << "}";
    if (!model.targets.empty()) {
        std::vector<std::string> targets;
        for (const MorphTarget& target : model.targets) {
            // glTF's targets hold offsets from the base, not positions, so the bounds are those of
            // the offsets.
            std::string entry = "{\"POSITION\":" + std::to_string(buffer->Add(Flat(target.offsets), kFloat, "VEC3",
                                                                               target.offsets.size(), kArrayBuffer,
                                                                               Bounds(target.offsets)));
            if (!target.normalOffsets.empty())
                entry += ",\"NORMAL\":" + std::to_string(buffer->Add(Flat(target.normalOffsets), kFloat, "VEC3",
                                                                      target.normalOffsets.size(), kArrayBuffer));
            targets.push_back(entry + "}");
        }
        text << ",\"targets\":" << Joined(targets);
    }
    // The count is of single indices, three to a triangle. They are 16 bits wide, which limits how
    // many vertices a model can have.
    text << ",\"indices\":"
         << buffer->Add(Flat(model.triangles), kUnsignedShort, "SCALAR", model.triangles.size() * 3, kElementArrayBuffer)
         << ",\"material\":0}";
    return text.str();
}

// The mesh: its one primitive, its default weights and its targets' names.
std::string MeshText(const Model& model, Buffer* buffer)
{
    std::string text = "{\"name\":\"" + model.meshName + "\",\"primitives\":[" + Primitive(model, buffer) + "]";
    if (!model.defaultWeights.empty())
        text += ",\"weights\":" + List(model.defaultWeights);
    // glTF has no field for target names; extras.targetNames is the customary place. Equal names
    // are written as they are.
    if (!model.targets.empty()) {
        std::vector<std::string> names;
        for (const MorphTarget& target : model.targets)
            names.push_back("\"" + target.name + "\"");
        text += ",\"extras\":{\"targetNames\":" + Joined(names) + "}";
    }
    return text + "}";
}

}  // namespace

void Write(const Model& model, const std::string& path)
{
    Buffer buffer;
    const std::string mesh = MeshText(model, &buffer);
    const bool skinned = !model.joints.empty();
    // One matrix for each joint, in the order of the joints list.
    const std::string skin = skinned ? ",\"skins\":[{\"joints\":" + List(model.joints) + ",\"inverseBindMatrices\":" +
                                           std::to_string(buffer.Add(InverseBindMatrices(model), kFloat, "MAT4",
                                                                     model.joints.size())) +
                                           "}]"
                                     : "";
    const std::string animation = model.tracks.empty() ? "" : ",\"animations\":[" + Animation(model, &buffer) + "]";

    std::vector<std::string> nodes;
    for (const Node& node : model.nodes)
        nodes.push_back(NodeText(node, skinned));
    std::ostringstream json;
    json << "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":" << List(model.roots) << "}],"
         << "\"nodes\":" << Joined(nodes) << ",\"meshes\":[" << mesh << "],"
         << "\"materials\":[{\"name\":\"Paint\",\"pbrMetallicRoughness\":{}}]" << skin << animation
         << ",\"accessors\":" << Joined(buffer.Accessors()) << ",\"bufferViews\":" << Joined(buffer.Views())
         << ",\"buffers\":[{\"uri\":\"" << FileName(path) << ".bin\",\"byteLength\":" << buffer.Bytes().size() << "}]}";
    std::ofstream(path) << json.str();
    // Binary mode keeps bytes that look like line ends unchanged. The JSON names this file without
    // its folder, so the two must stay side by side.
    std::ofstream(path + ".bin", std::ios::binary).write(buffer.Bytes().data(), buffer.Bytes().size());
}

// An open square bar, 0.4 wide and 2 high: five rings of four vertices, 0.5 apart. The lower joint
// stands at its foot and the upper at y = 1, and the one track bends the upper joint about z, 45
// degrees at 0.5 s and 90 at the end. The cases built on it rely on its node numbers: 0 Body, 1
// Lower, 2 Upper.
Model Bar()
{
    Model model;
    model.nodes.resize(3);
    model.nodes[0].name = "Body";
    model.nodes[0].holdsMesh = true;
    model.nodes[1].name = "Lower";
    model.nodes[1].children = {2};
    model.nodes[2].name = "Upper";
    model.nodes[2].translation = {0, 1, 0};
    model.roots = {0, 1};
    model.joints = {1, 2};
    constexpr int kRings = 5;
    constexpr float kHalfWidth = 0.2f;
    for (int ring = 0; ring < kRings; ++ring) {
        const float y = ring * 0.5f;
        // Rings 0 and 1 follow the lower joint alone, rings 3 and 4 the upper alone.
        const float upper = ring < 2 ? 0.0f : ring == 2 ? 0.5f : 1.0f;  // the middle ring bends half-way
        for (const auto& corner : {std::array<float, 2>{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            model.positions.push_back({corner[0] * kHalfWidth, y, corner[1] * kHalfWidth});
            model.influences.push_back({0, 1, 0, 0});
            model.weights.push_back({1 - upper, upper, 0, 0});
        }
    }
    for (std::uint16_t ring = 0; ring + 1 < kRings; ++ring)
        for (std::uint16_t side = 0; side < 4; ++side) {
            // The remainder closes the ring: for side 3 of ring 0, a is 3 and b is 0, giving the
            // triangles (3, 0, 4) and (3, 4, 7).
            const std::uint16_t a = ring * 4 + side, b = ring * 4 + (side + 1) % 4;
            model.triangles.push_back({a, b, static_cast<std::uint16_t>(b + 4)});
            model.triangles.push_back({a, static_cast<std::uint16_t>(b + 4), static_cast<std::uint16_t>(a + 4)});
        }
    model.tracks.push_back(Track{2, Path::rotation, {0, 0.5f, kEnd}, {0, 0, 0, 1, 0, 0, 0.38268343f, 0.92387953f,
                                                                       0, 0, kQuarterTurnZ, kQuarterTurnZ}});
    return model;
}

namespace {

// The skeleton hangs below the mesh's node, so moving that node carries the joints along. Lower
// leaves the roots because a node may have only one place in the tree.
Model AnimatedMeshNode()
{
    Model model = Bar();
    model.nodes[0].children = {1};
    model.roots = {0};
    model.tracks.push_back(Track{0, Path::translation, {0, kEnd}, {0, 0, 0, 3, 1, -2}});
    model.tracks.push_back(Track{0, Path::rotation, {0, kEnd}, {0, 0, 0, 1, 0, 1, 0, 0}});  // a half turn about Y
    return model;
}

// A node that is not a joint stands between Body and the skeleton and moves, so the joints'
// placements depend on keys outside the skin's own list of joints.
Model AnimatedNodeBetween()
{
    Model model = Bar();
    // Becomes node 3, the number that the child list and both tracks below use.
    model.nodes.push_back(Node{"Pivot", {0, 0.5f, 0}, {0, 0, 0, 1}, {1, 1, 1}, {1}, false});
    model.nodes[0].children = {3};
    model.nodes[0].translation = {1, 0, 0};
    model.roots = {0};
    model.tracks.push_back(Track{3, Path::translation, {0, kEnd}, {0, 0.5f, 0, -1, 2, 0.5f}});
    model.tracks.push_back(Track{3, Path::rotation, {0, kEnd}, {0, 0, 0, 1, kQuarterTurnZ, 0, 0, kQuarterTurnZ}});
    return model;
}

// Body stays a root beside the skeleton, so its scale and offset do not reach the joints.
Model ScaledMeshNode()
{
    Model model = Bar();
    model.nodes[0].scale = {2, 2, 2};
    model.nodes[0].translation = {0, 0, 1};
    return model;
}

// Adds a scale track to the joint that Bar already turns. At the end the joint is 1.5 times as
// wide in x and half as long in y, on top of its quarter turn.
Model AnimatedJointScale()
{
    Model model = Bar();
    model.tracks.push_back(Track{2, Path::scale, {0, kEnd}, {1, 1, 1, 1.5f, 0.5f, 1}});
    return model;
}

// The bar's lower joint mirrored in x, as the mirrored side of a rig is:
// the upper one's quarter turn about z turns the other way.
Model MirroredJoint()
{
    Model model = Bar();
    model.nodes[1].scale = {-1, 1, 1};
    return model;
}

// The bar's lower joint scaled unevenly: the upper one's quarter turn about
// z shears the bar, which OGRE can follow only as near as a turn and scale.
Model StretchedJoint()
{
    Model model = Bar();
    model.nodes[1].scale = {2, 1, 0.5f};
    return model;
}

// The mesh's node is moved and turned, but with bindInScene its placement stays out of the inverse
// bind matrices.
Model TurnedMeshNode()
{
    Model model = Bar();
    model.nodes[0].translation = {1, 2, 3};
    model.nodes[0].rotation = {kQuarterTurnZ, 0, 0, kQuarterTurnZ};  // a quarter turn about X
    model.bindInScene = true;
    return model;
}

Model RestAwayFromBind()
{
    Model model = TurnedMeshNode();
    // Copied before the joint is turned: the matrices then belong to the straight bar, while the
    // nodes in the file rest bent by 45 degrees.
    model.bindPose = model.nodes;
    model.nodes[2].rotation = {0, 0, 0.38268343f, 0.92387953f};  // an eighth turn about Z
    return model;
}

struct SkinCase {
    const char* name;
    Model (*make)();
};

// Each name is also the name of the file written, and the first match wins, so names must differ
// within a table.
const SkinCase kCases[] = {{"animated_mesh_node", AnimatedMeshNode},
                           {"animated_node_between", AnimatedNodeBetween},
                           {"scaled_mesh_node", ScaledMeshNode},
                           {"animated_joint_scale", AnimatedJointScale},
                           {"mirrored_joint", MirroredJoint},
                           {"stretched_joint", StretchedJoint},
                           {"turned_mesh_node", TurnedMeshNode},
                           {"rest_away_from_bind", RestAwayFromBind}};

// A grid of 4 x 4 vertices, 0.5 apart in x and y, facing +z.
Model SeveralTargets()
{
    Model model;
    // The node is moved, turned a quarter about Y and scaled by 2, so offsets in the mesh's space
    // differ from offsets in the scene in both direction and length.
    model.nodes.push_back(Node{"Face", {1, 0, 0}, {0, kQuarterTurnZ, 0, kQuarterTurnZ}, {2, 2, 2}, {}, true});
    model.roots = {0};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            model.positions.push_back({x * 0.5f, y * 0.5f, 0});
            model.normals.push_back({0, 0, 1});
        }
    for (std::uint16_t y = 0; y < 3; ++y)
        for (std::uint16_t x = 0; x < 3; ++x) {
            // The lower left corner of a square; the next row is four further on. From 0 come (0,
            // 1, 5) and (0, 5, 4), counter-clockwise seen from +z.
            const std::uint16_t a = y * 4 + x;
            model.triangles.push_back({a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 5)});
            model.triangles.push_back({a, static_cast<std::uint16_t>(a + 5), static_cast<std::uint16_t>(a + 4)});
        }
    // Sixteen offsets, one for each vertex, even where the target moves nothing.
    MorphTarget smile{"Smile", std::vector<std::array<float, 3>>(16, {0, 0, 0}), {}};
    // The bottom row: its two ends rise by 0.2, the two vertices between them by 0.1.
    for (int x = 0; x < 4; ++x)
        smile.offsets[x] = {0, 0.1f * (x == 0 || x == 3 ? 2 : 1), 0};
    MorphTarget blink{"Blink", std::vector<std::array<float, 3>>(16, {0, 0, 0}), {}};
    // The four inner vertices of the grid, pushed out along z.
    for (int v : {5, 6, 9, 10})
        blink.offsets[v] = {0, 0, 0.2f};
    // Bears the same name as the target before it, so only their order tells the two apart.
    MorphTarget corners{"Blink", std::vector<std::array<float, 3>>(16, {0, 0, 0}), {}};
    // Vertices 0 and 12 are in the left column and move left; 3 and 15 move right.
    for (int v : {0, 3, 12, 15})
        corners.offsets[v] = {v % 4 == 0 ? -0.05f : 0.05f, 0, 0};
    model.targets = {smile, blink, corners};
    model.defaultWeights = {0, 0.3f, 0};
    // Three weights for each of the four keys, in the order of the targets: at 0.4 s they are 1,
    // 0.5 and 0.
    model.tracks.push_back(Track{0, Path::weights, {0, 0.4f, 0.75f, kEnd}, {0, 0, 0, 1, 0.5f, 0, 0.25f, 1, 0.8f, 0, 0, 1}});
    return model;
}

// Keeps Bar's bending track, so the targets and the joints move the same vertices at the same
// time.
Model SkinnedTargets()
{
    Model model = Bar();
    MorphTarget bulge{"Bulge", std::vector<std::array<float, 3>>(model.positions.size(), {0, 0, 0}), {}};
    // Copies the bulge's offsets while they are still all zero, so it has to stay above the loop
    // that fills them.
    MorphTarget stretch{"Stretch", bulge.offsets, {}};
    // The middle ring at the bend, widened by half: a vertex at x = 0.2 goes to 0.3.
    for (int v = 8; v < 12; ++v)
        bulge.offsets[v] = {model.positions[v][0] * 0.5f, 0, model.positions[v][2] * 0.5f};
    // The topmost ring, which the upper joint alone carries.
    for (int v = 16; v < 20; ++v)
        stretch.offsets[v] = {0, 0.3f, 0};
    model.targets = {bulge, stretch};
    model.tracks.push_back(Track{0, Path::weights, {0, 0.5f, kEnd}, {0, 0, 1, 0.5f, 0.5f, 1}});
    return model;
}

// A square tube of 4 sides of 1 x 1, each side's 4 vertices its own (its
// normal facing out, u running round), so that the sides' vertices meet at
// the corners; a target flares the top out from each side, moving each
// corner's two vertices apart, and one lifts the top and turns its normals.
Model SplitUvTargets()
{
    Model model;
    model.nodes.push_back(Node{"Tube", {0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}, {}, true});
    model.roots = {0};
    // Side i runs from corner i to the next one, and outward[i] is its normal, so the two lists
    // must keep the same order.
    const std::array<float, 2> corners[] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    const std::array<float, 3> outward[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
    MorphTarget flare{"Flare", {}, {}};
    MorphTarget lift{"Lift", {}, {}};
    for (int side = 0; side < 4; ++side) {
        const std::array<float, 2>& from = corners[side];
        const std::array<float, 2>& to = corners[(side + 1) % 4];
        const std::array<float, 3>& out = outward[side];
        for (int k = 0; k < 4; ++k) {
            // k goes round the side: bottom left, bottom right, top right, top left.
            const bool top = k >= 2, right = k == 1 || k == 2;
            const std::array<float, 2>& at = right ? to : from;
            model.positions.push_back({at[0], top ? 1.0f : 0.0f, at[1]});
            model.normals.push_back(out);
            // Each side takes a quarter of u. Side 3 ends at u = 1 on the corner where side 0
            // begins at u = 0; at the other corners u agrees and only the normals differ.
            model.texcoords.push_back({(side + (right ? 1 : 0)) * 0.25f, top ? 0.0f : 1.0f});
            // Moves along the side's own normal: at the top corner (0.5, 0.5), side 0's vertex
            // goes to z = 0.7 and side 1's to x = 0.7.
            flare.offsets.push_back(top ? std::array<float, 3>{out[0] * 0.2f, 0, out[2] * 0.2f}
                                        : std::array<float, 3>{0, 0, 0});
            lift.offsets.push_back({0, top ? 0.3f : 0.0f, 0});
            // A normal of (0, 0, 1) becomes (0, 0.5, 1) at full weight, no longer of unit length.
            // The flare has no normal offsets, so its entry carries positions alone.
            lift.normalOffsets.push_back({0, top ? 0.5f : 0.0f, 0});
        }
        const std::uint16_t a = static_cast<std::uint16_t>(side * 4);
        model.triangles.push_back({a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 2)});
        model.triangles.push_back({a, static_cast<std::uint16_t>(a + 2), static_cast<std::uint16_t>(a + 3)});
    }
    model.targets = {flare, lift};
    // Two weights for each key: none at the start, then the flare full and the lift half, then the
    // reverse.
    model.tracks.push_back(Track{0, Path::weights, {0, 0.6f, kEnd}, {0, 0, 1, 0.5f, 0.5f, 1}});
    return model;
}

const SkinCase kMorphCases[] = {{"several_targets", SeveralTargets},
                                {"skinned_targets", SkinnedTargets},
                                {"split_uv_targets", SplitUvTargets}};

// An unknown name throws before anything is written. The folder must exist already, as opening a
// file stream does not create one.
std::string WriteCase(const SkinCase* begin, const SkinCase* end, const std::string& name, const std::string& folder)
{
    for (const SkinCase* named = begin; named != end; ++named)
        if (name == named->name) {
            const std::string path = folder + "/" + name + ".gltf";
            Write(named->make(), path);
            return path;
        }
    throw std::invalid_argument("no case named " + name);
}

}  // namespace

// Looks only in the morph table: the name of a skin case throws here, and the other way round in
// WriteSkinCase.
std::string WriteMorphCase(const std::string& name, const std::string& folder)
{
    return WriteCase(std::begin(kMorphCases), std::end(kMorphCases), name, folder);
}

std::string WriteSkinCase(const std::string& name, const std::string& folder)
{
    return WriteCase(std::begin(kCases), std::end(kCases), name, folder);
}

}  // namespace gltf_fixture
