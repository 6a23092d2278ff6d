// OGRE as the consumer of what Umbrix writes: running OgreXMLConverter on a
// file, reading the binary files back with OGRE's own serializers, and
// loading a whole folder, material scripts and textures included, through
// OGRE's resource manager (the ogre_load_check tool), and a scene file
// through OGRE's DotScene loader (the ogre_scene_check tool).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <OgreAxisAlignedBox.h>
#include <OgreColourValue.h>
#include <OgreMesh.h>
#include <OgreQuaternion.h>
#include <OgreSkeleton.h>
#include <OgreVector.h>

namespace ogre_support {

struct Conversion {
    bool ok = false;
    std::string output;  // what the converter printed, for failure messages
};

// What the converter does with a skeleton's keyframes: by default it drops
// those within 1e-3 radians of their neighbours (in runs of five or more),
// which moves a slowly turning bone by up to that much; `keepEvery` keeps
// the file's keyframes as they are, to check them alone.
enum class Keyframes { optimised, keepEvery };

// Runs OgreXMLConverter on `source`, writing `destination`. XML sources
// become binary files, binary sources XML (the converter goes by the
// extension). Its log goes beside the destination.
Conversion Convert(const std::string& source, const std::string& destination,
                   Keyframes keyframes = Keyframes::optimised);

// `xmlPath` without its ".xml": where Convert puts the binary by default.
std::string BinaryPathOf(const std::string& xmlPath);

// Converts `xmlPath` into the binary beside it (BinaryPathOf); the binary's
// path, or "" after a test failure that shows the converter's output.
std::string ConvertedBinary(const std::string& xmlPath);

// Loads a binary .mesh or .skeleton file with OGRE's MeshSerializer or
// SkeletonSerializer; null with the reason in `error` when OGRE refuses.
// OGRE's managers are set up once per process, silently, as
// OgreXMLConverter sets them up. A mesh's skeleton link is kept as a name
// only (the skeleton is not loaded with it), and materials are not looked
// up: `materialNames` receives each submesh's material name, in order.
Ogre::MeshPtr LoadMesh(const std::string& path, std::string* error,
                       std::vector<std::string>* materialNames = nullptr);
Ogre::SkeletonPtr LoadSkeleton(const std::string& path, std::string* error);

// What OGRE holds of one submesh.
std::vector<std::uint32_t> SubmeshIndices(const Ogre::SubMesh& submesh);
std::vector<Ogre::Vector3> SubmeshPositions(const Ogre::SubMesh& submesh);
// Empty when the vertices have none.
std::vector<Ogre::Vector3> SubmeshNormals(const Ogre::SubMesh& submesh);
std::vector<Ogre::Vector2> SubmeshTexcoords(const Ogre::SubMesh& submesh, unsigned short set = 0);
// The diffuse colours, unpacked as OGRE packed them.
std::vector<Ogre::ColourValue> SubmeshColours(const Ogre::SubMesh& submesh);
struct BoneWeight {
    std::uint32_t vertex = 0;
    unsigned short bone = 0;
    float weight = 0;
};
// The bone assignments in vertex order, as OGRE read them.
std::vector<BoneWeight> SubmeshBoneAssignments(const Ogre::SubMesh& submesh);

// What OGRE renders at one triangle corner: its vertex's position, normal,
// texture coordinate and colour (zero where the vertices have none), its
// further texture coordinate sets and its vertex's bone assignments as
// (bone, weight), by bone.
struct RenderedCorner {
    unsigned short submesh = 0;
    Ogre::Vector3 position, normal;
    Ogre::Vector2 uv;
    Ogre::ColourValue colour = Ogre::ColourValue::ZERO;
    std::vector<Ogre::Vector2> furtherUvs;
    std::vector<std::pair<unsigned short, float>> weights;

