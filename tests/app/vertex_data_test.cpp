// Vertex data for engines, through the host program and read back by OGRE's
// MeshSerializer: vertex colours, every UV set, tangents of 4 components,
// levels of detail, edge lists and older file versions, on assimp's sample
// models and the demo. Each case is exported twice, with umbrix-convert
// doing OGRE's work itself and with OgreXMLConverter followed by
// OgreMeshUpgrader, which must give the same file; umbrix-view renders
// the first, whose sheets stay in the build folder (vertex-data-sheets/).
#include <algorithm>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <OgrePose.h>
#include <OgreSubMesh.h>

#include "gltf_fixture.h"
#include "ogre_support.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileExists;
using testing_support::ProgramResult;
using testing_support::ReadFile;
using testing_support::RunUmbrix;
using testing_support::TempDir;

const char* const kOgreConverter = UMBRIX_OGRE_CONVERTER;
const char* const kUmbrixConvert = UMBRIX_CONVERT_PROGRAM;
// The header chunk's id, before the version text of a binary mesh or skeleton.
constexpr std::size_t kHeaderIdBytes = 2;

// The version a binary file's header names, "[MeshSerializer_v1.8]".
std::string VersionOf(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    const std::size_t end = bytes.find('\n', kHeaderIdBytes);
    return end == std::string::npos ? "" : bytes.substr(kHeaderIdBytes, end - kHeaderIdBytes);
}

// What OGRE reads of a binary mesh.
struct MeshFacts {
    std::string version;
    bool colours = true;         // every submesh's vertices have a diffuse colour
    std::size_t uvSets = 0;      // texture coordinate sets of the first submesh
    int tangentComponents = 0;   // of the first submesh's tangents; 0 for none
    unsigned lodLevels = 0;      // OGRE's count, the full mesh among them
    bool edgeLists = false;
    std::vector<std::size_t> triangles;  // at each level, all submeshes together
    std::vector<float> distances;        // from which each generated level shows
    float diagonal = 0;                  // of the mesh's bounding box
    std::vector<std::string> materials;
    std::string skeleton;
    std::size_t boneAssignments = 0;
};

std::size_t Triangles(const Ogre::Mesh& mesh, unsigned level)
{
    std::size_t indices = 0;
    for (unsigned short i = 0; i < mesh.getNumSubMeshes(); ++i) {
        const Ogre::SubMesh& submesh = *mesh.getSubMesh(i);
        indices += level == 0 ? submesh.indexData->indexCount : submesh.mLodFaceList[level - 1]->indexCount;
    }
    return indices / 3;
}

MeshFacts FactsOf(const std::string& path)
{
    MeshFacts facts;
    facts.version = VersionOf(path);
    std::string error;
    Ogre::MeshPtr mesh = ogre_support::LoadMesh(path, &error, &facts.materials);
    EXPECT_TRUE(mesh) << error;
    if (!mesh)
        return facts;
    for (unsigned short i = 0; i < mesh->getNumSubMeshes(); ++i) {
        const Ogre::SubMesh& submesh = *mesh->getSubMesh(i);
        const Ogre::VertexDeclaration& declaration = *submesh.vertexData->vertexDeclaration;
        facts.colours = facts.colours && declaration.findElementBySemantic(Ogre::VES_DIFFUSE) != nullptr;
        facts.boneAssignments += submesh.getBoneAssignments().size();
        if (i != 0)
            continue;
        while (declaration.findElementBySemantic(Ogre::VES_TEXTURE_COORDINATES, facts.uvSets) != nullptr)
            ++facts.uvSets;
        if (const Ogre::VertexElement* tangent = declaration.findElementBySemantic(Ogre::VES_TANGENT))
            facts.tangentComponents = Ogre::VertexElement::getTypeCount(tangent->getType());
    }
    facts.lodLevels = mesh->getNumLodLevels();
    for (unsigned level = 0; level < facts.lodLevels; ++level) {
        facts.triangles.push_back(Triangles(*mesh, level));
        if (level > 0)
            facts.distances.push_back(mesh->getLodLevel(static_cast<Ogre::ushort>(level)).userValue);
    }
    facts.edgeLists = mesh->isEdgeListBuilt();
    facts.diagonal = mesh->getBounds().getSize().length();
    facts.skeleton = mesh->getSkeletonName();
    return facts;
}

