// Small glTF 2.0 files that tests write for themselves: a node tree, one
// mesh (with one or two UV sets and colours, or without) skinned to some of
// its nodes (or to none), with morph targets or without, and one animation
// of node translations, rotations and scales and of the targets' weights.
// The skin and morph cases of the importer's tests are named here, so that
// the host's and OGRE's tests play the same files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gltf_fixture {

struct Node {
    std::string name;  // empty: the node has no name in the file
    std::array<float, 3> translation{0, 0, 0};
    std::array<float, 4> rotation{0, 0, 0, 1};  // x, y, z, w
    std::array<float, 3> scale{1, 1, 1};
    std::vector<int> children;
    bool holdsMesh = false;  // the mesh and its skin sit on this node
};

// A morph target: how far it moves each vertex at full weight, and how it
// turns each vertex's normal (empty: it leaves the normals).
struct MorphTarget {
    std::string name;  // empty: the file names none
    std::vector<std::array<float, 3>> offsets;
    std::vector<std::array<float, 3>> normalOffsets;
};

enum class Path { translation, rotation, scale, weights };

// Keys of one node property, linear between them; `values` holds 3 numbers
// a key (4 for a rotation, one per morph target for the weights).
struct Track {
    int node = 0;
    Path path = Path::translation;
    std::vector<float> times;
    std::vector<float> values;
};

struct Model {
    std::string meshName = "Bar";
    std::vector<Node> nodes;
    std::vector<int> roots;
    std::vector<int> joints;  // the skin's joints, by node; their order numbers the influences; empty: no skin
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> normals;    // per vertex, or empty
    std::vector<std::array<float, 2>> texcoords;  // per vertex, or empty
    std::vector<std::array<float, 2>> secondTexcoords;  // TEXCOORD_1, per vertex, or empty
    std::vector<std::array<float, 4>> colours;          // COLOR_0, per vertex, or empty
    std::vector<MorphTarget> targets;
    std::vector<float> defaultWeights;  // per target, or empty
    std::vector<std::array<std::uint16_t, 3>> triangles;
    std::vector<std::array<std::uint16_t, 4>> influences;  // per vertex: joint numbers
    std::vector<std::array<float, 4>> weights;             // per vertex: their weights
    std::vector<Track> tracks;
    // The nodes as the skin was bound to them; empty: as they rest.
    std::vector<Node> bindPose;
    // Whether the inverse bind matrices are the joints' bind placements in
    // the scene (glTF's own rule: the mesh node's placement plays no part)
    // instead of relative to the mesh node.
    bool bindInScene = false;
};

// Writes the model to `path` (a .gltf file) and its data beside it (the same
// name with ".bin"). The inverse bind matrices place each joint at its bind
// placement relative to the node that holds the mesh, or in the scene; with
// no bind pose of its own, the rest pose is the bind pose.
void Write(const Model& model, const std::string& path);

// A bar of 5 rings of 4 vertices along +Y from 0 to 2 on node 0, "Body",
// skinned to two joints: node 1, "Lower", at the origin and its child node
// 2, "Upper", one unit up. Both "Body" and "Lower" are roots; "Upper"
// bends the bar by 90 degrees about Z over 1.05 s.
Model Bar();

// The named cases of the skin tests, each written into `folder` as
// NAME.gltf; every animation ends at 1.05 s, between two frames at 30 fps.
//   animated_mesh_node   the mesh node moves and turns, the joints below it
//   animated_node_between  a node between the mesh node and the joints moves
//   scaled_mesh_node     the mesh node is scaled by 2, the joints beside it
//   animated_joint_scale  a joint's scale is animated
//   turned_mesh_node     the mesh node is turned and moved, the joints beside
//                        it, bound in the scene as glTF has it
//   rest_away_from_bind  "Upper" rests turned by 45 degrees away from the
//                        pose the skin was bound in (bound in the scene),
//                        the mesh node turned and moved
std::string WriteSkinCase(const std::string& name, const std::string& folder);

// The named cases of the morph tests, each written into `folder` as
// NAME.gltf; every animation ends at 1.05 s, between two frames at 30 fps.
//   several_targets   a grid of 3 x 3 quads on a turned and scaled node,
//                     three targets (two of one name) keyed at times
//                     between frames, one of a default weight
//   skinned_targets   the bar of Bar(), bending, with a target that bulges
//                     its middle ring and one that stretches its top
//   split_uv_targets  a strip whose UVs split its points along a seam,
//                     with normals and a target that turns them, and two
//                     vertices at one place that the target moves apart
std::string WriteMorphCase(const std::string& name, const std::string& folder);

}  // namespace gltf_fixture
