// "Keys at the source's keys": besides every frame, a keyframe at each
// time the document's tracks of the file's bones key within the exported
// frames, so that OGRE plays the document's own poses at the document's
// own times; without it OGRE only interpolates the frames around them. An
// imported file's tracks keep its key times, so OGRE plays a motion
// capture at its own times as assimp evaluates the file there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "assimp_node_pose.h"
#include "command/exportable.h"
#include "document_files.h"
#include "export_checks.h"
#include "exporter.h"
#include "file_evaluation.h"
#include "host_pose.h"
#include "ogre_support.h"
#include "test_support.h"

namespace {

constexpr const char* kAnimation = "Move";
constexpr double kToleranceOfSize = 1e-4;

// Two bones up a strip of quads, keyed between frames; the arm's turn
// peaks at 2.5, where no frame lies.
const std::string kScene = R"({"fps": 30, "length": 2, "objects": [
  {"type": "polygon", "name": "Body",
   "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0], [1, 1, 0], [0, 2, 0], [1, 2, 0]],
   "polygons": [[0, 1, 3, 2], [2, 3, 5, 4]],
   "tags": [{"type": "vertexmap", "name": "Arm", "values": [1, 1, 0.5, 0.5, 0, 0]},
            {"type": "vertexmap", "name": "Hand", "values": [0, 0, 0.5, 0.5, 1, 1]}],
   "children": [
     {"type": "bone", "name": "Arm", "tags": [{"type": "restriction", "names": ["Arm"]}],
      "tracks": {"rotation": [{"frame": 0, "value": [0, 0, 0]}, {"frame": 2.5, "value": [0.9, 0, 0]},
                              {"frame": 7.25, "value": [0.2, 0.6, 0]}, {"frame": 30.5, "value": [1.5, 0.2, 0]},
                              {"frame": 60, "value": [0, 0, 0]}]},
      "children": [
        {"type": "bone", "name": "Hand", "position": [0, 1, 0], "tags": [{"type": "restriction", "names": ["Hand"]}],
         "tracks": {"position": [{"frame": 0, "value": [0, 1, 0]}, {"frame": 11.75, "value": [0.4, 1.2, 0]},
                                 {"frame": 60, "value": [0, 1, 0]}]}}]}]}]})";

const double kKeyFrames[] = {2.5, 7.25, 11.75, 30.5};

class SourceKeys : public testing::Test {
protected:
    // Exports frames `start` to `end` and loads the converted files.
    void Export(bool sourceKeys, Real start, Real end)
    {
        doc = testing_support::SceneFromJson(kScene);
        ASSERT_TRUE(doc);
        Umbrix command;
        command.runParameters.exportNormals = 1;
        command.runParameters.exportSkeleton = 1;
        command.runParameters.animationName = kAnimation;
        command.runParameters.startFrame = start;
        command.runParameters.endFrame = end;
        command.runParameters.sourceKeys = sourceKeys;
        meshXml = folder / "Body.mesh.xml";
        skeletonXml = folder / "Body.skeleton.xml";
        Filename meshName(meshXml.c_str()), skeletonName(skeletonXml.c_str());
        object = doc->GetFirstObject();
        ASSERT_EQ(command.WriteMeshXMLFile(object, doc.get(), &meshName), WriteOutcome::written);
        ASSERT_EQ(command.WriteSkeletonXMLFile(object, doc.get(), &skeletonName), WriteOutcome::written);
        for (const std::string& problem : testing_support::ExportProblems(meshXml, skeletonXml))
            ADD_FAILURE() << problem;
        std::string error;
        mesh = ogre_support::LoadMesh(ogre_support::ConvertedBinary(meshXml), &error);
        ASSERT_TRUE(mesh) << error;
        skeleton = ogre_support::LoadSkeleton(ogre_support::ConvertedBinary(skeletonXml), &error);
        ASSERT_TRUE(skeleton) << error;
    }