struct VertexDataCase {
    const char* name;
    const char* model;  // of assimp's sample models; empty for the demo
    std::vector<std::string> options;
    // What OGRE reads of the (first) mesh.
    bool colours;
    std::size_t uvSets;
    int tangentComponents;
    unsigned lodLevels;
    bool edgeLists;
    const char* version;
};

void PrintTo(const VertexDataCase& c, std::ostream* out) { *out << c.name; }

// The binary meshes a run wrote into `folder`, in name order.
std::vector<std::string> MeshesIn(const std::string& folder)
{
    std::vector<std::string> meshes;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".mesh")
            meshes.push_back(entry.path().filename().string());
    std::sort(meshes.begin(), meshes.end());
    return meshes;
}

class VertexData : public testing::TestWithParam<VertexDataCase> {};

TEST_P(VertexData, OgreReadsWhatTheOptionsAskForAndBothToolChainsWriteTheSameFile)
{
    const VertexDataCase& c = GetParam();
    std::vector<std::string> args;
    if (*c.model != '\0') {
        const std::string path = testing_support::AssimpTestModel(c.model);
        if (path.empty())
            GTEST_SKIP() << c.model << " is not installed";
        args = {path};
    }
    args.push_back("--all");
    args.insert(args.end(), c.options.begin(), c.options.end());
    const std::string sheets = std::string(UMBRIX_BINARY_DIR) + "/vertex-data-sheets/" + fs::path(c.name).string();
    fs::remove_all(sheets);
    fs::create_directories(sheets);
    TempDir ourHome, ogreHome, ogreOut;

    std::vector<std::string> ours = args;
    ours.insert(ours.end(), {"--converter", kUmbrixConvert, "--plugin-home", ourHome.Path(), "-o", sheets, "--preview"});
    const ProgramResult ourRun = RunUmbrix(ours);
    ASSERT_EQ(ourRun.status, 0) << ourRun.out << ourRun.err;
    EXPECT_EQ(ourRun.out.find("No preview"), std::string::npos) << ourRun.out << ourRun.err;
    std::vector<std::string> ogres = args;
    ogres.insert(ogres.end(), {"--converter", kOgreConverter, "--plugin-home", ogreHome.Path(), "-o", ogreOut.Path()});
    const ProgramResult ogreRun = RunUmbrix(ogres);
    ASSERT_EQ(ogreRun.status, 0) << ogreRun.out << ogreRun.err;

    const std::vector<std::string> meshes = MeshesIn(sheets);
    ASSERT_FALSE(meshes.empty());
    EXPECT_EQ(MeshesIn(ogreOut.Path()), meshes);
    for (const std::string& mesh : meshes) {
        SCOPED_TRACE(mesh);
        EXPECT_TRUE(FileExists(sheets + "/" + fs::path(mesh).stem().string() + ".png")) << ourRun.out;
        EXPECT_TRUE(ReadFile(sheets + "/" + mesh) == ReadFile(ogreOut / mesh)) << "the two tool chains differ";
    }
    const MeshFacts facts = FactsOf(sheets + "/" + meshes.front());
    EXPECT_EQ(facts.version, c.version);
    EXPECT_EQ(facts.colours, c.colours);
    EXPECT_EQ(facts.uvSets, c.uvSets);
    EXPECT_EQ(facts.tangentComponents, c.tangentComponents);
    EXPECT_EQ(facts.lodLevels, c.lodLevels);
    EXPECT_EQ(facts.edgeLists, c.edgeLists);
    for (std::size_t level = 1; level < facts.triangles.size(); ++level) {
        EXPECT_LT(facts.triangles[level], facts.triangles[level - 1]) << "level " << level;
        EXPECT_GT(facts.distances[level - 1], level > 1 ? facts.distances[level - 2] : 0) << "level " << level;
    }
    // About a fifth at the last, from two diagonals of the mesh away on.
    if (facts.triangles.size() > 1) {
        const double last = static_cast<double>(facts.triangles.back()) / static_cast<double>(facts.triangles[0]);
        EXPECT_GT(last, 0.1);
        EXPECT_LT(last, 0.3);
        EXPECT_NEAR(facts.distances[0], 2 * facts.diagonal, 0.01 * facts.diagonal);
    }
}

