// Checks an assimp scene before the importer maps it: readers of broken
// files leave null entries, indices out of range and non-finite numbers,
// which the document must never receive. The first fault found is the
// reason the file is refused. Only what the document takes as given is
// checked: normals (a broken one becomes its polygon's face normal, see
// assimp_mesh.cpp), UV sets after the first and colour sets may hold
// anything (a broken one is left out, assimp_vertex_sets.h), as may the
// parent links, which some readers set to a grandparent; the importer goes
// by the child lists.
#include "assimp_scene_check.h"

#include <cmath>
#include <sstream>
#include <unordered_set>
#include <vector>

#include "assimp_vertex_sets.h"

namespace host {
namespace {

// Goes through the C string, so the text ends at the name's first zero byte.
std::string Quoted(const aiString& name)
{
    return "\"" + std::string(name.C_Str()) + "\"";
}

// `mesh "Box"`, or `mesh #2` by its place (from 1) when it has no name.
std::string Label(const char* kind, const aiString& name, std::size_t index)
{
    // The place is a size_t because the node walk counts with one; the lists pass their unsigned
    // index.
    return std::string(kind) + " " + (name.length > 0 ? Quoted(name) : "#" + std::to_string(index + 1));
}

// Writes any count of values in brackets: three give `(1, 2, 3)`, a single one `(nan)`. A stream
// is used because it also writes NaN and infinities as text, which is what these messages mostly
// hold.
template <typename... Values>
std::string Numbers(Values... values)
{
    std::ostringstream text;
    // Empty for the first value only; the fold sets it to a comma after each value it writes.
    const char* separator = "";
    ((text << separator << values, separator = ", "), ...);
    return "(" + text.str() + ")";
}

// False for NaN and for either infinity in any component. The overloads share one name so that
// Keys() can test a vector or a quaternion without knowing which it has.
bool Finite(const aiVector3D& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const aiQuaternion& q)
{
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Tests all sixteen numbers, the bottom row included.
bool Finite(const aiMatrix4x4& m)
{
    for (unsigned row = 0; row < 4; ++row)
        for (unsigned column = 0; column < 4; ++column)
            if (!std::isfinite(m[row][column]))
                return false;
    return true;
}

// The message form of a value, overloaded like Finite() so that Keys() can print whichever kind
// its key holds.
std::string Text(const aiVector3D& v)
{
    return Numbers(v.x, v.y, v.z);
}

std::string Text(const aiQuaternion& q)
{
    return Numbers(q.x, q.y, q.z, q.w);
}

// One pass over one scene. Each check returns true when its part holds, or records a reason
// through Fail() and returns false; every caller stops on false, so the first reason is never
// overwritten. Checks that follow pointers or indices rely on the earlier ones having passed, so
// their order matters. The scene is held by reference and must outlive the object.
class SceneCheck {
public:
    explicit SceneCheck(const aiScene& scene) : scene_(scene) {}

    // Gives the reason for refusing the scene, or an empty string when nothing is wrong.
    std::string Run()
    {
        // Must come first: NodeTree() starts from the root and reads it without a test of its own.
        if (scene_.mRootNode == nullptr)
            return "the file holds no scene";
        const std::string scene = "the scene";
        // The lists are tested for null entries before anything looks inside an entry: Meshes()
        // and Animations() dereference theirs unconditionally. The chain stops at the first false,
        // so Animations() runs only when all before it passed.
        if (Entries(scene_.mMeshes, scene_.mNumMeshes, scene, "mesh") &&
            Entries(scene_.mMaterials, scene_.mNumMaterials, scene, "material") &&
            Entries(scene_.mAnimations, scene_.mNumAnimations, scene, "animation") &&
            Entries(scene_.mCameras, scene_.mNumCameras, scene, "camera") &&
            Entries(scene_.mLights, scene_.mNumLights, scene, "light") &&
            Entries(scene_.mTextures, scene_.mNumTextures, scene, "texture") && NodeTree() && Meshes())
            Animations();
        // The result of Animations() needs no test, as a failure there has already set the reason.
        return fault_;
    }

private:
    // Returns false, so that a check can record its reason and leave in one statement.
    bool Fail(std::string reason)
    {
        fault_ = std::move(reason);
        return false;
    }

    // `owner`: what holds the list, e.g. `the scene` or `mesh "Box"`.
    template <typename Entry>
    bool Entries(Entry* const* list, unsigned count, const std::string& owner, const char* kind)
    {
        // A null list is accepted when its count is 0. With three meshes of which the second is
        // null, the reason reads `the scene: mesh #2 of 3 is missing (a null entry)`. After true,
        // callers may dereference every entry up to the count.
        const std::string total = std::to_string(count);
        if (count > 0 && list == nullptr)
            return Fail(owner + ": the list of " + total + " " + kind + " entries is missing");
        for (unsigned i = 0; i < count; ++i)
            if (list[i] == nullptr)
                return Fail(owner + ": " + kind + " #" + std::to_string(i + 1) + " of " + total +
                            " is missing (a null entry)");
        return true;
    }

    // Walks the tree without recursion, so that the check itself stands any
    // depth; unnamed nodes go by their place in depth-first order.
    bool NodeTree()
    {
        // A node met again means two parents share it or the child lists form a loop. Refusing it
        // here, before its children are pushed, is also what makes the walk end on a loop.
        std::unordered_set<const aiNode*> seen;
        std::vector<const aiNode*> pending{scene_.mRootNode};
        // Counts the nodes taken off the stack, so an unnamed root is `node #1`.
        for (std::size_t place = 0; !pending.empty(); ++place) {
            const aiNode* node = pending.back();
            pending.pop_back();
            const std::string label = Label("node", node->mName, place);
            if (!seen.insert(node).second)
                return Fail(label + " is reached twice in the node tree");
            if (!Finite(node->mTransformation))
                return Fail(label + ": the transformation is not finite");
            if (!NodeMeshes(*node, label))
                return false;
            if (node->mNumChildren > 0 && node->mChildren == nullptr)
                return Fail(label + ": the list of " + std::to_string(node->mNumChildren) + " children is missing");
            // Pushed from last to first, so that the first child is taken next: for children A and
            // B the stack gets B, then A, and all below A is visited before B. Of several null
            // children the last is therefore the one named. The decrement inside the condition
            // lets the unsigned index stop after 0 without wrapping.
            for (unsigned i = node->mNumChildren; i-- > 0;) {
                if (node->mChildren[i] == nullptr)
                    return Fail(label + ": child #" + std::to_string(i + 1) + " of " +
                                std::to_string(node->mNumChildren) + " is missing (a null entry)");
                pending.push_back(node->mChildren[i]);
            }
        }
        return true;
    }

    // A node refers to meshes by their index in the scene's list, so with two meshes only 0 and 1
    // pass, and in a scene without meshes no index does.
    bool NodeMeshes(const aiNode& node, const std::string& label)
    {
        if (node.mNumMeshes > 0 && node.mMeshes == nullptr)
            return Fail(label + ": the list of " + std::to_string(node.mNumMeshes) + " meshes is missing");
        for (unsigned i = 0; i < node.mNumMeshes; ++i)
            if (node.mMeshes[i] >= scene_.mNumMeshes)
                return Fail(label + ": mesh index " + std::to_string(node.mMeshes[i]) +
                            " is out of range (the scene has " + std::to_string(scene_.mNumMeshes) + ")");
        return true;
    }

    // Run() has already found every mesh entry to be there, so they are dereferenced here without
    // a test.
    bool Meshes()
    {
        for (unsigned m = 0; m < scene_.mNumMeshes; ++m)
            if (!Mesh(*scene_.mMeshes[m], Label("mesh", scene_.mMeshes[m]->mName, m)))
                return false;
        return true;
    }

    // Positions come first, then the first UV set, the material, and last the parts that refer to
    // vertices by number. A mesh without vertices passes the position test, but then any index in
    // its faces or bones is out of range.
    bool Mesh(const aiMesh& mesh, const std::string& label)
    {
        const std::string count = std::to_string(mesh.mNumVertices);
        if (mesh.mNumVertices > 0 && mesh.mVertices == nullptr)
            return Fail(label + ": the list of " + count + " positions is missing");
        // Vertices, faces and keys are numbered from 0 in the messages, unlike unnamed entries,
        // whose places count from 1.
        for (unsigned v = 0; v < mesh.mNumVertices; ++v)
            if (!Finite(mesh.mVertices[v]))
                return Fail(label + ": vertex " + std::to_string(v) + ": the position is not finite " +
                            Text(mesh.mVertices[v]));
        if (!TextureCoordinates(mesh, label))
            return false;
        // In a scene without materials the index is not held against anything, so a mesh may then
        // carry whatever index the reader left.
        if (scene_.mNumMaterials > 0 && mesh.mMaterialIndex >= scene_.mNumMaterials)
            return Fail(label + ": material index " + std::to_string(mesh.mMaterialIndex) +
                        " is out of range (the scene has " + std::to_string(scene_.mNumMaterials) + ")");
        return Faces(mesh, label) && Bones(mesh, label) && MorphTargets(mesh, label);
    }

    // A target's positions (where it gives them) are the document's offsets.
    bool MorphTargets(const aiMesh& mesh, const std::string& label)
    {
        if (!Entries(mesh.mAnimMeshes, mesh.mNumAnimMeshes, label, "morph target"))
            return false;
        for (unsigned t = 0; t < mesh.mNumAnimMeshes; ++t) {
            const aiAnimMesh& target = *mesh.mAnimMeshes[t];
            const std::string name = label + ": " + Label("morph target", target.mName, t);
            // A target that gives neither positions nor normals has nothing to match to the mesh's
            // vertices, so its vertex count may differ.
            const bool given = target.mVertices != nullptr || target.mNormals != nullptr;
            // The loop below runs to the mesh's vertex count over the target's own list, which
            // this equality keeps within bounds.
            if (given && target.mNumVertices != mesh.mNumVertices)
                return Fail(name + " has " + std::to_string(target.mNumVertices) + " vertices, the mesh " +
                            std::to_string(mesh.mNumVertices));
            if (!std::isfinite(target.mWeight))
                return Fail(name + ": the weight is not finite " + Numbers(target.mWeight));
            // The null test sits in the loop condition: a target with normals only has no
            // positions to check and passes.
            for (unsigned v = 0; target.mVertices != nullptr && v < mesh.mNumVertices; ++v)
                if (!Finite(target.mVertices[v]))
                    return Fail(name + ": vertex " + std::to_string(v) + ": the position is not finite " +
                                Text(target.mVertices[v]));
        }
        return true;
    }

    // The first UV set: a further one, or the colours, that holds a value
    // that is not finite is left out of its mesh instead (assimp_vertex_sets.h).
    bool TextureCoordinates(const aiMesh& mesh, const std::string& label)
    {
        const unsigned set = FirstUvSet(mesh);
        // FirstUvSet() gives the count of possible sets when the mesh has none, which would be an
        // index past the array.
        if (set == AI_MAX_NUMBER_OF_TEXTURECOORDS)
            return true;
        // The set's number is named only when it is not 0, that is, when the sets before it are
        // empty.
        const std::string what = set == 0 ? "texture coordinate" : "texture coordinate of UV set " + std::to_string(set);
        if (const auto bad = FirstNonFinite(mesh.mTextureCoords[set], mesh.mNumVertices))
            return Fail(label + ": vertex " + std::to_string(bad->vertex) + ": the " + what + " is not finite " +
                        bad->value);
        return true;
    }

    // A face may have any number of corners, none included; each must name a vertex below the
    // mesh's count. In a mesh of 8 vertices, index 8 gives `face 0 names vertex 8 of 8`.
    bool Faces(const aiMesh& mesh, const std::string& label)
    {
        if (mesh.mNumFaces > 0 && mesh.mFaces == nullptr)
            return Fail(label + ": the list of " + std::to_string(mesh.mNumFaces) + " faces is missing");
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices > 0 && face.mIndices == nullptr)
                return Fail(label + ": face " + std::to_string(f) + ": its vertex indices are missing");
            for (unsigned i = 0; i < face.mNumIndices; ++i)
                if (face.mIndices[i] >= mesh.mNumVertices)
                    return Fail(label + ": face " + std::to_string(f) + " names vertex " +
                                std::to_string(face.mIndices[i]) + " of " + std::to_string(mesh.mNumVertices));
        }
        return true;
    }

