// Exported files played by OGRE against the host's own evaluation of the
// scene: nested objects in place, mirrored ones facing out, props carried by
// their bones, skins below and beside nulls, scaled bones, bones turned by
// half turns (at rest, in their keys, mirrored and scaled), bones turning
// below mirrored and unevenly scaled ones, and submeshes merged by
// material. Each file goes through OgreXMLConverter and OGRE's serializers;
// OGRE's skinned and placed triangles at every frame must be the host's,
// within 1e-4 of the model's size (or, for a bone whose shear OGRE cannot
// follow, within the error the console says), and OGRE's bind pose must put
// each bone where the host has it at rest.
#include <gtest/gtest.h>

#include <OgreBone.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "export_checks.h"
#include "exporter.h"
#include "host_pose.h"
#include "ogre_support.h"
#include "test_support.h"

namespace {

// A fraction of the model's extent, so that large and small scenes are judged alike: a model 5
// units across may be off by 0.0005.
constexpr double kToleranceOfSize = 1e-4;
// The command writes the animation under this name and OGRE is asked for it by the same one, so
// both must use this constant.
constexpr const char* kAnimation = "Move";
// Every scene has 30 frames a second and a length of 1, so this is its end, and a frame divided by
// 30 is its time in seconds.
constexpr int kLastFrame = 30;

// JSON pieces of the scenes: a name, a placement, tags, children.
std::string Object(const std::string& type, const std::string& name, const std::string& fields,
                   const std::string& children = "")
{
    // The fields and the children come without outer commas or brackets. The list of children is
    // written even when it is empty, which JSON allows.
    return R"({"type": ")" + type + R"(", "name": ")" + name + "\"" + (fields.empty() ? "" : ", " + fields) +
           R"(, "children": [)" + children + "]}";
}

std::string Triangle(const std::string& name, const std::string& fields = "", const std::string& children = "")
{
    // The corners lie at different heights in z, so the triangle is in none of the coordinate
    // planes, and mirroring it along any axis gives a different triangle.
    return Object("polygon", name,
                  R"("points": [[0, 0, 0], [1, 0, 0.2], [0, 1, 0.1]], "polygons": [[0, 1, 2]])" +
                      (fields.empty() ? "" : ", " + fields),
                  children);
}

// A strip of two quads up the y axis, weighted from Lower at the bottom to
// Upper at the top.
std::string Strip(const std::string& name, const std::string& fields = "", const std::string& children = "")
{
    // The weights of the two maps add up to 1 at every point: 1 and 0 in the bottom row, 0.5 each
    // in the middle, 0 and 1 at the top. The strip brings its own "tags", so the caller's fields
    // must not hold that key a second time.
    return Object("polygon", name,
                  R"("points": [[0, 0, 0], [1, 0, 0], [1, 1, 0.1], [0, 1, 0.1], [0, 2, 0], [1, 2, 0]],
                     "polygons": [[0, 1, 2, 3], [3, 2, 5, 4]],
                     "tags": [{"type": "vertexmap", "name": "Lower", "values": [1, 1, 0.5, 0.5, 0, 0]},
                              {"type": "vertexmap", "name": "Upper", "values": [0, 0, 0.5, 0.5, 1, 1]}])" +
                      (fields.empty() ? "" : ", " + fields),
                  children);
}

// A bone restricted to the map of its own name, turning over the second.
std::string Bone(const std::string& name, const std::string& fields, const std::string& children = "")
{
    // The restriction ties the bone to the vertex map of the same name, so a bone meant to move a
    // strip has to be called as one of the strip's maps. It takes up the "tags" key, which the
    // fields must therefore leave alone.
    return Object("bone", name,
                  R"("tags": [{"type": "restriction", "names": [")" + name + R"("]}])" +
                      (fields.empty() ? "" : ", " + fields),
                  children);
}

