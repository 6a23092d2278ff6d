// The assimp importer: reads a file with assimp and builds the document from
// its node tree (objects), meshes (polygon objects), materials (standard
// materials, assimp_materials.h), skins (bone objects with weight maps) and
// its animations (one take each, one after another on the timeline, tracks
// sampled per frame and at the file's own key times between frames).
//
// Each top-level object stands in the file's world axes, turned to Y up
// where assimp leaves the file Z up (assimp_format_rules.h): its rotation
// and scale (its node's transformation composed with the root's) are baked
// into its geometry, the placement of its children and bones and their
// animation, and the object keeps only its position, so that an exported
// file shows alone what the file shows. A skin's mesh is stored in its bind
// pose (assimp_skin_bind.h).
#include "assimp_importer.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "assimp_materials.h"
#include "assimp_mesh.h"
#include "c4d_posemorph.h"
#include "assimp_node_pose.h"
#include "assimp_scene_check.h"
#include "assimp_vertex_sets.h"
#include "geometry_bake.h"
#include "import/assimp_format_rules.h"
#include "import/assimp_key_times.h"
#include "import/assimp_lights_cameras.h"
#include "import/assimp_morph_weights.h"
#include "import/assimp_skin_bind.h"
#include "files/document_path.h"
#include "import/assimp_names.h"
#include "memory/no_throw.h"
#include "object_animation.h"