    // How far OGRE's vertices at `frame` of the document lie from the host's.
    std::string MismatchAt(double frame, Real start)
    {
        const auto expected = testing_support::HostPosedTriangles(object, doc.get(), frame);
        const float seconds = static_cast<float>(frame) / 30.0f - start / 30.0f;
        const auto actual = ogre_support::PosedTriangles(*mesh, skeleton.get(), kAnimation, seconds);
        return testing_support::TriangleMismatch(expected, actual,
                                                 kToleranceOfSize * testing_support::Extent(expected));
    }

    // The keyframe times of the first track, as OGRE reads them.
    std::vector<float> FirstTrackTimes()
    {
        std::vector<float> times;
        const auto root = testing_support::ReadXml(skeletonXml);
        if (root && !root->All("track").empty())
            for (const testing_support::XmlElement* key : root->All("track").front()->All("keyframe"))
                times.push_back(static_cast<float>(key->Number("time")));
        return times;
    }

    testing_support::ScriptedUi ui;
    testing_support::TempDir folder;
    host::DocumentPtr doc;
    BaseObject* object = nullptr;
    std::string meshXml, skeletonXml;
    Ogre::MeshPtr mesh;
    Ogre::SkeletonPtr skeleton;
};

TEST_F(SourceKeys, OgrePlaysTheDocumentsPosesAtItsOwnKeyTimes)
{
    Export(true, 0, 60);
    for (double frame : kKeyFrames) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(MismatchAt(frame, 0), "");
    }
    for (int frame : {0, 3, 20, 59, 60}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_EQ(MismatchAt(frame, 0), "");
    }
    // Every frame and every key time of either bone.
    EXPECT_EQ(FirstTrackTimes().size(), 61u + std::size(kKeyFrames));

    // Without the option the peak between frames 2 and 3 is missed.
    Export(false, 0, 60);
    EXPECT_NE(MismatchAt(2.5, 0), "");
    EXPECT_EQ(FirstTrackTimes().size(), 61u);
}

// Only the keys within the exported frames count, at their times from the
// start frame.
TEST_F(SourceKeys, KeysOutsideTheExportedFramesAddNothing)
{
    Export(true, 5, 40);
    const std::vector<float> times = FirstTrackTimes();
    // Frames 5 to 40, and the keys at 7.25, 11.75 and 30.5.
    ASSERT_EQ(times.size(), 36u + 3u);
    for (double frame : {7.25, 11.75, 30.5}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const float seconds = static_cast<float>(frame) / 30.0f - 5.0f / 30.0f;
        EXPECT_NE(std::find(times.begin(), times.end(), seconds), times.end());
        EXPECT_EQ(MismatchAt(frame, 5), "");
    }
}

// The times of an animation's channel keys within it, in seconds.
std::vector<double> KeySeconds(const aiAnimation& animation)
{
    std::set<double> ticks;
    for (unsigned c = 0; c < animation.mNumChannels; ++c) {
        const aiNodeAnim& channel = *animation.mChannels[c];
        for (unsigned k = 0; k < channel.mNumPositionKeys; ++k)
            ticks.insert(channel.mPositionKeys[k].mTime);
        for (unsigned k = 0; k < channel.mNumRotationKeys; ++k)
            ticks.insert(channel.mRotationKeys[k].mTime);
    }
    std::vector<double> seconds;
    for (double tick : ticks)
        if (tick / host::TicksPerSecond(animation) <= host::DurationSeconds(animation))
            seconds.push_back(tick / host::TicksPerSecond(animation));
    return seconds;
}