const std::vector<std::string> kMaterial{"--material"};

std::vector<std::string> With(std::vector<std::string> options, const std::vector<std::string>& more = kMaterial)
{
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

INSTANTIATE_TEST_SUITE_P(
    Models, VertexData,
    testing::Values(
        VertexDataCase{"colours_collada", "Collada/kwxport_test_vcolors.dae", {"--colours", "--uv", "--material"},
                       true, 1, 0, 1, false, "[MeshSerializer_v1.100]"},
        VertexDataCase{"colours_obj", "OBJ/cube_with_vertexcolors.obj", {"--colours", "--material"},
                       true, 0, 0, 1, false, "[MeshSerializer_v1.100]"},
        VertexDataCase{"two_uv_sets", "BLEND/plane_2_textures_2_texcoords_279.blend",
                       With({"--uv", "--all-uv-sets"}), false, 2, 0, 1, false, "[MeshSerializer_v1.100]"},
        VertexDataCase{"tangents", "glTF2/BoxTextured-glTF/BoxTextured.gltf", With({"--uv", "--tangents"}),
                       false, 1, 4, 1, false, "[MeshSerializer_v1.100]"},
        VertexDataCase{"lod_edge_lists", "PLY/Wuson.ply", With({"--lod", "4", "--edge-lists"}), false, 0, 0, 5,
                       true, "[MeshSerializer_v1.100]"},
        VertexDataCase{"lod_without_edge_lists", "PLY/Wuson.ply", With({"--lod", "2"}), false, 0, 0, 3, false,
                       "[MeshSerializer_v1.100]"},
        VertexDataCase{"demo_1_8", "", With({"--uv", "--mesh-version", "1.8"}), false, 1, 0, 1, false,
                       "[MeshSerializer_v1.8]"}),
    [](const testing::TestParamInfo<VertexDataCase>& info) { return std::string(info.param.name); });

// OgreMeshUpgrader makes a material of each submesh's name and refuses an
// empty one. With OgreXMLConverter as the converter, umbrix-convert,
// installed beside the host program, does the work on a mesh without
// material names instead (a message says so): the file umbrix-convert
// writes as the converter, without a material name, a skinned mesh with
// its skeleton link and bone assignments.
TEST(VertexDataWithoutMaterialNames, UmbrixConvertDoesTheWorkWhereOgreMeshUpgraderCannot)
{
    const std::string model = testing_support::AssimpTestModel("PLY/Wuson.ply");
    if (model.empty())
        GTEST_SKIP() << "Wuson.ply is not installed";
    TempDir home, ours, ogre;
    const std::vector<std::string> lod{model, "--all", "--lod", "2", "--plugin-home", home.Path()};
    const ProgramResult ourRun = RunUmbrix(With(lod, {"--converter", kUmbrixConvert, "-o", ours.Path()}));
    ASSERT_EQ(ourRun.status, 0) << ourRun.out << ourRun.err;
    const MeshFacts facts = FactsOf(ours / "Wuson.mesh");
    EXPECT_EQ(facts.lodLevels, 3u);
    EXPECT_EQ(facts.materials, std::vector<std::string>{""});
    const ProgramResult ogreRun = RunUmbrix(With(lod, {"--converter", kOgreConverter, "-o", ogre.Path()}));
    ASSERT_EQ(ogreRun.status, 0) << ogreRun.out << ogreRun.err;
    EXPECT_NE(ogreRun.out.find("has a submesh without a material name, which OgreMeshUpgrader cannot read: "
                               "umbrix-convert (\"" + std::string(kUmbrixConvert) + "\") made it instead"),
              std::string::npos)
        << ogreRun.out;
    EXPECT_TRUE(ReadFile(ogre / "Wuson.mesh") == ReadFile(ours / "Wuson.mesh"));

    TempDir plain, skin;
    const std::vector<std::string> body{"--object", "Body", "--uv", "--plugin-home", home.Path(),
                                        "--converter", kOgreConverter};
    ASSERT_EQ(RunUmbrix(With(body, {"-o", plain.Path() + "/"})).status, 0);
    const ProgramResult skinRun = RunUmbrix(With(body, {"--lod", "1", "--tangents", "-o", skin.Path() + "/"}));
    ASSERT_EQ(skinRun.status, 0) << skinRun.out << skinRun.err;
    const MeshFacts before = FactsOf(plain / "Body.mesh");
    const MeshFacts after = FactsOf(skin / "Body.mesh");
    EXPECT_EQ(after.materials, std::vector<std::string>{""});
    EXPECT_EQ(after.skeleton, "Body.skeleton");
    EXPECT_GT(before.boneAssignments, 0u);
    EXPECT_EQ(after.boneAssignments, before.boneAssignments);
    EXPECT_EQ(after.tangentComponents, 4);
    EXPECT_EQ(after.lodLevels, 2u);
}

// Where umbrix-convert is nowhere, the upgrader's refusal is the run's
// failure, with its own error line, after a message that says why, and
// the converter's binary file stays as it made it.
TEST(VertexDataWithoutMaterialNames, WithoutUmbrixConvertOgreMeshUpgradersRefusalFailsTheRun)
{
    const std::string model = testing_support::AssimpTestModel("PLY/Wuson.ply");
    if (model.empty())
        GTEST_SKIP() << "Wuson.ply is not installed";
    // The host program alone in a folder, and a search path without umbrix-convert.
    TempDir home, ogre, alone, emptyPath;
    const std::string program = alone / "umbrix";
    fs::copy_file(UMBRIX_PROGRAM, program);
    testing_support::SearchPath searched(emptyPath.Path());
    const ProgramResult ogreRun =
        testing_support::RunProgram({program, "--plugins", UMBRIX_PLUGINS_DIR, model, "--all", "--lod", "2",
                                     "--converter", kOgreConverter, "--plugin-home", home.Path(), "-o", ogre.Path()});
    EXPECT_EQ(ogreRun.status, 3);
    EXPECT_NE(ogreRun.out.find("has a submesh without a material name, which OgreMeshUpgrader cannot read: include "
                               "the material names, or locate umbrix-convert"),
              std::string::npos)
        << ogreRun.out;
    EXPECT_NE(ogreRun.err.find("OgreMeshUpgrader exited with status 1: Exception caught: resource name must not be "
                               "empty"),
              std::string::npos)
        << ogreRun.err;
    EXPECT_EQ(FactsOf(ogre / "Wuson.mesh").lodLevels, 1u) << "the converter's file, as it made it";
}

// A skinned mesh keeps its skeleton link and every bone assignment through
// OGRE's tools; an older mesh version comes with the skeleton format of its
// time where umbrix-convert converts (1.0 before OGRE 1.8), while
// OgreXMLConverter writes only the newest, which a message says.
TEST(VertexDataOfSkins, KeepTheirSkeletonAndGetTheSkeletonFormatOfTheirVersion)
{
    TempDir home, plain, ours, ogre;
    const std::vector<std::string> body{"--object", "Body", "--uv", "--material"};
    auto run = [&](const std::string& converter, const std::string& folder, std::vector<std::string> more) {
        std::vector<std::string> args = body;
        args.insert(args.end(), more.begin(), more.end());
        args.insert(args.end(), {"--converter", converter, "--plugin-home", home.Path(), "-o", folder + "/"});
        return RunUmbrix(args);
    };
    ASSERT_EQ(run(kUmbrixConvert, plain.Path(), {}).status, 0);
    const ProgramResult ourRun = run(kUmbrixConvert, ours.Path(), {"--mesh-version", "1.7", "--lod", "1", "--tangents"});
    ASSERT_EQ(ourRun.status, 0) << ourRun.out << ourRun.err;
    const ProgramResult ogreRun = run(kOgreConverter, ogre.Path(), {"--mesh-version", "1.7", "--lod", "1", "--tangents"});
    ASSERT_EQ(ogreRun.status, 0) << ogreRun.out << ogreRun.err;

    const MeshFacts before = FactsOf(plain / "Body.mesh");
    for (const std::string& folder : {ours.Path(), ogre.Path()}) {
        SCOPED_TRACE(folder);
        const MeshFacts after = FactsOf(folder + "/Body.mesh");
        EXPECT_EQ(after.version, "[MeshSerializer_v1.41]");
        EXPECT_EQ(after.skeleton, "Body.skeleton");
        EXPECT_EQ(after.boneAssignments, before.boneAssignments);
        EXPECT_GT(before.boneAssignments, 0u);
        EXPECT_EQ(after.tangentComponents, 4);
        EXPECT_EQ(after.lodLevels, 2u);
    }
    EXPECT_TRUE(ReadFile(ours / "Body.mesh") == ReadFile(ogre / "Body.mesh"));
    EXPECT_EQ(VersionOf(ours / "Body.skeleton"), "[Serializer_v1.10]");
    EXPECT_EQ(VersionOf(ogre / "Body.skeleton"), "[Serializer_v1.80]");
    std::string error;
    EXPECT_TRUE(ogre_support::LoadSkeleton(ours / "Body.skeleton", &error)) << error;
    EXPECT_NE(ogreRun.out.find("mesh version 1.7 goes with skeleton format 1.0"), std::string::npos) << ogreRun.out;
    EXPECT_EQ(ourRun.out.find("skeleton format"), std::string::npos) << ourRun.out;
}

// A material's pass takes the vertex colours only where its submesh's
// vertices carry them: the demo has no colour tags, and its materials keep
// their own colours; the OBJ box's material takes the box's.
TEST(VertexDataMaterials, TakeTheVertexColoursOnlyWhereTheSubmeshHasThem)
{
    TempDir home, demo, box;
    ProgramResult run = RunUmbrix({"--all", "--colours", "--material", "--no-convert", "--plugin-home", home.Path(),
                                   "-o", demo.Path()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("has no vertex colour tag"), std::string::npos) << run.out;
    for (const char* script : {"Body.material", "Props.material"}) {
        const std::string text = ReadFile(demo / script);
        EXPECT_EQ(text.find("vertexcolour"), std::string::npos) << text;
        EXPECT_NE(text.find("\tdiffuse "), std::string::npos) << text;
    }
    const std::string model = testing_support::AssimpTestModel("OBJ/cube_with_vertexcolors.obj");
    if (model.empty())
        GTEST_SKIP() << "cube_with_vertexcolors.obj is not installed";
    run = RunUmbrix({model, "--all", "--colours", "--material", "--no-convert", "--plugin-home", home.Path(), "-o",
                     box.Path()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadFile(box / "cube.material").find("diffuse vertexcolour"), std::string::npos);
}

// A head of two parts of one material: the face with two UV sets, colours
// and a pose, the ear with one UV set only, no colours and no pose.
constexpr char kHeadScene[] = R"({"fps": 30, "length": 1, "materials": [{"name": "Skin"}], "objects": [
  {"type": "null", "name": "Head", "children": [
    {"type": "polygon", "name": "Face", "points": [[0,0,0],[1,0,0],[1,1,0],[0,1,0]], "polygons": [[0,1,2,3]],
     "tags": [{"type": "uvw", "uv": [[[0,0],[1,0],[1,1],[0,1]]]},
              {"type": "uvw", "uv": [[[0,0],[0.5,0],[0.5,0.5],[0,0.5]]]},
              {"type": "vertexcolor", "colors": [[[1,0,0],[0,1,0],[0,0,1],[1,1,0,0.5]]]},
              {"type": "texture", "material": "Skin"},
              {"type": "posemorph", "targets": [{"name": "Smile", "points": [[0,0,0],[0,0,0],[0,0.2,0],[0,0,0]],
                 "track": [{"frame": 0, "value": 0}, {"frame": 30, "value": 1}]}]}]},
    {"type": "polygon", "name": "Ear", "points": [[2,0,0],[3,0,0],[3,1,0]], "polygons": [[0,1,2]],
     "tags": [{"type": "uvw", "uv": [[[0,0],[1,0],[1,1]]]}, {"type": "texture", "material": "Skin"}]}]}]})";

