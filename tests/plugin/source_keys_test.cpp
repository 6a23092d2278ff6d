// "Keys at the source's keys": besides every frame, a keyframe at each
// time the document's tracks of the file's bones key within the exported
// frames, so that OGRE plays the document's own poses at the document's
// own times; without it OGRE only interpolates the frames around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "export_checks.h"
#include "exporter.h"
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

}  // namespace
