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

constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr float kEnd = 1.05f;  // 31.5 frames at 30 fps
constexpr float kQuarterTurnZ = 0.70710678f;

// The binary buffer and the accessors into it, as JSON text.
class Buffer {
public:
    // Appends `count` elements of `type` (SCALAR, VEC3, ...) and returns the accessor's index.
    template <typename T>
    int Add(const std::vector<T>& data, int componentType, const char* type, std::size_t count, int target = 0,
            const std::string& bounds = "")
    {
        while (bytes_.size() % 4 != 0)
            bytes_.push_back(0);
        const std::size_t offset = bytes_.size();
        const std::size_t length = data.size() * sizeof(T);
        bytes_.resize(offset + length);
        std::memcpy(bytes_.data() + offset, data.data(), length);
        const int index = static_cast<int>(views_.size());
        std::ostringstream view;
        view << "{\"buffer\":0,\"byteOffset\":" << offset << ",\"byteLength\":" << length;
        if (target != 0)
            view << ",\"target\":" << target;
        view << "}";
        views_.push_back(view.str());
        std::ostringstream accessor;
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
    const aiQuaternion rotation(node.rotation[3], node.rotation[0], node.rotation[1], node.rotation[2]);
    aiMatrix4x4 m(rotation.GetMatrix());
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
    std::vector<aiMatrix4x4> global(nodes.size());
    std::vector<int> pending(model.roots.begin(), model.roots.end());
    for (int root : model.roots)
        global[root] = RestOf(nodes[root]);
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
    const std::vector<aiMatrix4x4> global = Globals(model, model.bindPose.empty() ? model.nodes : model.bindPose);
    const aiMatrix4x4 mesh = model.bindInScene ? aiMatrix4x4() : global[MeshNode(model)];
    std::vector<float> matrices;
    for (int joint : model.joints) {
        const aiMatrix4x4 inverseBind = aiMatrix4x4(global[joint]).Inverse() * mesh;
        for (unsigned column = 0; column < 4; ++column)
            for (unsigned row = 0; row < 4; ++row)
                matrices.push_back(inverseBind[row][column]);
    }
    return matrices;
}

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

template <typename T, std::size_t N>
std::vector<T> Flat(const std::vector<std::array<T, N>>& items)
{
    std::vector<T> flat;
    for (const auto& item : items)
        flat.insert(flat.end(), item.begin(), item.end());
    return flat;
}

std::string NodeText(const Node& node)
{
    std::ostringstream text;
    text << "{";
    if (!node.name.empty())
        text << "\"name\":\"" << node.name << "\",";
    text << "\"translation\":" << List(node.translation) << ",\"rotation\":" << List(node.rotation)
         << ",\"scale\":" << List(node.scale);
    if (!node.children.empty())
        text << ",\"children\":" << List(node.children);
    if (node.holdsMesh)
        text << ",\"mesh\":0,\"skin\":0";
    return text.str() + "}";
}

const char* PathName(Path path)
{
    switch (path) {
    case Path::translation: return "translation";
    case Path::rotation: return "rotation";
    case Path::scale: return "scale";
    }
    return "";
}

std::string Animation(const Model& model, Buffer* buffer)
{
    std::vector<std::string> channels, samplers;
    for (const Track& track : model.tracks) {
        const std::size_t width = track.path == Path::rotation ? 4 : 3;
        const std::string range = ",\"min\":[" + std::to_string(track.times.front()) + "],\"max\":[" +
                                  std::to_string(track.times.back()) + "]";
        const int input = buffer->Add(track.times, kFloat, "SCALAR", track.times.size(), 0, range);
        const int output = buffer->Add(track.values, kFloat, width == 4 ? "VEC4" : "VEC3", track.values.size() / width);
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

}  // namespace

void Write(const Model& model, const std::string& path)
{
    Buffer buffer;
    const int positions =
        buffer.Add(Flat(model.positions), kFloat, "VEC3", model.positions.size(), kArrayBuffer, Bounds(model.positions));
    const int indices = buffer.Add(Flat(model.triangles), kUnsignedShort, "SCALAR", model.triangles.size() * 3,
                                   kElementArrayBuffer);
    const int joints = buffer.Add(Flat(model.influences), kUnsignedShort, "VEC4", model.influences.size(), kArrayBuffer);
    const int weights = buffer.Add(Flat(model.weights), kFloat, "VEC4", model.weights.size(), kArrayBuffer);
    const int inverseBind = buffer.Add(InverseBindMatrices(model), kFloat, "MAT4", model.joints.size());
    const std::string animation = model.tracks.empty() ? "" : ",\"animations\":[" + Animation(model, &buffer) + "]";

    std::vector<std::string> nodes;
    for (const Node& node : model.nodes)
        nodes.push_back(NodeText(node));
    std::ostringstream json;
    json << "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":" << List(model.roots) << "}],"
         << "\"nodes\":" << Joined(nodes) << ",\"meshes\":[{\"name\":\"Bar\",\"primitives\":[{\"attributes\":{"
         << "\"POSITION\":" << positions << ",\"JOINTS_0\":" << joints << ",\"WEIGHTS_0\":" << weights
         << "},\"indices\":" << indices << ",\"material\":0}]}],"
         << "\"materials\":[{\"name\":\"Paint\",\"pbrMetallicRoughness\":{}}],"
         << "\"skins\":[{\"joints\":" << List(model.joints) << ",\"inverseBindMatrices\":" << inverseBind << "}]"
         << animation << ",\"accessors\":" << Joined(buffer.Accessors()) << ",\"bufferViews\":" << Joined(buffer.Views())
         << ",\"buffers\":[{\"uri\":\"" << FileName(path) << ".bin\",\"byteLength\":" << buffer.Bytes().size() << "}]}";
    std::ofstream(path) << json.str();
    std::ofstream(path + ".bin", std::ios::binary).write(buffer.Bytes().data(), buffer.Bytes().size());
}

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
        const float upper = ring < 2 ? 0.0f : ring == 2 ? 0.5f : 1.0f;  // the middle ring bends half-way
        for (const auto& corner : {std::array<float, 2>{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            model.positions.push_back({corner[0] * kHalfWidth, y, corner[1] * kHalfWidth});
            model.influences.push_back({0, 1, 0, 0});
            model.weights.push_back({1 - upper, upper, 0, 0});
        }
    }
    for (std::uint16_t ring = 0; ring + 1 < kRings; ++ring)
        for (std::uint16_t side = 0; side < 4; ++side) {
            const std::uint16_t a = ring * 4 + side, b = ring * 4 + (side + 1) % 4;
            model.triangles.push_back({a, b, static_cast<std::uint16_t>(b + 4)});
            model.triangles.push_back({a, static_cast<std::uint16_t>(b + 4), static_cast<std::uint16_t>(a + 4)});
        }
    model.tracks.push_back(Track{2, Path::rotation, {0, 0.5f, kEnd}, {0, 0, 0, 1, 0, 0, 0.38268343f, 0.92387953f,
                                                                       0, 0, kQuarterTurnZ, kQuarterTurnZ}});
    return model;
}