// Poses with every vertex option: OGRE's tools leave the writer's vertex
// buffers as they are (OGRE's own reorganisation would give poses a layout
// that OGRE 1.12 throws on as it draws them), so the poses keep their
// normals beside the colours, both UV sets and the tangents; both tool
// chains write the same file and umbrix-view plays the poses of the
// levels of detail's mesh.
TEST(VertexDataOfPoses, KeepTheirNormalsBesideEveryVertexOption)
{
    TempDir home, ours, ogre;
    testing_support::WriteFile(ours / "head.json", kHeadScene);
    const std::vector<std::string> options{ours / "head.json", "--all", "--poses", "--uv", "--all-uv-sets",
                                           "--colours", "--tangents", "--lod", "1", "--edge-lists", "--material",
                                           "--plugin-home", home.Path()};
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--converter", kUmbrixConvert, "-o", ours.Path(), "--preview"});
    const ProgramResult ourRun = RunUmbrix(args);
    ASSERT_EQ(ourRun.status, 0) << ourRun.out << ourRun.err;
    EXPECT_NE(ourRun.out.find("Preview: " + (ours / "Head.png")), std::string::npos) << ourRun.out << ourRun.err;
    EXPECT_NE(ourRun.out.find("Object \"Ear\" has no UV set 1"), std::string::npos) << ourRun.out;
    // A member's poses are its own: the ear lacks none of the face's.
    EXPECT_EQ(ourRun.out.find("has no UV set 0"), std::string::npos) << ourRun.out;
    args = options;
    args.insert(args.end(), {"--converter", kOgreConverter, "-o", ogre.Path()});
    const ProgramResult ogreRun = RunUmbrix(args);
    ASSERT_EQ(ogreRun.status, 0) << ogreRun.out << ogreRun.err;
    EXPECT_TRUE(ReadFile(ours / "Head.mesh") == ReadFile(ogre / "Head.mesh")) << "the two tool chains differ";

    const MeshFacts facts = FactsOf(ours / "Head.mesh");
    EXPECT_TRUE(facts.colours);
    EXPECT_EQ(facts.uvSets, 2u);
    EXPECT_EQ(facts.tangentComponents, 4);
    EXPECT_EQ(facts.lodLevels, 2u);
    EXPECT_TRUE(facts.edgeLists);
    std::string error;
    Ogre::MeshPtr mesh = ogre_support::LoadMesh(ours / "Head.mesh", &error);
    ASSERT_TRUE(mesh) << error;
    const Ogre::PoseList& poses = mesh->getPoseList();
    ASSERT_EQ(poses.size(), 1u);
    EXPECT_EQ(poses[0]->getName(), "Smile");
    EXPECT_TRUE(poses[0]->getIncludesNormals());
    EXPECT_TRUE(mesh->hasAnimation("anim"));
}