    // Tests each bone's offset matrix and weights. Only the range of the vertex and the finiteness
    // of the weight count here: zero weights pass, and sums are not looked at.
    bool Bones(const aiMesh& mesh, const std::string& label)
    {
        if (!Entries(mesh.mBones, mesh.mNumBones, label, "bone"))
            return false;
        for (unsigned b = 0; b < mesh.mNumBones; ++b) {
            const aiBone& bone = *mesh.mBones[b];
            const std::string name = label + ": " + Label("bone", bone.mName, b);
            if (!Finite(bone.mOffsetMatrix))
                return Fail(name + ": the offset matrix is not finite");
            if (bone.mNumWeights > 0 && bone.mWeights == nullptr)
                return Fail(name + ": the list of " + std::to_string(bone.mNumWeights) + " weights is missing");
            for (unsigned w = 0; w < bone.mNumWeights; ++w) {
                const aiVertexWeight& weight = bone.mWeights[w];
                // Tested before the weight, so that the message below names a vertex the mesh has.
                if (weight.mVertexId >= mesh.mNumVertices)
                    return Fail(name + " weights vertex " + std::to_string(weight.mVertexId) + " of " +
                                std::to_string(mesh.mNumVertices));
                if (!std::isfinite(weight.mWeight))
                    return Fail(name + ": the weight of vertex " + std::to_string(weight.mVertexId) +
                                " is not finite " + Numbers(weight.mWeight));
            }
        }
        return true;
    }