// The largest distance of OGRE's vertices from the file's at each of the
// file's own key times, as a fraction of the file's size, for the export
// of every take with or without the source's keys.
double LargestDeviationAtKeyTimes(const std::string& path, bool sourceKeys)
{
    std::string error, notes;
    host::DocumentPtr document = host::LoadDocument(path, host::ImportOptions{}, &error, &notes);
    EXPECT_TRUE(document) << error;
    testing_support::FileEvaluation file(path);
    if (!document || file.Scene() == nullptr)
        return INFINITY;
    BaseObject* object = document->GetFirstObject();
    const aiNode* node = file.TopLevelNode(*object);
    testing_support::ScriptedUi ui;
    testing_support::TempDir folder;
    Umbrix command;
    command.runParameters.exportNormals = 1;
    command.runParameters.exportSkeleton = 1;
    command.runParameters.exportAllTakes = 1;
    command.runParameters.sourceKeys = sourceKeys;
    const std::string base = folder / "model";
    Filename meshName((base + ".mesh.xml").c_str()), skeletonName((base + ".skeleton.xml").c_str());
    EXPECT_EQ(command.WriteMeshXMLFile(object, document.get(), &meshName), WriteOutcome::written);
    EXPECT_EQ(command.WriteSkeletonXMLFile(object, document.get(), &skeletonName), WriteOutcome::written);
    Ogre::MeshPtr mesh = ogre_support::LoadMesh(ogre_support::ConvertedBinary(base + ".mesh.xml"), &error);
    const ogre_support::Conversion conversion = ogre_support::Convert(
        base + ".skeleton.xml", ogre_support::BinaryPathOf(base + ".skeleton.xml"), ogre_support::Keyframes::keepEvery);
    EXPECT_TRUE(conversion.ok) << conversion.output;
    Ogre::SkeletonPtr skeleton = ogre_support::LoadSkeleton(ogre_support::BinaryPathOf(base + ".skeleton.xml"), &error);
    if (!mesh || !skeleton) {
        ADD_FAILURE() << error;
        return INFINITY;
    }
    double largest = 0, size = 0;
    std::size_t index = 0;
    for (const BaseTake* take = document->GetFirstTake(); take != nullptr; take = take->GetNext(), ++index) {
        const std::string name = take->GetName().Utf8();
        for (double seconds : KeySeconds(*file.Scene()->mAnimations[index])) {
            const auto expected = file.Shown(node, index, seconds);
            const auto actual = ogre_support::PosedTriangles(*mesh, skeleton.get(), name, static_cast<float>(seconds));
            size = std::max(size, testing_support::Extent(expected));
            if (expected.size() != actual.size())
                return INFINITY;
            for (std::size_t t = 0; t < expected.size(); ++t)
                for (int k = 0; k < 3; ++k) {
                    const Ogre::Vector3& a = expected[t].corners[k];
                    largest = std::max(largest, double(a.distance(actual[t].corners[k])));
                }
        }
    }
    return size > 0 ? largest / size : INFINITY;
}

class ImportedKeyTimes : public testing::TestWithParam<const char*> {};

// At 30 frames per second OGRE interpolates a 120 fps capture between the
// frames up to 1.4 to 6 % of the body's size away from the file (26 % and
// 41 % just after a first frame that holds a pose of its own); with the
// source's keys it plays the file's own poses at the file's own times.
TEST_P(ImportedKeyTimes, OgrePlaysTheFilesPosesAtItsOwnKeyTimes)
{
    const std::string relative = GetParam();
    const std::string path = relative.find('/') == std::string::npos
                                 ? std::string(UMBRIX_SOURCE_DIR) + "/tests/fixtures/" + relative
                                 : testing_support::AssimpTestModel(relative);
    if (path.empty())
        GTEST_SKIP() << relative << " is not installed";
    EXPECT_LE(LargestDeviationAtKeyTimes(path, true), kToleranceOfSize);
    EXPECT_GT(LargestDeviationAtKeyTimes(path, false), 10 * kToleranceOfSize);
}

INSTANTIATE_TEST_SUITE_P(Files, ImportedKeyTimes,
                         testing::Values("BVH/01_01.bvh", "BVH/01_03.bvh", "BVH/Boxing_Toes.bvh",
                                         "keys_between_frames.bvh"));

}  // namespace
