// "Export vertex colours" and "Export every UV set" through every way a
// vertex is made: a point each (with UV export's split of the corners or
// split by the vertex table), shared, split by hard edges, in a submesh
// merged with a mirrored part of the same material that has neither
// colours nor the second set (white and zeros there, said in messages),
// and in a submesh of its own with fewer sets. OGRE reads back each corner's
// colour and second set as the cube's tags give them, placed mirrored too.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <OgreSubMesh.h>

#include "export_checks.h"
#include "exporter.h"
#include "ogre_support.h"
#include "test_support.h"

namespace {

using ogre_support::RenderedCorner;

// A unit cube, each face one polygon with outward winding; every corner's
// colour is its point's place in the cube (0 to 1 a component), its alpha
// its face's number in sixteenths and a quarter of its place's x, its
// second set's v the face's number in eighths, so that the corners at a
// point differ, and those of a triangle in alpha. It is placed mirrored (SCALE -1) or not in the group;
// the mirrored panel beside it shares its material and has one set and no
// colours; the lid names no material and has one set.
const char* const kScene = R"({"materials": [{"name": "Paint"}], "objects": [
 {"type": "null", "name": "Group", "children": [
  {"type": "polygon", "name": "Cube", "scale": [SCALE, 1, 1],
   "points": [[-0.5, -0.5, -0.5], [0.5, -0.5, -0.5], [0.5, 0.5, -0.5], [-0.5, 0.5, -0.5],
              [-0.5, -0.5, 0.5], [0.5, -0.5, 0.5], [0.5, 0.5, 0.5], [-0.5, 0.5, 0.5]],
   "polygons": [[0, 3, 2, 1], [4, 5, 6, 7], [0, 1, 5, 4], [2, 3, 7, 6], [1, 2, 6, 5], [0, 4, 7, 3]],
   "tags": [
    {"type": "uvw", "uv": [[[0, 0], [0, 1], [1, 1], [1, 0]], [[0, 0], [1, 0], [1, 1], [0, 1]],
                           [[0, 0], [1, 0], [1, 1], [0, 1]], [[0, 0], [1, 0], [1, 1], [0, 1]],
                           [[0, 0], [1, 0], [1, 1], [0, 1]], [[0, 0], [1, 0], [1, 1], [0, 1]]]},
    {"type": "uvw", "uv": [[[0, 0.125], [0, 0.125], [1, 0.125], [1, 0.125]],
                           [[0, 0.25], [1, 0.25], [1, 0.25], [0, 0.25]],
                           [[0, 0.375], [1, 0.375], [1, 0.375], [0, 0.375]],
                           [[1, 0.5], [0, 0.5], [0, 0.5], [1, 0.5]],
                           [[1, 0.625], [1, 0.625], [1, 0.625], [1, 0.625]],
                           [[0, 0.75], [0, 0.75], [0, 0.75], [0, 0.75]]]},
    {"type": "vertexcolor", "colors": [
      [[0, 0, 0, 0.0625], [0, 1, 0, 0.0625], [1, 1, 0, 0.3125], [1, 0, 0, 0.3125]],
      [[0, 0, 1, 0.125], [1, 0, 1, 0.375], [1, 1, 1, 0.375], [0, 1, 1, 0.125]],
      [[0, 0, 0, 0.1875], [1, 0, 0, 0.4375], [1, 0, 1, 0.4375], [0, 0, 1, 0.1875]],
      [[1, 1, 0, 0.5], [0, 1, 0, 0.25], [0, 1, 1, 0.25], [1, 1, 1, 0.5]],
      [[1, 0, 0, 0.5625], [1, 1, 0, 0.5625], [1, 1, 1, 0.5625], [1, 0, 1, 0.5625]],
      [[0, 0, 0, 0.375], [0, 0, 1, 0.375], [0, 1, 1, 0.375], [0, 1, 0, 0.375]]]},
    {"type": "texture", "material": "Paint"}]},
    {"type": "polygon", "name": "Panel", "position": [2, 0, 0], "scale": [-1, 1, 1],
     "points": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]], "polygons": [[0, 1, 2, 3]],
     "tags": [{"type": "uvw", "uv": [[[0, 0], [1, 0], [1, 1], [0, 1]]]}, {"type": "texture", "material": "Paint"}]},
    {"type": "polygon", "name": "Lid", "position": [0, 2, 0],
     "points": [[0, 0, 0], [1, 0, 0], [1, 1, 0]], "polygons": [[0, 1, 2]],
     "tags": [{"type": "uvw", "uv": [[[0, 0], [1, 0], [1, 1]]]}]}]}]})";

// The face's number from its outward normal, in the cube's polygon order.
int FaceOf(const Ogre::Vector3& normal)
{
    const Ogre::Vector3 faces[] = {Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Vector3::UNIT_Z,
                                   Ogre::Vector3::NEGATIVE_UNIT_Y, Ogre::Vector3::UNIT_Y,
                                   Ogre::Vector3::UNIT_X,          Ogre::Vector3::NEGATIVE_UNIT_X};
    for (int f = 0; f < 6; ++f)
        if (normal.distance(faces[f]) < 1e-4f)
            return f;
    return -1;
}