// A version before 1.8, which keeps no normals of poses, is said to drop
// them.
TEST(VertexDataOfPoses, AreSaidToLoseTheirNormalsBefore18)
{
    TempDir home, out;
    testing_support::WriteFile(out / "head.json", kHeadScene);
    const ProgramResult run =
        RunUmbrix({out / "head.json", "--all", "--poses", "--uv", "--material", "--mesh-version", "1.7", "--converter",
                   kOgreConverter, "--plugin-home", home.Path(), "-o", out.Path()});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("mesh version 1.7 keeps no normals of poses"), std::string::npos) << run.out;
    EXPECT_EQ(FactsOf(out / "Head.mesh").version, "[MeshSerializer_v1.41]");
}

// OGRE builds tangents for every submesh of a mesh or refuses the mesh: a
// mesh without UV coordinates (no object has a UVW tag) is made without
// them (and with the rest of what was asked), which a message says, by
// either tool chain.
TEST(VertexDataTangents, AreLeftOutOfAMeshWithoutUvs)
{
    TempDir home, out;
    testing_support::WriteFile(out / "bare.json", R"({"materials": [{"name": "Stone"}], "objects": [
      {"type": "polygon", "name": "Bare", "points": [[0,0,0],[1,0,0],[1,1,0],[0,1,0]], "polygons": [[0,1,2,3]],
       "tags": [{"type": "texture", "material": "Stone"}]}]})");
    for (const char* converter : {kUmbrixConvert, kOgreConverter}) {
        SCOPED_TRACE(converter);
        const ProgramResult run = RunUmbrix({out / "bare.json", "--all", "--uv", "--tangents", "--lod", "1",
                                             "--material", "--converter", converter, "--plugin-home", home.Path(),
                                             "-o", out.Path()});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("Object \"Bare\" has no UV coordinates (no UVW tag), which OGRE builds tangents from: "
                               "its mesh \""),
                  std::string::npos)
            << run.out;
        const MeshFacts facts = FactsOf(out / "Bare.mesh");
        EXPECT_EQ(facts.tangentComponents, 0);
        EXPECT_EQ(facts.lodLevels, 2u);
    }
}