namespace host {
namespace {

// Polygons stay as the file has them: no triangulation, no baking of node
// transforms into the points.
constexpr unsigned kImportFlags = aiProcess_JoinIdenticalVertices;
// A sampled local matrix that differs from the static one by more than this
// (relative to the element's size) makes the object animated.
constexpr double kStaticTolerance = 1e-6;

const char* kOutOfMemory = "out of memory";

Matrix ToHost(const DMatrix& m)
{
    Matrix result;
    result.off = Vector(static_cast<Real>(m.a4), static_cast<Real>(m.b4), static_cast<Real>(m.c4));
    result.v1 = Vector(static_cast<Real>(m.a1), static_cast<Real>(m.b1), static_cast<Real>(m.c1));
    result.v2 = Vector(static_cast<Real>(m.a2), static_cast<Real>(m.b2), static_cast<Real>(m.c2));
    result.v3 = Vector(static_cast<Real>(m.a3), static_cast<Real>(m.b3), static_cast<Real>(m.c3));
    return result;
}

bool NearlyEqual(const DMatrix& a, const DMatrix& b)
{
    for (unsigned row = 0; row < 3; ++row)
        for (unsigned column = 0; column < 4; ++column) {
            const double x = a[row][column];
            const double y = b[row][column];
            if (std::abs(x - y) > kStaticTolerance * std::max(1.0, std::abs(y)))
                return false;
        }
    return true;
}

// Finite within the host's single precision, as the native reader accepts reals.
bool FitsReal(double value)
{
    return std::fabs(value) <= FLT_MAX;
}

bool FitsReal(const DMatrix& m)
{
    for (unsigned row = 0; row < 3; ++row)
        for (unsigned column = 0; column < 4; ++column)
            if (!FitsReal(m[row][column]))
                return false;
    return true;
}

// `mesh "Box"`, or `mesh #2` by its place in the file's list when it has no name.
std::string MeshLabel(const aiMesh& mesh, unsigned index)
{
    return "mesh " + (mesh.mName.length > 0 ? "\"" + std::string(mesh.mName.C_Str()) + "\""
                                            : "#" + std::to_string(index + 1));
}

std::string Plural(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "A, B, C".
std::string Listed(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

// What the file holds and the document cannot, and what it holds that the
// document takes otherwise.
struct LeftOut {
    std::vector<std::string> furtherAnimations;
    std::size_t meshesWithFurtherColours = 0;
    std::vector<std::string> setsLeftOut;  // each a note naming the mesh, the set and where
    std::size_t meshAnimationChannels = 0;
    std::size_t linesAndPoints = 0;
    std::size_t bonesWithoutNode = 0;
    std::size_t texturesNotWritten = 0;
    std::vector<std::string> materialsMadeOpaque;

    std::string Summary(const std::string& path) const
    {
        std::vector<std::string> parts;
        if (!furtherAnimations.empty())
            parts.push_back(Plural(furtherAnimations.size(), "further animation", "further animations") +
                            " not imported (" + Listed(furtherAnimations) + ")");
        if (meshesWithFurtherColours > 0)
            parts.push_back(Plural(meshesWithFurtherColours, "mesh has", "meshes have") +
                            " a second set of vertex colours (not imported)");
        parts.insert(parts.end(), setsLeftOut.begin(), setsLeftOut.end());
        if (meshAnimationChannels > 0)
            parts.push_back(Plural(meshAnimationChannels, "mesh or morph animation channel",
                                   "mesh or morph animation channels") + " not imported");
        if (linesAndPoints > 0)
            parts.push_back(Plural(linesAndPoints, "line or point primitive", "line or point primitives") +
                            " not imported");
        if (bonesWithoutNode > 0)
            parts.push_back(Plural(bonesWithoutNode, "bone has", "bones have") +
                            " no node (imported unanimated)");
        if (texturesNotWritten > 0)
            parts.push_back(Plural(texturesNotWritten, "embedded texture", "embedded textures") +
                            " could not be written out (not imported)");
        if (!materialsMadeOpaque.empty())
            parts.push_back(Plural(materialsMadeOpaque.size(), "material is", "materials are") +
                            " wholly transparent, which would show nothing, and imported opaque (" +
                            Listed(materialsMadeOpaque) + ")");
        std::string summary;
        for (const std::string& part : parts)
            summary += (summary.empty() ? path + ": " : "; ") + part;
        return summary;
    }
};

// The frame of an object made from a node: the node's global matrix (in the
// turned scene space), as the animation poses it or held at the node's rest
// placement (its own transformation and its parents', unanimated), less the
// rotation and scale that its geometry and children took in.
struct NodeFrame {
    const aiNode* node = nullptr;  // none: the scene's space
    bool atRest = false;
    bool takesTurn = false;  // a top-level object's: it keeps only its position
    DMatrix baked;   // what the object's geometry and the placement of its children took in
    DMatrix unbake;  // its inverse: the frame is the node's global matrix times this

    NodeFrame() = default;
    NodeFrame(const aiNode* at, bool rest) : node(at), atRest(rest) {}
    NodeFrame(const aiNode* at, bool rest, const DMatrix& taken)
        : node(at), atRest(rest), takesTurn(true), baked(taken), unbake(Inverse(taken))
    {
    }
    NodeFrame HeldAtRest() const
    {
        NodeFrame held = *this;
        held.atRest = true;
        return held;
    }
    // The frame moved and turned by `aim` in the node's space: a camera's or
    // light's, whose object stands where the file aims it; the placement of
    // its children takes the aim out again.
    NodeFrame Aimed(const DMatrix& aim) const
    {
        NodeFrame aimed = *this;
        aimed.unbake = unbake * aim;
        aimed.baked = Inverse(aim) * baked;
        return aimed;
    }
};

// The linear part of a matrix: its rotation and scale, no offset.
DMatrix Linear(DMatrix m)
{
    m.a4 = m.b4 = m.c4 = 0;
    return m;
}

// The offset of a matrix alone.
DMatrix Translation(const DMatrix& m)
{
    DMatrix offset;
    offset.a4 = m.a4;
    offset.b4 = m.b4;
    offset.c4 = m.c4;
    return offset;
}

// An object whose local matrix is sampled: the node's global matrix
// relative to the reference's.
struct SampledObject {
    BaseObject* object;
    NodeFrame node;
    NodeFrame reference;
    DMatrix staticLocal;
    bool animated;  // the node or the reference moves in the animation
};

// The nodes of one mesh's skeleton: its bones' nodes and the nodes between them.
struct Skeleton {
    std::unordered_map<const aiNode*, const aiBone*> boneOfNode;
    std::unordered_set<const aiNode*> nodes;
    std::unordered_map<const aiNode*, DMatrix> bindInMesh;  // placement relative to the mesh
};

bool HasBones(const aiMesh& mesh)
{
    return mesh.mNumBones > 0;
}

// An imported animation and the frames it takes on the document's timeline,
// both included; the first clip starts at frame 0, each next one on the
// frame after the one before ends.
struct Clip {
    const aiAnimation* animation;
    std::string name;
    double firstFrame = 0;
    double lastFrame = 0;
    // The times between whole frames at which the animation's channels key.
    std::vector<KeyTime> keyTimes;
};

class DocumentBuilder {
public:
    DocumentBuilder(const aiScene& scene, const std::string& path, std::vector<Clip> clips,
                    const ImportOptions& options, BaseDocument* document)
        : scene_(scene), path_(path), clips_(std::move(clips)), options_(options), document_(document),
          rest_(scene, nullptr), poses_(scene, AnimationsOf(clips_)), axes_(TurnToYUp(scene, path)),
          offsetSpace_(OffsetSpaceOf(path)), materialMapping_(scene, path, document, options.imageFolder)
    {
    }

    bool Build(std::string* error);
    const LeftOut& Left() const { return left_; }

private:
    static std::vector<const aiAnimation*> AnimationsOf(const std::vector<Clip>& clips);
    bool LayOutClips();
    bool AddTakes();
    bool AddMaterials();
    void FindSkeletons();
    Skeleton SkeletonOf(const aiMesh& mesh);
    bool HasContent(const aiNode* node) const { return hasContent_.count(node) != 0; }
    bool HoldsMesh(const aiNode* node) const { return holdsMesh_.count(node) != 0; }
    bool IsConsumed(const aiNode* node) const;
    bool MarkContent(const aiNode* node);
    bool EmitNode(const aiNode* node, BaseObject* parent, const NodeFrame& parentFrame);
    bool EmitMeshesOf(const aiNode* node, BaseObject* object, const NodeFrame& frame);
    LONG ObjectType(const aiNode* node) const;
    BaseObject* NodeObject(LONG type, const std::string& name);
    DMatrix AimOf(LONG type, const std::string& name) const;
    bool AddHeldCameraOrLight(const aiNode* node, BaseObject* holder, const NodeFrame& frame);
    NodeFrame FrameOf(const aiNode* node, bool atRest, bool topLevel) const;
    DMatrix RestLocal(const NodeFrame& frame, const NodeFrame& parent) const;
    PolygonObject* AddMesh(unsigned meshIndex, const NodeFrame& frame, BaseObject* parent, const DMatrix& local,
                           const std::string& name);
    bool AddSkin(const aiMesh& mesh, const std::vector<LONG>& pointOfVertex, const NodeFrame& meshFrame,
                 const DMatrix& bindPlacement, PolygonObject* object);
    bool EmitBones(const Skeleton& skeleton, const aiNode* node, BaseObject* parent, const aiNode* parentBone,
                   const NodeFrame& meshFrame);
    bool AddWeightMaps(const aiMesh& mesh, const std::vector<LONG>& pointOfVertex, PolygonObject* object);
    bool Place(BaseObject* object, const DMatrix& local);
    void Track(BaseObject* object, const NodeFrame& node, const NodeFrame& reference, const DMatrix& staticLocal);
    bool Moves(const NodeFrame& frame) const;
    bool AnimatedBetween(const aiNode* node) const;
    DMatrix World(const NodeFrame& frame) const;
    DMatrix SampledLocal(const SampledObject& entry) const;
    int DocumentLastFrame() const;
    std::size_t AnimatedCount() const;
    bool WithinSampleBound();
    std::string SampleBoundText(double frames, double samples) const;
    double KeyTimeCount() const;
    bool AddWeightTracks();
    bool Sample();
    bool SampleClip(std::size_t clip, int lastFrame, std::vector<std::unique_ptr<ObjectAnimation>>* animations,
                    std::vector<bool>* moves);
    bool SampleFrame(double frame, std::vector<std::unique_ptr<ObjectAnimation>>* animations,
                     std::vector<bool>* moves);

    const aiScene& scene_;
    std::string path_;
    std::vector<Clip> clips_;
    const ImportOptions& options_;
    BaseDocument* document_;
    NodePoses rest_;
    NodePoses poses_;
    DMatrix axes_;  // the turn of the scene's space to Y up
    OffsetSpace offsetSpace_;
    LeftOut left_;
    std::optional<AssimpNames> names_;
    AssimpMaterials materialMapping_;
    std::vector<BaseMaterial*> materials_;
    // The file's cameras and lights by name, the first of each name.
    std::unordered_map<std::string, const aiCamera*> cameras_;
    std::unordered_map<std::string, const aiLight*> lights_;
    std::unordered_set<const aiNode*> skeletonNodes_;
    std::unordered_set<const aiNode*> hasContent_;
    std::unordered_set<const aiNode*> holdsMesh_;  // a mesh on the node or below it
    std::vector<SampledObject> sampled_;
    // The polygon objects of meshes with morph targets, whose weights the
    // animations' morph channels key.
    struct MorphedMesh {
        const aiNode* node;
        const aiMesh* mesh;
        CAPoseMorphTag* tag;
    };
    std::vector<MorphedMesh> morphed_;
    std::vector<VertexSetsLeftOut> setsLeftOut_;  // by mesh
    std::size_t animatedWeights_ = 0;
    std::vector<double> weightKeyFrames_;  // the weights' keys between whole frames
    std::string* error_ = nullptr;
};

bool DocumentBuilder::AddMaterials()
{
    for (unsigned i = 0; i < scene_.mNumMaterials; ++i) {
        BaseMaterial* material = BaseMaterial::Alloc();
        if (material == nullptr)
            return false;
        material->SetName(String::FromUtf8(names_->Material(i)));
        document_->InsertMaterial(material);
        materials_.push_back(material);
        if (!materialMapping_.Map(*scene_.mMaterials[i], material))
            return false;
    }
    left_.texturesNotWritten = materialMapping_.TexturesNotWritten();
    left_.materialsMadeOpaque = materialMapping_.MadeOpaque();
    return true;
}

bool DocumentBuilder::MarkContent(const aiNode* node)
{
    const std::string name = node->mName.C_Str();
    bool content = node->mNumMeshes > 0 || cameras_.count(name) != 0 || lights_.count(name) != 0;
    bool mesh = node->mNumMeshes > 0;
    for (unsigned i = 0; i < node->mNumChildren; ++i) {
        content = MarkContent(node->mChildren[i]) || content;
        mesh = mesh || HoldsMesh(node->mChildren[i]);
    }
    if (content)
        hasContent_.insert(node);
    if (mesh)
        holdsMesh_.insert(node);
    return content;
}

// True when the skeletons take all of the node: a skeleton node, or a node
// that holds nothing and whose children are all taken (an armature's frame),
// with no mesh, camera or light below.
bool DocumentBuilder::IsConsumed(const aiNode* node) const
{
    if (HasContent(node))
        return false;
    if (skeletonNodes_.count(node) != 0)
        return true;
    if (node->mNumChildren == 0)
        return false;
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        if (!IsConsumed(node->mChildren[i]))
            return false;
    return true;
}

Skeleton DocumentBuilder::SkeletonOf(const aiMesh& mesh)
{
    Skeleton skeleton;
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiNode* node = scene_.mRootNode->FindNode(mesh.mBones[b]->mName);
        if (node == nullptr)
            continue;
        skeleton.boneOfNode.emplace(node, mesh.mBones[b]);
        skeleton.nodes.insert(node);
    }
    // Nodes between two bones belong to the skeleton too, so that its
    // hierarchy stays that of the file.
    for (const auto& [boneNode, bone] : skeleton.boneOfNode) {
        std::vector<const aiNode*> between;
        for (const aiNode* up = rest_.Parent(boneNode); up != nullptr; up = rest_.Parent(up)) {
            if (skeleton.boneOfNode.count(up) != 0) {
                skeleton.nodes.insert(between.begin(), between.end());
                break;
            }
            between.push_back(up);
        }
    }
    return skeleton;
}

void DocumentBuilder::FindSkeletons()
{
    for (unsigned m = 0; m < scene_.mNumMeshes; ++m) {
        const Skeleton skeleton = SkeletonOf(*scene_.mMeshes[m]);
        skeletonNodes_.insert(skeleton.nodes.begin(), skeleton.nodes.end());
    }
}

// The bind placement of every skeleton node relative to the mesh's object:
// the skin's bind placement there times the inverse of its bone's offset
// matrix, or for a node between bones that of its first skeleton child
// less the child's own transformation.
const DMatrix* BindOf(Skeleton* skeleton, const aiNode* node, const DMatrix& bindPlacement)
{
    const auto known = skeleton->bindInMesh.find(node);
    if (known != skeleton->bindInMesh.end())
        return &known->second;
    const auto bone = skeleton->boneOfNode.find(node);
    if (bone != skeleton->boneOfNode.end())
        return &(skeleton->bindInMesh[node] = bindPlacement * Inverse(ToDouble(bone->second->mOffsetMatrix)));
    for (unsigned i = 0; i < node->mNumChildren; ++i) {
        const aiNode* child = node->mChildren[i];
        if (skeleton->nodes.count(child) == 0)
            continue;
        const DMatrix* childBind = BindOf(skeleton, child, bindPlacement);
        if (childBind != nullptr)
            return &(skeleton->bindInMesh[node] = *childBind * Inverse(ToDouble(child->mTransformation)));
    }
    return nullptr;
}

// What a node becomes: a polygon object for one mesh; a camera or light for
// a node named like one of the file's, unless a mesh lies below it (then a
// null holds it, the camera or light its first child); a null otherwise.
LONG DocumentBuilder::ObjectType(const aiNode* node) const
{
    if (node->mNumMeshes == 1)
        return Opolygon;
    const std::string name = node->mName.C_Str();
    if (node->mNumMeshes == 0 && !HoldsMesh(node)) {
        if (cameras_.count(name) != 0)
            return Ocamera;
        if (lights_.count(name) != 0)
            return Olight;
    }
    return Onull;
}

BaseObject* DocumentBuilder::NodeObject(LONG type, const std::string& name)
{
    BaseObject* object = BaseObject::Alloc(type);
    if (object == nullptr)
        return nullptr;
    object->SetName(String::FromUtf8(name));
    if (type == Olight)
        SetLightSettings(*lights_.at(name), ConeAnglesOf(path_), object->GetDataInstance());
    if (type == Ocamera)
        SetCameraSettings(*cameras_.at(name), object->GetDataInstance());
    return object;
}

// Where a camera's or light's object stands in its node's space.
DMatrix DocumentBuilder::AimOf(LONG type, const std::string& name) const
{
    DMatrix aim = type == Olight ? LightAim(*lights_.at(name)) : CameraAim(*cameras_.at(name));
    if (!LightAndCameraPositionsInNodeSpace(path_))
        aim.a4 = aim.b4 = aim.c4 = 0;
    return aim;
}

// The camera or light of a node that holds a mesh below it, as the first
// child of the null made from the node, where the node stands.
bool DocumentBuilder::AddHeldCameraOrLight(const aiNode* node, BaseObject* holder, const NodeFrame& frame)
{
    const std::string name = node->mName.C_Str();
    const LONG type = cameras_.count(name) != 0 ? Ocamera : lights_.count(name) != 0 ? Olight : Onull;
    if (type == Onull)
        return true;
    BaseObject* object = NodeObject(type, name);
    if (object == nullptr)
        return false;
    document_->InsertObject(object, holder);
    return Place(object, frame.baked * AimOf(type, name));
}

// A camera's or light's frame is its node's, aimed as the file aims it
// (assimp_lights_cameras.h). A top-level object's frame takes in the
// rotation and scale of its node's placement in the turned scene, unless
// the placement scales an axis to nothing (the object keeps it, as nothing
// could be taken out of the geometry again).
NodeFrame DocumentBuilder::FrameOf(const aiNode* node, bool atRest, bool topLevel) const
{
    const LONG type = ObjectType(node);
    if (type == Ocamera || type == Olight)
        return NodeFrame(node, atRest).Aimed(AimOf(type, node->mName.C_Str()));
    if (!topLevel)
        return NodeFrame(node, atRest);
    const DMatrix turn = Linear(axes_ * rest_.Global(node));
    const DMatrix inverse = Inverse(turn);
    if (turn.Determinant() == 0 || !FitsReal(inverse))
        return NodeFrame(node, atRest);
    return NodeFrame(node, atRest, turn);
}

// The static matrix of an object in its parent's frame; a top-level one
// keeps only the offset of its node's placement.
DMatrix DocumentBuilder::RestLocal(const NodeFrame& frame, const NodeFrame& parent) const
{
    if (parent.node == nullptr) {
        const DMatrix global = axes_ * rest_.Global(frame.node);
        return frame.takesTurn ? Translation(global) : global * frame.unbake;
    }
    return parent.baked * rest_.Relative(frame.node, parent.node) * frame.unbake;
}

// The object of a node whose mesh has a skin stays at the node's rest
// placement all through the animation: a mesh file has no motion of its
// own, so the node's motion and its parents' go into the bones, which are
// sampled relative to that rest placement.
bool DocumentBuilder::EmitNode(const aiNode* node, BaseObject* parent, const NodeFrame& parentFrame)
{
    if (IsConsumed(node))
        return true;  // it lives on as bone objects
    const bool topLevel = parentFrame.node == nullptr;
    const LONG type = ObjectType(node);
    std::string name = topLevel && HoldsMesh(node) ? names_->TopLevel(node, node == scene_.mRootNode)
                                                   : std::string(node->mName.C_Str());
    if (type == Opolygon) {
        const unsigned meshIndex = node->mMeshes[0];
        if (name.empty())
            name = names_->Mesh(meshIndex);
        const NodeFrame frame = FrameOf(node, HasBones(*scene_.mMeshes[meshIndex]), topLevel);
        const DMatrix local = RestLocal(frame, parentFrame);
        PolygonObject* object = AddMesh(meshIndex, frame, parent, local, name);
        if (object == nullptr)
            return false;
        Track(object, frame, parentFrame, local);
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            if (!EmitNode(node->mChildren[i], object, frame))
                return false;
        return true;
    }
    const NodeFrame frame = FrameOf(node, false, topLevel);
    const DMatrix local = RestLocal(frame, parentFrame);
    BaseObject* object = NodeObject(type, name);
    if (object == nullptr)
        return false;
    document_->InsertObject(object, parent);
    if (!Place(object, local))
        return false;
    Track(object, frame, parentFrame, local);
    if (type == Onull && (!AddHeldCameraOrLight(node, object, frame) || !EmitMeshesOf(node, object, frame)))
        return false;
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        if (!EmitNode(node->mChildren[i], object, frame))
            return false;
    return true;
}

// The meshes of a node of several, each a polygon object at the null's
// place; a skinned one held at the node's rest placement.
bool DocumentBuilder::EmitMeshesOf(const aiNode* node, BaseObject* object, const NodeFrame& frame)
{
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        const unsigned meshIndex = node->mMeshes[i];
        const bool skinned = HasBones(*scene_.mMeshes[meshIndex]);
        const NodeFrame meshFrame = skinned ? frame.HeldAtRest() : frame;
        PolygonObject* mesh = AddMesh(meshIndex, meshFrame, object, DMatrix(), names_->Mesh(meshIndex));
        if (mesh == nullptr)
            return false;
        if (skinned)
            Track(mesh, meshFrame, frame, DMatrix());
    }
    return true;
}

// True when every point fits the host's single precision.
bool PointsFit(const PolygonObject& object)
{
    const Vector* points = object.GetPointR();
    return std::all_of(points, points + object.GetPointCount(), [](const Vector& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    });
}

// A polygon object named `name` for the mesh, below `parent` at `local`,
// with its texture tag and skin; null when it cannot be made. Its geometry
// takes in what the frame bakes, a skin's its bind placement in the frame.
PolygonObject* DocumentBuilder::AddMesh(unsigned meshIndex, const NodeFrame& frame, BaseObject* parent,
                                        const DMatrix& local, const std::string& name)
{
    const aiMesh& mesh = *scene_.mMeshes[meshIndex];
    const DMatrix bake = HasBones(mesh) ? Inverse(World(frame.HeldAtRest())) *
                                              SkinBindPlacement(scene_, mesh, rest_, axes_, frame.node, offsetSpace_)
                                        : frame.baked;
    if (!FitsReal(bake)) {
        *error_ = "node \"" + name + "\": its placement is not finite";
        return nullptr;
    }
    ConvertedMesh converted = ConvertMesh(mesh, GeometryBake(bake), error_, setsLeftOut_[meshIndex]);
    if (!converted.object)
        return nullptr;
    if (!PointsFit(*static_cast<PolygonObject*>(converted.object.get()))) {
        *error_ = "node \"" + name + "\": its points are not finite once placed";
        return nullptr;
    }
    left_.linesAndPoints += converted.skippedPrimitives;
    auto* object = static_cast<PolygonObject*>(converted.object.release());
    object->SetName(String::FromUtf8(name));
    document_->InsertObject(object, parent);
    if (!Place(object, local))
        return nullptr;
    if (BaseTag* poses = object->GetTag(Tposemorph))
        morphed_.push_back(MorphedMesh{frame.node, &mesh, static_cast<CAPoseMorphTag*>(poses)});
    if (mesh.mMaterialIndex < materials_.size()) {
        TextureTag* tag = TextureTag::Alloc();
        if (tag == nullptr)
            return nullptr;
        tag->SetMaterial(materials_[mesh.mMaterialIndex]);
        object->InsertTag(tag);
    }
    if (HasBones(mesh) && !AddSkin(mesh, converted.pointOfVertex, frame.HeldAtRest(), bake, object))
        return nullptr;
    return object;
}

// The skin's bones below its object, placed by `bindPlacement`, the skin's
// bind placement in the object's frame.
bool DocumentBuilder::AddSkin(const aiMesh& mesh, const std::vector<LONG>& pointOfVertex, const NodeFrame& meshFrame,
                              const DMatrix& bindPlacement, PolygonObject* object)
{
    if (!AddWeightMaps(mesh, pointOfVertex, object))
        return false;
    Skeleton skeleton = SkeletonOf(mesh);
    for (const aiNode* node : skeleton.nodes)
        BindOf(&skeleton, node, bindPlacement);
    if (!EmitBones(skeleton, scene_.mRootNode, object, nullptr, meshFrame))
        return false;
    // Bones the node tree does not hold keep their bind placement.
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        if (scene_.mRootNode->FindNode(mesh.mBones[b]->mName) != nullptr)
            continue;
        ++left_.bonesWithoutNode;
        BaseObject* bone = BaseObject::Alloc(Obone);
        BaseTag* restriction = BaseTag::Alloc(Trestriction);
        if (bone == nullptr || restriction == nullptr) {
            BaseObject::Free(bone);
            BaseTag::Free(restriction);
            return false;
        }
        bone->SetName(String::FromUtf8(names_->Bone(*mesh.mBones[b])));
        restriction->GetDataInstance()->SetString(RESTRICTION_NAME_FIRST, bone->GetName());
        bone->InsertTag(restriction);
        document_->InsertObject(bone, object);
        if (!Place(bone, bindPlacement * Inverse(ToDouble(mesh.mBones[b]->mOffsetMatrix))))
            return false;
    }
    return true;
}

// Bone objects for the skeleton's nodes below `node`, in the node tree's
// order; `parentBone` is the skeleton node of `parent` (none: the mesh). A
// top-level bone is sampled relative to the frame of the mesh's object,
// held at rest.
bool DocumentBuilder::EmitBones(const Skeleton& skeleton, const aiNode* node, BaseObject* parent,
                                const aiNode* parentBone, const NodeFrame& meshFrame)
{
    if (skeleton.nodes.count(node) != 0) {
        const auto bind = skeleton.bindInMesh.find(node);
        if (bind == skeleton.bindInMesh.end())
            return true;
        BaseObject* bone = BaseObject::Alloc(Obone);
        BaseTag* restriction = BaseTag::Alloc(Trestriction);
        if (bone == nullptr || restriction == nullptr) {
            BaseObject::Free(bone);
            BaseTag::Free(restriction);
            return false;
        }
        const DMatrix local = parentBone != nullptr
                                  ? Inverse(skeleton.bindInMesh.at(parentBone)) * bind->second
                                  : bind->second;
        bone->SetName(String::FromUtf8(names_->Bone(node)));
        if (skeleton.boneOfNode.count(node) != 0)
            restriction->GetDataInstance()->SetString(RESTRICTION_NAME_FIRST, bone->GetName());
        bone->InsertTag(restriction);
        document_->InsertObject(bone, parent);
        if (!Place(bone, local))
            return false;
        const NodeFrame reference = parentBone != nullptr ? NodeFrame(parentBone, false) : meshFrame;
        Track(bone, NodeFrame(node, false), reference, local);
        parent = bone;
        parentBone = node;
    }
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        if (!EmitBones(skeleton, node->mChildren[i], parent, parentBone, meshFrame))
            return false;
    return true;
}

bool DocumentBuilder::AddWeightMaps(const aiMesh& mesh, const std::vector<LONG>& pointOfVertex,
                                    PolygonObject* object)
{
    std::unordered_set<std::string> named;
    for (unsigned b = 0; b < mesh.mNumBones; ++b) {
        const aiBone& bone = *mesh.mBones[b];
        const std::string name = names_->Bone(bone);
        if (!named.insert(name).second)
            continue;  // a bone listed twice: its first weights count
        VertexMapTag* map = VertexMapTag::Alloc(object->GetPointCount());
        if (map == nullptr)
            return false;
        map->SetName(String::FromUtf8(name));
        auto* values = static_cast<Real*>(map->GetDataAddressW());
        for (unsigned w = 0; w < bone.mNumWeights; ++w)
            values[pointOfVertex[bone.mWeights[w].mVertexId]] = bone.mWeights[w].mWeight;
        object->InsertTag(map);
    }
    return true;
}

// Sets the object's static matrix; a matrix that does not fit (the inverse
// of one that scales to nothing) refuses the file.
bool DocumentBuilder::Place(BaseObject* object, const DMatrix& local)
{
    if (!FitsReal(local)) {
        *error_ = "node \"" + object->GetName().Utf8() + "\": its placement is not finite";
        return false;
    }
    object->SetMl(ToHost(local));
    return true;
}

void DocumentBuilder::Track(BaseObject* object, const NodeFrame& node, const NodeFrame& reference,
                            const DMatrix& staticLocal)
{
    sampled_.push_back(SampledObject{object, node, reference, staticLocal, Moves(node) || Moves(reference)});
}

bool DocumentBuilder::Moves(const NodeFrame& frame) const
{
    return frame.node != nullptr && !frame.atRest && AnimatedBetween(frame.node);
}

// True when the node or one of its parents has an animation channel.
bool DocumentBuilder::AnimatedBetween(const aiNode* node) const
{
    for (; node != nullptr; node = poses_.Parent(node))
        if (poses_.IsAnimated(node))
            return true;
    return false;
}

// Where the frame stands in the turned scene space.
DMatrix DocumentBuilder::World(const NodeFrame& frame) const
{
    if (frame.node == nullptr)
        return DMatrix();
    return axes_ * (frame.atRest ? rest_ : poses_).Global(frame.node) * frame.unbake;
}

DMatrix DocumentBuilder::SampledLocal(const SampledObject& entry) const
{
    const NodeFrame& reference = entry.reference;
    if (reference.node != nullptr && entry.node.atRest == reference.atRest)
        return reference.baked * (entry.node.atRest ? rest_ : poses_).Relative(entry.node.node, reference.node) *
               entry.node.unbake;
    return Inverse(World(reference)) * World(entry.node);
}

int DocumentBuilder::DocumentLastFrame() const
{
    return clips_.empty() ? 0 : static_cast<int>(clips_.back().lastFrame);
}

std::size_t DocumentBuilder::AnimatedCount() const
{
    return static_cast<std::size_t>(
        std::count_if(sampled_.begin(), sampled_.end(), [](const SampledObject& entry) { return entry.animated; }));
}

// The distinct frames between whole frames at which a node channel or a
// target's weight keys.
double DocumentBuilder::KeyTimeCount() const
{
    std::vector<double> frames = weightKeyFrames_;
    for (const Clip& clip : clips_)
        for (const KeyTime& time : clip.keyTimes)
            frames.push_back(time.frame);
    std::sort(frames.begin(), frames.end());
    return static_cast<double>(std::unique(frames.begin(), frames.end()) - frames.begin());
}

// The animations' size is known before a frame is sampled: the frames of
// all of them, and the key times between frames, times the objects that
// move in any, which the options bound.
bool DocumentBuilder::WithinSampleBound()
{
    const double frames = static_cast<double>(DocumentLastFrame()) + 1 + KeyTimeCount();
    const double samples = frames * static_cast<double>(AnimatedCount() + animatedWeights_);
    if (clips_.empty() || samples <= static_cast<double>(options_.maxSamples))
        return true;
    *error_ = SampleBoundText(frames, samples) + ", beyond the limit of " + std::to_string(options_.maxSamples) +
              " samples";
    return false;
}

// "the animation "Walk" lasts 2 s: 61 frames ...", or for several
// "the 3 animations last 5 s together (the longest "Walk", 2 s): 153 frames ...".
std::string DocumentBuilder::SampleBoundText(double frames, double samples) const
{
    char counts[256];
    const double keyTimes = KeyTimeCount();
    char weights[64] = "";
    if (animatedWeights_ > 0)
        std::snprintf(weights, sizeof weights, " and %zu animated pose weights", animatedWeights_);
    if (keyTimes > 0)
        std::snprintf(counts, sizeof counts,
                      ": %.0f frames and %.0f key times between them at %d fps x %zu animated objects%s = %.0f samples",
                      frames - keyTimes, keyTimes, options_.fps, AnimatedCount(), weights, samples);
    else
        std::snprintf(counts, sizeof counts, ": %.0f frames at %d fps x %zu animated objects%s = %.0f samples", frames,
                      options_.fps, AnimatedCount(), weights, samples);
    char lasting[64];
    if (clips_.size() == 1) {
        const aiAnimation& animation = *clips_.front().animation;
        std::snprintf(lasting, sizeof lasting, " lasts %g s", DurationSeconds(animation));
        const std::string name = animation.mName.length > 0 ? " \"" + std::string(animation.mName.C_Str()) + "\"" : "";
        return "the animation" + name + lasting + counts;
    }
    double total = 0;
    const Clip* longest = &clips_.front();
    for (const Clip& clip : clips_) {
        total += DurationSeconds(*clip.animation);
        if (DurationSeconds(*clip.animation) > DurationSeconds(*longest->animation))
            longest = &clip;
    }
    std::snprintf(lasting, sizeof lasting, " last %g s together", total);
    char longestSeconds[64];
    std::snprintf(longestSeconds, sizeof longestSeconds, ", %g s)", DurationSeconds(*longest->animation));
    return "the " + std::to_string(clips_.size()) + " animations" + lasting + " (the longest \"" + longest->name +
           "\"" + longestSeconds + counts;
}

// Position, rotation and scale of a local matrix; a matrix that scales an
// axis to nothing keeps the rotation of no turn.
void Decompose(const DMatrix& m, aiVector3t<double>* scale, aiQuaterniont<double>* rotation,
               aiVector3t<double>* position)
{
    m.Decompose(*scale, *rotation, *position);
    if (!std::isfinite(rotation->x) || !std::isfinite(rotation->y) || !std::isfinite(rotation->z) ||
        !std::isfinite(rotation->w))
        *rotation = aiQuaterniont<double>();
}

ObjectAnimation::TrackKey Key(double frame, double x, double y, double z, double w = 0)
{
    return ObjectAnimation::TrackKey{frame, {x, y, z, w}};
}

bool FitsReal(const ObjectAnimation::TrackKey& key)
{
    return std::all_of(std::begin(key.value), std::end(key.value), [](double v) { return FitsReal(v); });
}

// Samples every object's local matrix per frame and at the file's key
// times between frames, each clip's frames posed by its animation from the
// clip's start; objects whose matrix ever differs from their static one get
// position, rotation and scale tracks.
bool DocumentBuilder::Sample()
{
    // Nothing moves: the frames after the first would sample the same.
    const int lastFrame = AnimatedCount() > 0 ? DocumentLastFrame() : 0;
    std::vector<std::unique_ptr<ObjectAnimation>> animations(sampled_.size());
    std::vector<bool> moves(sampled_.size(), false);
    bool sampled = true;
    const bool whole = WithoutThrowing([&] {
        if (clips_.empty()) {
            sampled = SampleFrame(0, &animations, &moves);
        }
        for (std::size_t c = 0; c < clips_.size() && sampled; ++c)
            sampled = SampleClip(c, lastFrame, &animations, &moves);
        for (std::size_t i = 0; i < sampled_.size() && sampled; ++i) {
            if (!moves[i])
                continue;
            ObjectAnimation& animation = *animations[i];
            animation.rotationKind = RotationKind::quaternion;
            const auto& first = animation.positionTrack.front().value;
            animation.position = {first[0], first[1], first[2]};
            animation.quaternion = animation.rotationTrack.front().value;
            const auto& scale = animation.scaleTrack.front().value;
            animation.scale = {scale[0], scale[1], scale[2]};
            sampled_[i].object->SetAnimation(std::move(animations[i]));
        }
    });
    return whole && sampled;
}

// The clip's whole frames and its key times between them, in order.
bool DocumentBuilder::SampleClip(std::size_t c, int lastFrame,
                                 std::vector<std::unique_ptr<ObjectAnimation>>* animations,
                                 std::vector<bool>* moves)
{
    const Clip& clip = clips_[c];
    const int first = static_cast<int>(clip.firstFrame);
    const int last = std::min(static_cast<int>(clip.lastFrame), lastFrame);
    const double endSeconds = DurationSeconds(*clip.animation);
    const int fps = document_->GetFps();
    auto key = clip.keyTimes.begin();
    bool sampled = true;
    for (int frame = first; frame <= last && sampled; ++frame) {
        for (; key != clip.keyTimes.end() && key->frame < frame && sampled; ++key) {
            poses_.PoseAt(c, key->seconds);
            sampled = SampleFrame(key->frame, animations, moves);
        }
        poses_.PoseAt(c, FrameSeconds(frame - first, fps, endSeconds));
        sampled = sampled && SampleFrame(frame, animations, moves);
    }
    return sampled;
}

// One key per sampled object at `frame`, as the nodes are posed (after the
// first frame only for objects that move); false when a key does not fit
// the document.
bool DocumentBuilder::SampleFrame(double frame, std::vector<std::unique_ptr<ObjectAnimation>>* animations,
                                  std::vector<bool>* moves)
{
    for (std::size_t i = 0; i < sampled_.size(); ++i) {
        const SampledObject& entry = sampled_[i];
        if (frame > 0 && !entry.animated)
            continue;
        const DMatrix local = SampledLocal(entry);
        (*moves)[i] = (*moves)[i] || !NearlyEqual(local, entry.staticLocal);
        if (!(*animations)[i])
            (*animations)[i] = std::make_unique<ObjectAnimation>();
        ObjectAnimation& animation = *(*animations)[i];
        aiVector3t<double> scale, position;
        aiQuaterniont<double> rotation;
        Decompose(local, &scale, &rotation, &position);
        if (!animation.rotationTrack.empty()) {
            // Neighbouring keys on the same side, so the turn between them is the short one.
            const auto& last = animation.rotationTrack.back().value;
            if (last[0] * rotation.x + last[1] * rotation.y + last[2] * rotation.z + last[3] * rotation.w < 0)
                rotation = aiQuaterniont<double>(-rotation.w, -rotation.x, -rotation.y, -rotation.z);
        }
        animation.positionTrack.push_back(Key(frame, position.x, position.y, position.z));
        animation.rotationTrack.push_back(Key(frame, rotation.x, rotation.y, rotation.z, rotation.w));
        animation.scaleTrack.push_back(Key(frame, scale.x, scale.y, scale.z));
        if (!FitsReal(animation.positionTrack.back()) || !FitsReal(animation.rotationTrack.back()) ||
            !FitsReal(animation.scaleTrack.back())) {
            std::ostringstream at;
            at << std::setprecision(std::numeric_limits<double>::digits10) << frame;
            *error_ = "node \"" + entry.object->GetName().Utf8() + "\": its placement at frame " + at.str() +
                      " is not finite";
            return false;
        }
    }
    return true;
}

std::vector<const aiAnimation*> DocumentBuilder::AnimationsOf(const std::vector<Clip>& clips)
{
    std::vector<const aiAnimation*> animations;
    for (const Clip& clip : clips)
        animations.push_back(clip.animation);
    return animations;
}

// Each clip lasts to the first whole frame at or after its animation's end,
// and the next starts on the frame after; the document lasts to the end of
// the last clip.
bool DocumentBuilder::LayOutClips()
{
    double next = 0;
    for (Clip& clip : clips_) {
        clip.firstFrame = next;
        clip.lastFrame = next + LastFrame(DurationSeconds(*clip.animation), options_.fps);
        clip.keyTimes = KeyTimesBetweenFrames(*clip.animation, clip.firstFrame, options_.fps);
        if (clip.lastFrame > std::numeric_limits<LONG>::max()) {
            std::ostringstream reason;
            if (&clip == &clips_.front())
                reason << "the animation's " << DurationSeconds(*clip.animation) << " s at " << options_.fps
                       << " frames per second go past the last frame " << std::numeric_limits<LONG>::max();
            else
                reason << "the animation \"" << clip.name << "\" would end at frame " << std::fixed
                       << std::setprecision(0) << clip.lastFrame << " after the " << (&clip - &clips_.front())
                       << " before it, past the last frame " << std::numeric_limits<LONG>::max();
            *error_ = reason.str();
            return false;
        }
        next = clip.lastFrame + 1;
    }
    if (!clips_.empty())
        document_->SetMaxTime(BaseTime(static_cast<Real>(clips_.back().lastFrame), static_cast<Real>(options_.fps)));
    return true;
}

// One take per clip, named after its animation.
bool DocumentBuilder::AddTakes()
{
    for (const Clip& clip : clips_) {
        BaseTake* take = BaseTake::Alloc(static_cast<LONG>(clip.firstFrame), static_cast<LONG>(clip.lastFrame));
        if (take == nullptr)
            return false;
        take->SetName(String::FromUtf8(clip.name));
        document_->InsertTake(take);
    }
    return true;
}

bool DocumentBuilder::Build(std::string* error)
{
    error_ = error;
    *error = kOutOfMemory;
    document_->SetFps(options_.fps);
    if (!LayOutClips() || !AddTakes())
        return false;
    for (unsigned i = 0; i < scene_.mNumCameras; ++i)
        cameras_.emplace(scene_.mCameras[i]->mName.C_Str(), scene_.mCameras[i]);
    for (unsigned i = 0; i < scene_.mNumLights; ++i)
        lights_.emplace(scene_.mLights[i]->mName.C_Str(), scene_.mLights[i]);
    for (unsigned m = 0; m < scene_.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene_.mMeshes[m];
        left_.meshesWithFurtherColours += mesh.HasVertexColors(1) ? 1 : 0;
        setsLeftOut_.push_back(SetsToLeaveOut(mesh));
        for (const SetLeftOut& set : setsLeftOut_.back().sets)
            left_.setsLeftOut.push_back(LeftOutNote(MeshLabel(mesh, m), set, setsLeftOut_.back(), mesh));
    }
    for (const Clip& clip : clips_)
        left_.meshAnimationChannels += clip.animation->mNumMeshChannels;
    FindSkeletons();
    names_.emplace(scene_, skeletonNodes_, path_);
    if (!AddMaterials())
        return false;
    MarkContent(scene_.mRootNode);
    const aiNode* root = scene_.mRootNode;
    // The root node is the file's frame, not an object of its own, unless it holds something.
    bool built = true;
    const std::string rootName = root->mName.C_Str();
    if (root->mNumMeshes == 0 && root->mNumChildren > 0 && cameras_.count(rootName) == 0 &&
        lights_.count(rootName) == 0) {
        for (unsigned i = 0; i < root->mNumChildren && built; ++i)
            built = EmitNode(root->mChildren[i], nullptr, NodeFrame{});
    } else {
        built = EmitNode(root, nullptr, NodeFrame{});
    }
    return built && AddWeightTracks() && WithinSampleBound() && Sample();
}

// Each target's weight keyed where the animations' morph channels key it.
// A channel that weighs no mesh of the document is left out (and said).
bool DocumentBuilder::AddWeightTracks()
{
    std::vector<TimelineClip> timeline;
    for (const Clip& clip : clips_)
        timeline.push_back(TimelineClip{clip.animation, clip.firstFrame, clip.lastFrame});
    std::unordered_set<const aiMeshMorphAnim*> used;
    for (const MorphedMesh& morphed : morphed_) {
        std::vector<const aiMeshMorphAnim*> channels;
        for (const Clip& clip : clips_) {
            channels.push_back(MorphChannel(*clip.animation, *morphed.node, *morphed.mesh));
            used.insert(channels.back());
        }
        for (LONG t = 0; t < morphed.tag->GetMorphCount(); ++t) {
            std::vector<CKey> keys = WeightKeys(timeline, channels, static_cast<unsigned>(t),
                                                morphed.tag->GetStaticWeight(t), options_.fps);
            if (keys.empty())
                continue;
            ++animatedWeights_;
            for (const CKey& key : keys)
                if (std::floor(key.frame) != key.frame)
                    weightKeyFrames_.push_back(key.frame);
            if (!morphed.tag->SetWeightKeys(t, std::move(keys)))
                return false;
        }
    }
    used.erase(nullptr);
    std::size_t channels = 0;
    for (const Clip& clip : clips_)
        channels += clip.animation->mNumMorphMeshChannels;
    left_.meshAnimationChannels += channels - used.size();
    return true;
}

// An unnamed animation goes by its place in the file: "#1", "#2", ...
std::string AnimationName(const aiAnimation& animation, unsigned index)
{
    return animation.mName.length > 0 ? animation.mName.C_Str() : "#" + std::to_string(index + 1);
}

// Every animation of the file in its order, or only the one `take` names
// (the others are left out).
std::vector<Clip> ChooseAnimations(const aiScene& scene, const std::string& take, LeftOut* left,
                                   std::string* error)
{
    std::vector<Clip> chosen;
    std::string names;
    for (unsigned i = 0; i < scene.mNumAnimations; ++i) {
        const aiAnimation* animation = scene.mAnimations[i];
        std::string name = AnimationName(*animation, i);
        names += (names.empty() ? "" : ", ") + name;
        if (take.empty() || (chosen.empty() && name == take))
            chosen.push_back(Clip{animation, std::move(name), 0, 0, {}});
        else
            left->furtherAnimations.push_back(std::move(name));
    }
    if (chosen.empty() && !take.empty())
        *error = "no animation named \"" + take + "\"" +
                 (names.empty() ? std::string(" (the file has none)") : " (the file has: " + names + ")");
    return chosen;
}

}  // namespace