    bool operator==(const RenderedCorner& other) const
    {
        return submesh == other.submesh && position == other.position && normal == other.normal &&
               uv == other.uv && colour == other.colour && furtherUvs == other.furtherUvs && weights == other.weights;
    }
};
// Every corner of every triangle of every submesh, in order: what two
// meshes must agree in to render alike, however their vertices are shared.
std::vector<RenderedCorner> RenderedCorners(const Ogre::Mesh& mesh);
// How many of the corners differ from one another in something a vertex
// carries, per submesh: the vertices a fully shared mesh needs.
std::size_t DistinctVertices(const std::vector<RenderedCorner>& corners);

// A bone's placement relative to its parent.
struct BonePose {
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
};
// Every bone (by handle) after OGRE has reset the skeleton to its binding
// pose and applied `animation` at `seconds`; empty when there is no such
// animation.
std::vector<BonePose> PoseAt(Ogre::Skeleton& skeleton, const std::string& animation, float seconds);

// What OGRE made of an export's folder (ogre_load_check): every material
// script parsed, every texture loaded, the given meshes loaded with their
// materials.
struct FolderLoad {
    int status = -1;  // 0: nothing went wrong
    std::vector<std::string> errors;
    std::vector<std::string> materials;
    struct Pass {
        std::string material;
        float diffuse[4] = {};
        float specular[4] = {};
        float shininess = 0;
        bool transparent = false;
        bool depthWrite = true;
    };
    std::vector<Pass> passes;
    struct Texture {
        std::string material, file, size;  // size as "64x64"
    };
    std::vector<Texture> textures;
    struct Submesh {
        std::string mesh, material;
        bool exists = false;
    };
    std::vector<Submesh> submeshes;
    std::string output;  // for failure messages

    const Pass* PassOf(const std::string& material) const;
};
// `meshes` are binary .mesh files inside `folder`, by file name.
FolderLoad LoadFolder(const std::string& folder, const std::vector<std::string>& meshes = {});
// The same with every binary .mesh file in `folder`, in name order.
FolderLoad LoadFolderWithEveryMesh(const std::string& folder);

// What OGRE's own DotScene loader made of a scene file in `folder`
// (ogre_scene_check): OGRE's GL render system with the folder's scripts and
// meshes as resources, every placement derived through the scene graph.
struct SceneLoad {
    int status = -1;  // 0: nothing went wrong
    std::vector<std::string> errors;
    struct Entity {
        std::string name, mesh;
        Ogre::AxisAlignedBox world;  // OGRE's world bounding box of the entity
        Ogre::AxisAlignedBox meshBox;  // the mesh's own
    };
    std::vector<Entity> entities;
    // The nodes below the root, as placed in the world.
    struct Node {
        std::string name;
        Ogre::Vector3 position, scale;
        Ogre::Quaternion orientation;
    };
    std::vector<Node> nodes;
    struct Light {
        std::string name, type;  // "point", "spot" or "directional"
        Ogre::Vector3 position, direction, diffuse, specular;
        float inner = 0, outer = 0, falloff = 0;  // radians
        float range = 0, constant = 0, linear = 0, quadratic = 0;
        bool shadows = false;
    };
    std::vector<Light> lights;
    struct Camera {
        std::string name;
        Ogre::Vector3 position, direction, up;
        float fovY = 0, aspect = 0, nearClip = 0, farClip = 0;
    };
    std::vector<Camera> cameras;
    std::string output;  // for failure messages

    // The one of that name, or null.
    const Entity* EntityNamed(const std::string& name) const;
    const Light* LightNamed(const std::string& name) const;
    const Camera* CameraNamed(const std::string& name) const;
};
SceneLoad LoadScene(const std::string& folder, const std::string& sceneFile);

// One triangle of a mesh as OGRE places it, its corners in winding order,
// with their texture coordinates where it has them.
struct PosedTriangle {
    Ogre::Vector3 corners[3];
    bool hasUv = false;
    Ogre::Vector2 uv[3];
};
// Every triangle of every submesh of `mesh`, each corner moved by the
// mesh's own vertex animation `animation` at `seconds` (its poses, as OGRE
// blends them in software) and skinned as OGRE skins it in software (its
// compiled bone assignments, at most four weights a vertex, renormalised)
// with `skeleton` reset to its binding pose and posed by `animation` at
// `seconds`. Without a skeleton, or for a submesh without bone
// assignments, the corners stay where the vertex animation put them. Compiles the mesh's bone assignments on the first call. The first
// texture coordinates of a submesh that has them go with the corners.
std::vector<PosedTriangle> PosedTriangles(Ogre::Mesh& mesh, Ogre::Skeleton* skeleton, const std::string& animation,
                                          float seconds);

// The angle in radians between two orientations (0 for q and -q).
float AngleBetween(const Ogre::Quaternion& a, const Ogre::Quaternion& b);

}  // namespace ogre_support