// All three angles change at once, so the turn is not about one of the bone's own axes. It is the
// object's whole "tracks" field, so it cannot be combined with another "tracks" on the same bone.
const std::string kTurning = R"("tracks": {"rotation": [{"frame": 0, "value": [0, 0, 0]},
                                                       {"frame": 30, "value": [0.6, -0.3, 1.1]}]})";

// A rotation track from the rest to `turn` at frame 15 (a half turn about
// one axis, exactly as the host holds it there) and back at the end.
std::string HalfTurns(const std::string& turn)
{
    // A half turn is the hard case for quaternions: its w is zero, so q and -q are equally near to
    // no turn, and rounding can decide which way round the interpolation goes. The key lies on a
    // whole frame, so the playback test samples the half turn itself at 0.5 seconds.
    return R"("tracks": {"rotation": [{"frame": 0, "value": [0, 0, 0]}, {"frame": 15, "value": )" + turn +
           R"(}, {"frame": 30, "value": [0, 0, 0]}]})";
}

// A strip of three quads up the y axis, weighted from Lower at the bottom
// through Mid to Upper at the top.
std::string ThreeBandStrip(const std::string& name, const std::string& children)
{
    // By rows from the bottom, the weights of Lower, Mid and Upper are (1, 0, 0), (0.5, 0.5, 0),
    // (0, 0.5, 0.5) and (0, 0, 1). They add up to 1 in each row, and the two middle rows each
    // blend two neighbouring bones.
    return Object("polygon", name,
                  R"("points": [[0, 0, 0], [1, 0, 0], [1, 1, 0.1], [0, 1, 0.1], [0, 2, 0], [1, 2, 0], [1, 3, 0.1], [0, 3, 0.1]],
                     "polygons": [[0, 1, 2, 3], [3, 2, 5, 4], [4, 5, 6, 7]],
                     "tags": [{"type": "vertexmap", "name": "Lower", "values": [1, 1, 0.5, 0.5, 0, 0, 0, 0]},
                              {"type": "vertexmap", "name": "Mid", "values": [0, 0, 0.5, 0.5, 0.5, 0.5, 0, 0]},
                              {"type": "vertexmap", "name": "Upper", "values": [0, 0, 0, 0, 0.5, 0.5, 1, 1]}])",
                  children);
}

// The test exports the document's first object with all below it, so the objects given here should
// have a single root. The materials are listed like the objects, without brackets.
std::string Scene(const std::string& objects, const std::string& materials = "")
{
    return R"({"fps": 30, "length": 1, "materials": [)" + materials + R"(], "objects": [)" + objects + "]}";
}

// One scene with what its export must give. The last two members have defaults, so a case names
// them only where it differs.
struct PlaybackCase {
    const char* name;
    std::string scene;
    std::size_t submeshes;  // after merging
    // Whether a skeleton file is expected. If not, writing one must end with another outcome than
    // written, and the mesh must not refer to a skeleton.
    bool skeleton;
    bool materialNames = false;
    // The bone whose moves OGRE cannot follow, which the console names; null
    // when OGRE follows every bone.
    const char* shortfallBone = nullptr;
};

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// PlaybackCase. Failures then show the case's name instead of the bytes of the struct.
void PrintTo(const PlaybackCase& c, std::ostream* out)
{
    *out << c.name;
}

// Each case runs with its own command, console and folder, so the files can have the same names in
// all of them, and the console holds the words of one export only.
class ScenePlayback : public ::testing::TestWithParam<PlaybackCase> {
protected:
    void SetUp() override
    {
        command.runParameters.exportNormals = 1;
        command.runParameters.exportSkeleton = 1;
        // With material names included, objects that share a material are merged into one submesh;
        // without them each object keeps its own. The two truck cases differ in this setting
        // alone.
        command.runParameters.includeMaterialName = GetParam().materialNames;
        command.runParameters.animationName = kAnimation;
        command.runParameters.startFrame = 0;
        command.runParameters.endFrame = kLastFrame;
    }