    // Runs last, over entries Run() has found present. Within an animation the morph channels are
    // checked before the node channels, so a fault in both is reported for the morph channel.
    bool Animations()
    {
        for (unsigned a = 0; a < scene_.mNumAnimations; ++a) {
            const aiAnimation& animation = *scene_.mAnimations[a];
            const std::string label = Label("animation", animation.mName, a);
            if (!std::isfinite(animation.mDuration))
                return Fail(label + ": the duration is not finite " + Numbers(animation.mDuration));
            if (!std::isfinite(animation.mTicksPerSecond))
                return Fail(label + ": the ticks per second are not finite " + Numbers(animation.mTicksPerSecond));
            if (!Entries(animation.mChannels, animation.mNumChannels, label, "channel"))
                return false;
            if (!MorphChannels(animation, label))
                return false;
            for (unsigned c = 0; c < animation.mNumChannels; ++c) {
                const aiNodeAnim& channel = *animation.mChannels[c];
                const std::string name = label + ": " + Label("channel", channel.mNodeName, c);
                // The label is in the singular; Keys() adds the key's number, as in `position key
                // 3`, or an `s` when the whole list is missing.
                if (!Keys(channel.mPositionKeys, channel.mNumPositionKeys, name + ": position key") ||
                    !Keys(channel.mRotationKeys, channel.mNumRotationKeys, name + ": rotation key") ||
                    !Keys(channel.mScalingKeys, channel.mNumScalingKeys, name + ": scale key"))
                    return false;
            }
        }
        return true;
    }