namespace {

Model AnimatedMeshNode()
{
    Model model = Bar();
    model.nodes[0].children = {1};
    model.roots = {0};
    model.tracks.push_back(Track{0, Path::translation, {0, kEnd}, {0, 0, 0, 3, 1, -2}});
    model.tracks.push_back(Track{0, Path::rotation, {0, kEnd}, {0, 0, 0, 1, 0, 1, 0, 0}});  // a half turn about Y
    return model;
}

Model AnimatedNodeBetween()
{
    Model model = Bar();
    model.nodes.push_back(Node{"Pivot", {0, 0.5f, 0}, {0, 0, 0, 1}, {1, 1, 1}, {1}, false});
    model.nodes[0].children = {3};
    model.nodes[0].translation = {1, 0, 0};
    model.roots = {0};
    model.tracks.push_back(Track{3, Path::translation, {0, kEnd}, {0, 0.5f, 0, -1, 2, 0.5f}});
    model.tracks.push_back(Track{3, Path::rotation, {0, kEnd}, {0, 0, 0, 1, kQuarterTurnZ, 0, 0, kQuarterTurnZ}});
    return model;
}

Model ScaledMeshNode()
{
    Model model = Bar();
    model.nodes[0].scale = {2, 2, 2};
    model.nodes[0].translation = {0, 0, 1};
    return model;
}

Model AnimatedJointScale()
{
    Model model = Bar();
    model.tracks.push_back(Track{2, Path::scale, {0, kEnd}, {1, 1, 1, 1.5f, 0.5f, 1}});
    return model;
}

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
    model.bindPose = model.nodes;
    model.nodes[2].rotation = {0, 0, 0.38268343f, 0.92387953f};  // an eighth turn about Z
    return model;
}

struct SkinCase {
    const char* name;
    Model (*make)();
};

const SkinCase kCases[] = {{"animated_mesh_node", AnimatedMeshNode},
                           {"animated_node_between", AnimatedNodeBetween},
                           {"scaled_mesh_node", ScaledMeshNode},
                           {"animated_joint_scale", AnimatedJointScale},
                           {"turned_mesh_node", TurnedMeshNode},
                           {"rest_away_from_bind", RestAwayFromBind}};

}  // namespace

std::string WriteSkinCase(const std::string& name, const std::string& folder)
{
    for (const SkinCase& skinCase : kCases)
        if (name == skinCase.name) {
            const std::string path = folder + "/" + name + ".gltf";
            Write(skinCase.make(), path);
            return path;
        }
    throw std::invalid_argument("no skin case named " + name);
}

}  // namespace gltf_fixture