struct Options {
    const char* what;
    bool uv, share, hardEdges, mirrored;
};

void PrintTo(const Options& options, std::ostream* out) { *out << options.what; }

std::string SceneText(bool mirrored)
{
    std::string scene = kScene;
    scene.replace(scene.find("SCALE"), 5, mirrored ? "-1" : "1");
    return scene;
}

class VertexColoursTest : public testing::TestWithParam<Options> {};

TEST_P(VertexColoursTest, OgreReadsEachCornersColourAndSetsAsTheTagsGiveThem)
{
    const Options& options = GetParam();
    testing_support::ScriptedUi ui;
    testing_support::TempDir folder;
    host::DocumentPtr doc = testing_support::SceneFromJson(SceneText(options.mirrored));
    ASSERT_TRUE(doc);
    Umbrix command;
    ExportParameters& parameters = command.runParameters;
    parameters.exportNormals = 1;
    parameters.exportColours = 1;
    parameters.exportAllUvSets = 1;
    parameters.includeMaterialName = 1;
    parameters.exportUV = options.uv ? 1 : 0;
    parameters.shareVertices = options.share ? 1 : 0;
    parameters.keepHardEdges = options.hardEdges ? 1 : 0;
    const std::string path = folder / "Group.mesh.xml";
    Filename name(path.c_str());
    ASSERT_EQ(command.WriteMeshXMLFile(doc->GetFirstObject(), doc.get(), &name), WriteOutcome::written);
    for (const std::string& problem : testing_support::MeshProblems(path))
        ADD_FAILURE() << problem;
    std::string error;
    Ogre::MeshPtr mesh = ogre_support::LoadMesh(ogre_support::ConvertedBinary(path), &error);
    ASSERT_TRUE(mesh) << error;
    ASSERT_EQ(mesh->getNumSubMeshes(), 2);

    const std::vector<RenderedCorner> corners = ogre_support::RenderedCorners(*mesh);
    std::size_t cube = 0, panel = 0;
    for (std::size_t t = 0; t + 2 < corners.size(); t += 3) {
        const RenderedCorner& first = corners[t];
        // The cube's own side of a mirrored placement.
        const Ogre::Vector3 unmirror(options.mirrored ? -1 : 1, 1, 1);
        const Ogre::Vector3 normal = (corners[t + 1].position - first.position)
                                         .crossProduct(corners[t + 2].position - first.position)
                                         .normalisedCopy() *
                                     unmirror;
        for (std::size_t k = t; k < t + 3; ++k) {
            const RenderedCorner& corner = corners[k];
            SCOPED_TRACE("corner " + std::to_string(k));
            ASSERT_EQ(corner.furtherUvs.size(), corner.submesh == 0 && options.uv ? 1u : 0u);
            if (corner.submesh == 1) {
                EXPECT_EQ(corner.colour, Ogre::ColourValue::ZERO) << "the lid has none, and its own submesh";
                continue;
            }
            if (corner.position.x > 0.75f) {  // the panel: white, and zeros for the set it lacks
                EXPECT_EQ(corner.colour, Ogre::ColourValue::White);
                if (options.uv) {
                    EXPECT_EQ(corner.furtherUvs[0], Ogre::Vector2::ZERO);
                }
                ++panel;
                continue;
            }
            const int face = FaceOf(normal);
            ASSERT_GE(face, 0);
            const Ogre::Vector3 place = corner.position * unmirror + Ogre::Vector3(0.5f, 0.5f, 0.5f);
            const float alpha = 0.0625f * static_cast<float>(face + 1) + 0.25f * place.x;
            const Ogre::ColourValue expected(place.x, place.y, place.z, alpha);
            // OGRE packs each component into a byte, cutting off what is below a step.
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(corner.colour[c], expected[c], 1.0f / 255) << "face " << face << " component " << c;
            if (options.uv) {
                EXPECT_FLOAT_EQ(corner.furtherUvs[0].y, 0.125f * static_cast<float>(face + 1));
            }
            ++cube;
        }
    }
    EXPECT_EQ(cube, 36u);
    EXPECT_EQ(panel, 6u);

    auto said = [&](const std::string& text) {
        for (const std::string& message : ui.messages)
            if (message.find(text) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(said("Object \"Panel\" has no vertex colours, which the other objects of material \"Paint\" have: "
                     "its vertices get white there."));
    EXPECT_EQ(said("Object \"Panel\" has no UV set 1"), options.uv);
    EXPECT_EQ(said("Object \"Lid\" has 1 UV set, another object of its file 2: its submesh has texture coordinate "
                   "set 0 only."),
              options.uv);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayOfMakingVertices, VertexColoursTest,
    testing::Values(Options{"point_per_corner", true, false, false, false},
                    Options{"split_by_table", false, false, false, false}, Options{"shared", true, true, false, false},
                    Options{"hard_edges", true, false, true, false},
                    Options{"shared_without_uv_hard_edges", false, true, true, false},
                    Options{"mirrored", true, false, false, true}, Options{"mirrored_shared", true, true, false, true},
                    Options{"mirrored_split_by_table", false, false, false, true}),
    [](const testing::TestParamInfo<Options>& info) { return std::string(info.param.what); });

}  // namespace