    // The morph counterpart of the node channels: each key holds a time and two parallel arrays,
    // targets and their weights, sharing one count.
    bool MorphChannels(const aiAnimation& animation, const std::string& label)
    {
        if (!Entries(animation.mMorphMeshChannels, animation.mNumMorphMeshChannels, label, "morph channel"))
            return false;
        for (unsigned c = 0; c < animation.mNumMorphMeshChannels; ++c) {
            const aiMeshMorphAnim& channel = *animation.mMorphMeshChannels[c];
            const std::string name = label + ": " + Label("morph channel", channel.mName, c);
            if (channel.mNumKeys > 0 && channel.mKeys == nullptr)
                return Fail(name + ": the list of " + std::to_string(channel.mNumKeys) + " keys is missing");
            for (unsigned k = 0; k < channel.mNumKeys; ++k) {
                const aiMeshMorphKey& key = channel.mKeys[k];
                const std::string at = name + ": key " + std::to_string(k);
                if (!std::isfinite(key.mTime))
                    return Fail(at + ": the time is not finite " + Numbers(key.mTime));
                // Both arrays are needed by the loop below: it tests the weight and names the
                // target in its message. A key without values may leave both null.
                if (key.mNumValuesAndWeights > 0 && (key.mValues == nullptr || key.mWeights == nullptr))
                    return Fail(at + ": its targets or weights are missing");
                for (unsigned i = 0; i < key.mNumValuesAndWeights; ++i)
                    if (!std::isfinite(key.mWeights[i]))
                        return Fail(at + ": the weight of target " + std::to_string(key.mValues[i]) +
                                    " is not finite " + Numbers(key.mWeights[i]));
            }
        }
        return true;
    }

    // Serves position, rotation and scale keys alike: the type of the key's value picks the
    // overloads of Finite(), Text() and Turns().
    template <typename Key>
    bool Keys(const Key* keys, unsigned count, const std::string& label)
    {
        if (count > 0 && keys == nullptr)
            return Fail(label + "s: the list of " + std::to_string(count) + " is missing");
        for (unsigned k = 0; k < count; ++k) {
            const std::string key = label + " " + std::to_string(k);
            if (!std::isfinite(keys[k].mTime))
                return Fail(key + ": the time is not finite " + Numbers(keys[k].mTime));
            if (!Finite(keys[k].mValue))
                return Fail(key + ": the value is not finite " + Text(keys[k].mValue));
            // Comes after the finiteness test because NaN compares unequal to 0 and would count as
            // turning.
            if (!Turns(keys[k].mValue))
                return Fail(key + ": the quaternion is zero");
        }
        return true;
    }

    // A vector has no such rule, so a scale key of (0, 0, 0) passes.
    static bool Turns(const aiVector3D&) { return true; }
    // A quaternion of four zeros has no length to normalise by and stands for no rotation. One
    // component other than 0 is enough; unit length is not asked for.
    static bool Turns(const aiQuaternion& q) { return q.x != 0 || q.y != 0 || q.z != 0 || q.w != 0; }

    const aiScene& scene_;
    // Empty until a check fails, which is how the caller tells a scene that passed.
    std::string fault_;
};

}  // namespace

// An empty result means that no fault was found; otherwise the text is the reason, without the
// file's path.
std::string CheckScene(const aiScene& scene)
{
    return SceneCheck(scene).Run();
}

}  // namespace host