    // Writes, checks, converts and loads one file; the binary's path, or "".
    std::string Converted(WriteOutcome outcome, const std::string& xml)
    {
        // An ASSERT cannot be used in a function that returns a value, so a wrong outcome is only
        // noted here, and the caller has to stop at an empty path.
        EXPECT_EQ(outcome, WriteOutcome::written) << xml;
        return ogre_support::ConvertedBinary(xml);
    }

    testing_support::ScriptedUi ui;
    testing_support::TempDir folder;
    Umbrix command;
};

// The console's word on bones OGRE cannot follow: the error it says, as a
// fraction of the size, after checking that it names the case's bone (and
// that nothing is said without one).
double SaidShortfall(const std::vector<std::string>& console, const char* bone)
{
    // The raw string has its own delimiter because the pattern itself contains a bracket followed
    // by a quote, which would end a plain one. The text "1 bone" is fixed, so a message about two
    // or more bones does not match and fails the test.
    const std::regex said(
        R"re(Object "[^"]*": OGRE cannot follow the moves of 1 bone .* the largest error ([0-9.e-]+) of the size, at bone "([^"]*)"\.)re");
    double error = 0;
    int lines = 0;
    for (const std::string& line : console) {
        // Other lines on the console are no concern of this check and are passed over.
        if (line.find("OGRE cannot follow") == std::string::npos)
            continue;
        ++lines;
        std::smatch parts;
        EXPECT_TRUE(std::regex_match(line, parts, said)) << line;
        // A match has three parts: the whole line, the error and the bone. After a failed match
        // there are none, and reading the number would throw, so the mismatch is only reported
        // above.
        if (parts.size() == 3) {
            // Without an expected bone the name is compared with an empty one, so a message that
            // should not be there fails here as well as in the count below.
            EXPECT_EQ(parts[2].str(), bone != nullptr ? bone : "") << line;
            error = std::stod(parts[1].str());
        }
    }
    // Exactly one line where a bone is expected and none otherwise. In the second case the error
    // stays 0, and the caller's tolerance is not widened.
    EXPECT_EQ(lines, bone != nullptr ? 1 : 0);
    return error;
}

// Where the host has a bone at rest, in the exported object's space.
Matrix HostRest(const BaseObject* exported, const BaseObject* bone)
{
    // Each parent's placement at rest is multiplied on from the left, up to but not including the
    // exported object. For a skin below an exported null, the skin's own placement is therefore
    // part of the result, and the null's is not.
    Matrix placement = bone->GetStaticMl();
    for (const BaseObject* up = bone->GetUp(); up != exported && up != nullptr; up = up->GetUp())
        placement = up->GetStaticMl() * placement;
    return placement;
}

bool AtRightAngles(const Matrix& m)
{
    // The product of the two vectors is divided, in effect, by their lengths, so this limits the
    // cosine between them to 1e-4, about 0.006 degrees off a right angle, whatever the scale of
    // the axes. Writing it as a multiplication avoids dividing by an axis of length zero.
    auto apart = [](const Vector& a, const Vector& b) { return std::fabs(a * b) <= 1e-4f * Len(a) * Len(b); };
    return apart(m.v1, m.v2) && apart(m.v1, m.v3) && apart(m.v2, m.v3);
}