// Where an object of the file has UV coordinates, one without gets zeros
// there (said in a message), so that OGRE builds the tangents of every
// submesh, of zero length on that one; both tool chains write the same file.
TEST(VertexDataTangents, AreBuiltForEverySubmeshWhereAnObjectHasUvs)
{
    TempDir home, ours, ogre;
    testing_support::WriteFile(ours / "prop.json", R"({"materials": [{"name": "Wood"}, {"name": "Brass"}], "objects": [
      {"type": "null", "name": "Prop", "children": [
        {"type": "polygon", "name": "Panel", "points": [[0,0,0],[1,0,0],[1,1,0],[0,1,0]], "polygons": [[0,1,2,3]],
         "tags": [{"type": "uvw", "uv": [[[0,0],[1,0],[1,1],[0,1]]]}, {"type": "texture", "material": "Wood"}]},
        {"type": "polygon", "name": "Knob", "points": [[0,0,1],[1,0,1],[1,1,1],[0,1,1]], "polygons": [[0,1,2,3]],
         "tags": [{"type": "texture", "material": "Brass"}]}]}]})");
    for (const auto& [converter, folder] : {std::pair<const char*, std::string>{kUmbrixConvert, ours.Path()},
                                            {kOgreConverter, ogre.Path()}}) {
        SCOPED_TRACE(converter);
        const ProgramResult run = RunUmbrix({ours / "prop.json", "--all", "--uv", "--tangents", "--material",
                                             "--converter", converter, "--plugin-home", home.Path(), "-o", folder});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("Object \"Knob\" has no UV coordinates, which the tangents of its file follow: its "
                               "vertices get zeros there, and tangents of zero length."),
                  std::string::npos)
            << run.out;
        std::string error;
        const Ogre::MeshPtr mesh = ogre_support::LoadMesh(folder + "/Prop.mesh", &error);
        ASSERT_TRUE(mesh) << error;
        ASSERT_EQ(mesh->getNumSubMeshes(), 2u);
        for (unsigned short i = 0; i < 2; ++i) {
            const Ogre::VertexElement* tangent =
                mesh->getSubMesh(i)->vertexData->vertexDeclaration->findElementBySemantic(Ogre::VES_TANGENT);
            ASSERT_NE(tangent, nullptr) << "submesh " << i;
            EXPECT_EQ(Ogre::VertexElement::getTypeCount(tangent->getType()), 4);
        }
        const std::vector<Ogre::Vector2> knob = ogre_support::SubmeshTexcoords(*mesh->getSubMesh(1));
        EXPECT_FALSE(knob.empty());
        for (const Ogre::Vector2& uv : knob)
            EXPECT_EQ(uv, Ogre::Vector2::ZERO);
    }
    EXPECT_TRUE(ReadFile(ours / "Prop.mesh") == ReadFile(ogre / "Prop.mesh")) << "the two tool chains differ";
}