DocumentPtr ImportWithAssimp(const std::string& path, const ImportOptions& options, std::string* error,
                             std::string* notes)
{
    notes->clear();
    if (options.fps < 1) {
        *error = path + ": the frame rate must be at least 1";
        return nullptr;
    }
    Assimp::Importer importer;
    // Pivots folded into the node transformations, so no helper nodes sit between bones.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
    const aiScene* scene = importer.ReadFile(path, kImportFlags);
    if (scene == nullptr) {
        *error = path + ": " + importer.GetErrorString();
        return nullptr;
    }
    std::string fault;
    if (!WithoutThrowing([&] { fault = CheckScene(*scene); }))
        fault = kOutOfMemory;
    if (!fault.empty()) {
        *error = path + ": " + fault;
        return nullptr;
    }
    LeftOut left;
    std::string reason;
    std::vector<Clip> clips;
    if (!WithoutThrowing([&] { clips = ChooseAnimations(*scene, options.take, &left, &reason); }))
        reason = kOutOfMemory;
    if (!reason.empty()) {
        *error = path + ": " + reason;
        return nullptr;
    }
    DocumentPtr document(BaseDocument::Alloc());
    if (!document) {
        *error = path + ": " + kOutOfMemory;
        return nullptr;
    }
    std::unique_ptr<DocumentBuilder> builder;
    bool built = false;
    if (WithoutThrowing(
            [&] { builder = std::make_unique<DocumentBuilder>(*scene, path, std::move(clips), options, document.get()); }))
        built = builder->Build(&reason);
    if (!built) {
        *error = path + ": " + (reason.empty() ? kOutOfMemory : reason);
        return nullptr;
    }
    PlaceDocument(document.get(), path);
    LeftOut found = builder->Left();
    found.furtherAnimations = left.furtherAnimations;
    *notes = found.Summary(path);
    return document;
}

}  // namespace host