// OGRE's binding pose, which attachments to bones and _getDerivedPosition
// see: every bone at the host's place at rest, and where the host's axes
// are at right angles, OGRE's turned and scaled axes are the host's.
void ExpectHostBindPose(Ogre::Skeleton& skeleton, BaseObject* object, double tolerance)
{
    // The exporter's own list of the object's bones is built again here. The comparison goes by
    // index, so it relies on OGRE's bones having the same order as this list.
    Skeleton bones(object);
    // This puts the bones back into their binding pose; the argument includes those that are set
    // by hand.
    skeleton.reset(true);
    // The loop uses one index for both lists, so different counts must end the check here. That
    // leaves only this helper: the calling test carries on.
    ASSERT_EQ(skeleton.getNumBones(), static_cast<unsigned short>(bones.GetSkeletonElementNumber()));
    for (unsigned short b = 0; b < skeleton.getNumBones(); ++b) {
        const BaseObject* bone = bones.ElementAt(b)->GetBone();
        SCOPED_TRACE("bone " + bone->GetName().Utf8());
        const Matrix rest = HostRest(object, bone);
        const Ogre::Bone& ogre = *skeleton.getBone(b);
        EXPECT_LE(ogre._getDerivedPosition().distance(Ogre::Vector3(rest.off.x, rest.off.y, rest.off.z)), tolerance);
        // An OGRE bone has a position, a rotation and a scale along its own axes, and no shear.
        // Where the host's axes are not at right angles, only the position can be required to
        // agree.
        if (!AtRightAngles(rest))
            continue;
        // Whole axes are compared, not the rotation and the scale apart, because a mirrored
        // placement can be split in more than one way. A scale of (-1, 1, 1) without a turn gives
        // the same axes as (-1, -1, -1) with a half turn about x.
        const Ogre::Vector3 scale = ogre._getDerivedScale();
        const Ogre::Vector3 axes[3] = {ogre._getDerivedOrientation() * Ogre::Vector3(scale.x, 0, 0),
                                       ogre._getDerivedOrientation() * Ogre::Vector3(0, scale.y, 0),
                                       ogre._getDerivedOrientation() * Ogre::Vector3(0, 0, scale.z)};
        const Vector* host[3] = {&rest.v1, &rest.v2, &rest.v3};
        for (int a = 0; a < 3; ++a)
            EXPECT_LE(axes[a].distance(Ogre::Vector3(host[a]->x, host[a]->y, host[a]->z)), 1e-4f * Len(*host[a]))
                << "axis " << a;
    }
}

// The scene is exported, checked as XML, converted and loaded, and only then played. Each stage
// stops the test when the next would have nothing to work on, while differences found in the
// playback are collected over all the frames.
TEST_P(ScenePlayback, OgrePlaysTheFilesAsTheHostPosesTheScene)
{
    const PlaybackCase& c = GetParam();
    host::DocumentPtr doc = testing_support::SceneFromJson(c.scene);
    ASSERT_TRUE(doc);
    BaseObject* object = doc->GetFirstObject();
    const std::string meshXml = folder / "Model.mesh.xml", skeletonXml = folder / "Model.skeleton.xml";
    Filename meshName(meshXml.c_str()), skeletonName(skeletonXml.c_str());
    const std::string meshBinary = Converted(command.WriteMeshXMLFile(object, doc.get(), &meshName), meshXml);
    ASSERT_FALSE(meshBinary.empty());
    // GoogleTest evaluates the streamed text only when the check fails, so the first message is
    // not asked of an empty list.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    const WriteOutcome skeletonOutcome = command.WriteSkeletonXMLFile(object, doc.get(), &skeletonName);
    // The outcome is compared with the case in both directions: a scene without bones must not get
    // a skeleton file, and one with bones must.
    ASSERT_EQ(skeletonOutcome == WriteOutcome::written, c.skeleton);
    // The console is read after both files have been written, so a message from either of them is
    // counted.
    const double shortfall = SaidShortfall(ui.console, c.shortfallBone);
    // The XML is checked before OGRE's results are looked at, so a fault in a file is reported in
    // the file's own terms and not only as triangles in the wrong place.
    for (const std::string& problem : c.skeleton ? testing_support::ExportProblems(meshXml, skeletonXml)
                                                 : testing_support::MeshProblems(meshXml))
        ADD_FAILURE() << problem;

    std::string error;
    std::vector<std::string> materials;
    Ogre::MeshPtr mesh = ogre_support::LoadMesh(meshBinary, &error, &materials);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->getNumSubMeshes(), c.submeshes);
    Ogre::SkeletonPtr skeleton;
    if (c.skeleton) {
        // The mesh refers to the skeleton by the name of the binary file, so the .xml ending of
        // the written file must not be part of it.
        EXPECT_EQ(mesh->getSkeletonName(), "Model.skeleton");
        const std::string skeletonBinary = Converted(skeletonOutcome, skeletonXml);
        ASSERT_FALSE(skeletonBinary.empty());
        skeleton = ogre_support::LoadSkeleton(skeletonBinary, &error);
        ASSERT_TRUE(skeleton) << error;
    } else {
        EXPECT_FALSE(mesh->hasSkeleton());
    }

    // The size the console's errors are fractions of: the mesh's at rest.
    const double size = testing_support::Extent(ogre_support::PosedTriangles(*mesh, nullptr, kAnimation, 0));
    // The binding pose is checked on its own because skinning depends only on how far bones move
    // from it: a skeleton could play correctly with a wrong pose at rest, and things attached to
    // its bones would be misplaced.
    if (skeleton)
        ExpectHostBindPose(*skeleton, object, kToleranceOfSize * size);
    // Both ends are included, which makes 31 frames, so the first and the last keys are tested as
    // well as the interpolation between them.
    for (int frame = 0; frame <= kLastFrame; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const auto expected = testing_support::HostPosedTriangles(object, doc.get(), frame);
        // OGRE takes seconds, so frame 15 is 0.5. For a scene without bones the skeleton is null,
        // and the mesh is taken as it is.
        const auto actual = ogre_support::PosedTriangles(*mesh, skeleton.get(), kAnimation,
                                                         static_cast<float>(frame) / 30.0f);
        // The first part follows the size of the posed model at this frame, the second the size at
        // rest, to which the console's error refers. With both sizes 2 and a stated error of 0.01,
        // the limit is 0.0002 + 0.02 = 0.0202. Without a shortfall only the first part is left.
        const double tolerance = kToleranceOfSize * testing_support::Extent(expected) + shortfall * size;
        EXPECT_EQ(testing_support::TriangleMismatch(expected, actual, tolerance), "");
    }
}