// A plate whose second UV set or colours hold a NaN, as readers leave on
// degenerate faces: the file imports without that set, said in the
// import's notes, and the rest is exported as the file has it; a NaN in
// the first UV set, which the materials' images lie on, still refuses it.
struct BrokenSetCase {
    const char* name;
    const char* attribute;  // the one holding the NaN
    int status;
    std::size_t uvSets;
    bool colours;
    const char* said;  // on standard error
};

void PrintTo(const BrokenSetCase& c, std::ostream* out) { *out << c.name; }

class VertexDataOfBrokenSets : public testing::TestWithParam<BrokenSetCase> {};

TEST_P(VertexDataOfBrokenSets, LeaveOutThatSetOnlyOrRefuseTheFileForTheFirstUvSet)
{
    const BrokenSetCase& c = GetParam();
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    gltf_fixture::Model plate;
    plate.meshName = "Plate";
    plate.nodes = {gltf_fixture::Node{"Plate", {0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}, {}, true}};
    plate.roots = {0};
    plate.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    plate.triangles = {{0, 1, 2}, {0, 2, 3}};
    plate.texcoords = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    plate.secondTexcoords = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}};
    plate.colours = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    const std::string broken = c.attribute;
    (broken == "TEXCOORD_0" ? plate.texcoords[2][0] : broken == "TEXCOORD_1" ? plate.secondTexcoords[2][0]
                                                                            : plate.colours[2][3]) = kNan;
    TempDir home, folder, out;
    const std::string model = folder / "plate.gltf";
    gltf_fixture::Write(plate, model);

    const ProgramResult run =
        RunUmbrix({model, "--all", "--uv", "--all-uv-sets", "--colours", "--material", "--converter", kUmbrixConvert,
                   "--plugin-home", home.Path(), "-o", out.Path()});
    ASSERT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_NE(run.err.find(model + ": " + c.said), std::string::npos) << run.err;
    if (c.status != 0)
        return;
    const MeshFacts facts = FactsOf(out / "Plate.mesh");
    EXPECT_EQ(facts.uvSets, c.uvSets);
    EXPECT_EQ(facts.colours, c.colours);
    std::string error;
    const Ogre::MeshPtr mesh = ogre_support::LoadMesh(out / "Plate.mesh", &error);
    ASSERT_TRUE(mesh) << error;
    const std::vector<Ogre::Vector3> positions = ogre_support::SubmeshPositions(*mesh->getSubMesh(0));
    const std::vector<Ogre::Vector2> uvs = ogre_support::SubmeshTexcoords(*mesh->getSubMesh(0));
    ASSERT_EQ(uvs.size(), positions.size());
    for (std::size_t v = 0; v < uvs.size(); ++v)  // the file's (u, v): (x, 1 - y)
        EXPECT_EQ(uvs[v], Ogre::Vector2(positions[v].x, 1 - positions[v].y)) << "vertex " << v;
}

INSTANTIATE_TEST_SUITE_P(
    Plate, VertexDataOfBrokenSets,
    testing::Values(
        BrokenSetCase{"second_uv_set", "TEXCOORD_1", 0, 1, true,
                      "mesh \"Plate\": UV set 1 is not finite at vertex 2 (nan, 0.5, 0) and is left out"},
        BrokenSetCase{"colours", "COLOR_0", 0, 2, false,
                      "mesh \"Plate\": the vertex colours are not finite at vertex 2 (0, 0, 1, nan) and are left out"},
        BrokenSetCase{"first_uv_set", "TEXCOORD_0", 2, 0, false,
                      "mesh \"Plate\": vertex 2: the texture coordinate is not finite (nan, 1, 0)"}),
    [](const testing::TestParamInfo<BrokenSetCase>& info) { return std::string(info.param.name); });

}  // namespace