// The names must be those in the texture tags of the truck's parts, which find their materials by
// name.
const std::string kPaintAndRubber = R"({"name": "Paint"}, {"name": "Rubber"})";

std::string Wheel(const std::string& name, const std::string& position)
{
    // The third angle is a quarter turn. The position is JSON text, brackets included, and the tag
    // gives all wheels the same material, which is what allows them to be merged.
    return Triangle(name, R"("position": )" + position + R"(, "rotation": [0, 0, 1.5708],
                             "tags": [{"type": "texture", "material": "Rubber"}])");
}

// A truck: its body and four wheels that share one material, below a null.
const std::string kTruck = Object("null", "Truck", R"("position": [3, 0, 0], "rotation": [0.7, 0, 0])",
                                 Triangle("Body", R"("scale": [4, 2, 1], "tags": [{"type": "texture", "material": "Paint"}])") +
                                     "," + Wheel("FrontLeft", "[0, 0, 1]") + "," + Wheel("FrontRight", "[0, 0, -1]") +
                                     "," + Wheel("BackLeft", "[3, 0, 1]") + "," + Wheel("BackRight", "[3, 0, -1]"));

// Without material names the submeshes are the polygon objects; nulls and bones add none. The
// truck has five, but only two materials, so it gives 2 or 5. OGRE multiplies a parent's scale
// into the child's component by component, so a bone turning below an uneven scale is not sheared
// as it is in the host: such cases name the bone that falls short. The names become parts of test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Scenes, ScenePlayback,
    ::testing::Values(
        PlaybackCase{"NestedNulls",
                     Scene(Object("null", "Top", R"("position": [1, 2, 3], "rotation": [0.3, 0, 0])",
                                  Object("null", "Mid", R"("position": [0, 1, 0], "rotation": [0, 0.5, 0.2], "scale": [2, 2, 2])",
                                         Triangle("Leaf", R"("position": [0.5, 0, 0], "rotation": [0.1, 0.2, 0.3])")) +
                                      "," + Triangle("AtTheNullsPlace"))),
                     2, false},
        PlaybackCase{"PolygonObjectWithPolygonChildren",
                     Scene(Triangle("Body", R"("position": [5, 0, 0])",
                                    Triangle("Wheel", R"("position": [1, 0, -1], "rotation": [0, 0, 1.2])",
                                             Triangle("Hub", R"("position": [0, 0, 0.2], "scale": [0.5, 0.5, 0.5])")))),
                     3, false},
        PlaybackCase{"MirroredAndSquashedChildren",
                     Scene(Object("null", "Group", "",
                                  Triangle("Mirror", R"("position": [2, 0, 0], "rotation": [0.4, 0, 0], "scale": [-1, 1, 1])") +
                                      "," + Triangle("Squashed", R"("rotation": [0, 0.3, 0], "scale": [1, 3, 0.5])"))),
                     2, false},
        PlaybackCase{"PropParentedToABone",
                     Scene(Strip("Body", "",
                                 Bone("Lower", kTurning,
                                      Bone("Upper", R"("position": [0, 1, 0], )" + kTurning,
                                           Triangle("Sword", R"("position": [0, 0.5, 0], "rotation": [0, 0, 0.3])"))))),
                     2, true},
        PlaybackCase{"PropBelowABoneOfANull",
                     Scene(Object("null", "Rig", R"("rotation": [0, 0.4, 0])",
                                  Bone("Lower", kTurning, Triangle("Shield", R"("position": [1, 0, 0])")))),
                     1, true},
        PlaybackCase{"SkinUnderANullWithBonesBelowTheMesh",
                     Scene(Object("null", "Armature", R"("position": [0, 0, 1], "rotation": [0.2, 0, 0])",
                                  Strip("Skin", R"("position": [1, 0, 0], "rotation": [0, 0.3, 0])",
                                        Bone("Lower", kTurning, Bone("Upper", R"("position": [0, 1, 0], )" + kTurning))))),
                     1, true},
        PlaybackCase{"SkinUnderANullWithBonesBesideIt",
                     Scene(Object("null", "Armature", R"("position": [0, 0, 1], "rotation": [0.2, 0, 0])",
                                  Strip("Skin", R"("position": [1, 0, 0], "rotation": [0, 0.3, 0])") + "," +
                                      Bone("Lower", R"("position": [1, 0, 0], "rotation": [0, 0.3, 0], )" + kTurning,
                                           Bone("Upper", R"("position": [0, 1, 0], )" + kTurning)))),
                     1, true},
        PlaybackCase{"SkinTwoNullsDown",
                     Scene(Object("null", "Scene", R"("position": [0, -2, 0], "scale": [0.5, 0.5, 0.5])",
                                  Object("null", "Armature", R"("rotation": [0, 0, 0.5])",
                                         Strip("Skin", "", Bone("Lower", kTurning, Bone("Upper", R"("position": [0, 1, 0], )" + kTurning)))))),
                     1, true},
        PlaybackCase{"BonesBelowAPropOfABone",
                     Scene(Strip("Body", "",
                                 Bone("Lower", kTurning,
                                      Triangle("Prop", R"("position": [0, 1, 0], "rotation": [0.3, 0, 0])",
                                               Bone("Upper", kTurning, Triangle("Cap", R"("position": [0, 0.5, 0])")))))),
                     3, true},
        PlaybackCase{"ScaledBones",
                     Scene(Strip("Body", "",
                                 Bone("Lower", R"("scale": [2, 2, 2], )" + kTurning,
                                      Bone("Upper", R"("position": [0, 0.5, 0], "tracks": {"scale": [
                                             {"frame": 0, "value": [1, 1, 1]}, {"frame": 30, "value": [1.5, 0.5, 1.2]}]})")))),
                     1, true},
        PlaybackCase{"BonesBelowAScaledSkin",
                     Scene(Object("null", "Armature", "",
                                  Strip("Skin", R"("scale": [3, 3, 3], "rotation": [0.5, 0, 0])",
                                        Bone("Lower", kTurning, Bone("Upper", R"("position": [0, 1, 0], )" + kTurning))))),
                     1, true},
        PlaybackCase{"HalfTurnsAtRestAndInTheKeys",
                     Scene(Strip("Body", "",
                                 Bone("Lower", R"("rotation": [0, 0, 3.14159265], )" + HalfTurns("[3.14159265, 0, 0]"),
                                      Bone("Upper", R"("position": [0, 1, 0], "rotation": [3.14159265, 0, 0], )" +
                                                        HalfTurns("[0, 3.14159265, 0]"))))),
                     1, true},
        PlaybackCase{"AMirroredBoneTurningByAHalfTurn",
                     Scene(Strip("Body", "",
                                 Bone("Lower", R"("scale": [-1, 1, 1], )" + HalfTurns("[0, 0, 3.14159265]"),
                                      Bone("Upper", R"("position": [0, 1, 0])")))),
                     1, true},
        PlaybackCase{"AScaledBoneTurningByHalfTurns",
                     Scene(Strip("Body", "",
                                 Bone("Lower", kTurning,
                                      Bone("Upper", R"("position": [0, 1, 0], "scale": [1, 2, 3], )" +
                                                        HalfTurns("[3.14159265, 0, 0]"))))),
                     1, true},
        PlaybackCase{"AMirroredArmBelowAMirroredParent",
                     Scene(Strip("Body", "",
                                 Bone("Lower", R"("scale": [-1, 1, 1], "rotation": [0, 0, 0.2], )" + kTurning,
                                      Bone("Upper", R"("position": [0, 1, 0], "rotation": [0.3, 0, 0], "scale": [-1, 1, 1], )" +
                                                        kTurning)))),
                     1, true},
        // A shear OGRE cannot follow: written as near as it can, and said.
        PlaybackCase{"ATurnBelowAStretchedParent",
                     Scene(Strip("Body", "",
                                 Bone("Lower", R"("scale": [1, 2, 1])",
                                      Bone("Upper", R"("position": [0, 0.5, 0], "rotation": [0, 0, 0.4], )" + kTurning,
                                           Bone("Tip", R"("position": [0, 0.5, 0])"))))),
                     1, true, false, "Upper"},
        PlaybackCase{"ATurnBelowAnUnevenlyScaledParent",
                     Scene(Strip("Body", "",
                                 Bone("Lower", R"("scale": [2, 1, 0.5])",
                                      Bone("Upper", R"("position": [0, 1, 0], )" + kTurning)))),
                     1, true, false, "Upper"},
        PlaybackCase{"ATurnedBoneScalingUnevenly",
                     Scene(Strip("Body", "",
                                 Bone("Lower", kTurning,
                                      Bone("Upper", R"("position": [0, 1, 0], "rotation": [0, 0, 0.5], "tracks": {"scale": [
                                             {"frame": 0, "value": [1, 1, 1]}, {"frame": 30, "value": [1.5, 0.5, 1.2]}]})")))),
                     1, true, false, "Upper"},
        PlaybackCase{"AChainOfThreeWithMixedScales",
                     Scene(ThreeBandStrip("Body",
                                          Bone("Lower", R"("scale": [2, 2, 2], )" + kTurning,
                                               Bone("Mid", R"("position": [0, 0.5, 0], "rotation": [0, 0.4, 0], "scale": [-1, 1, 1], )" + kTurning,
                                                    Bone("Upper", R"("position": [0, 1, 0], "rotation": [0.5, 0, 0], "scale": [1, 1, 3], )" + kTurning))))),
                     1, true},
        PlaybackCase{"SharedMaterialsMerged", Scene(kTruck, kPaintAndRubber), 2, false, true},
        PlaybackCase{"WithoutMaterialNamesNothingMerges", Scene(kTruck, kPaintAndRubber), 5, false, false}),
    [](const ::testing::TestParamInfo<PlaybackCase>& info) { return std::string(info.param.name); });

}  // namespace
