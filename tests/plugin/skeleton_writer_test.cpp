// The .skeleton.xml writer: bind pose (the bones' rest placement),
// hierarchy, keyframe rules (a keyframe where the matrix changes, the ends
// of rests, keyframes relative to the bind pose), start frames, escaping and
// objects without bones, and the status bar over the frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "export_checks.h"
#include "exporter.h"
#include "fault_injection.h"
#include "signal_handling.h"
#include "test_support.h"

namespace {

using testing_support::ReadFile;
using testing_support::SceneFromJson;
using testing_support::XmlElement;

constexpr double kTolerance = 1e-5;

struct Key {
    double time;
    double tx, ty, tz;
    double angle;
    double ax, ay, az;
};

Key KeyOf(const XmlElement& keyframe)
{
    const XmlElement& translate = *keyframe.All("translate").at(0);
    const XmlElement& rotate = *keyframe.All("rotate").at(0);
    const XmlElement& axis = *rotate.All("axis").at(0);
    return {keyframe.Number("time"), translate.Number("x"), translate.Number("y"), translate.Number("z"),
            rotate.Number("angle"),  axis.Number("x"),      axis.Number("y"),      axis.Number("z")};
}

class SkeletonWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        command.runParameters.exportSkeleton = 1;
        command.runParameters.animationName = "Walk";
        command.runParameters.startFrame = 0;
        command.runParameters.endFrame = 30;
    }

    // Writes the skeleton of the first object; the file must keep the
    // invariants and is read back into `root`.
    void Export(const std::string& sceneJson)
    {
        document = SceneFromJson(sceneJson);
        ASSERT_TRUE(document);
        path = folder / "Body.skeleton.xml";
        Filename name(path.c_str());
        outcome = command.WriteSkeletonXMLFile(document->GetFirstObject(), document.get(), &name);
        if (outcome != WriteOutcome::written)
            return;
        for (const std::string& problem : testing_support::SkeletonProblems(path))
            ADD_FAILURE() << problem;
        auto read = testing_support::ReadXml(path);
        ASSERT_TRUE(read);
        root = *read;
    }

    std::vector<Key> Track(size_t bone) const
    {
        std::vector<Key> keys;
        for (const XmlElement* keyframe : root.All("track").at(bone)->All("keyframe"))
            keys.push_back(KeyOf(*keyframe));
        return keys;
    }

    testing_support::ScriptedUi ui;
    testing_support::TempDir folder;
    Umbrix command;
    host::DocumentPtr document;
    std::string path;
    WriteOutcome outcome = WriteOutcome::skipped;
    XmlElement root;
};

// A triangle with the given bones below it.
std::string BodyWith(const std::string& bones)
{
    return R"({"fps": 30, "length": 2, "objects": [{"type": "polygon", "name": "Body",
      "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "polygons": [[0, 1, 2]], "children": [)" +
           bones + "]}]}";
}

TEST_F(SkeletonWriterTest, BindPoseAndHierarchyOfTheBoneTree)
{
    Export(BodyWith(R"(
      {"type": "bone", "name": "Root", "position": [1, 2, 3], "rotation": [0.5, 0, 0], "children": [
        {"type": "bone", "name": "Child", "position": [0, 1, 0], "rotation": [0, 0, 0.25]}]},
      {"type": "bone", "name": "Second", "position": [0, 0, -1]})"));
    ASSERT_EQ(outcome, WriteOutcome::written);

    struct Bind {
        double x, y, z, angle, ax, ay, az;
    };
    const Bind expected[] = {{1, 2, 3, 0.5, 0, 1, 0}, {0, 1, 0, 0.25, 0, 0, 1}, {0, 0, -1, 0, 0, 1, 0}};
    std::vector<const XmlElement*> bones = root.All("bone");
    ASSERT_EQ(bones.size(), 3u);
    for (size_t i = 0; i < bones.size(); ++i) {
        SCOPED_TRACE("bone " + std::to_string(i));
        EXPECT_EQ(bones[i]->Text("id"), std::to_string(i));
        EXPECT_EQ(bones[i]->Text("name"), "Bone" + std::to_string(i));
        const XmlElement& position = *bones[i]->All("position").at(0);
        const XmlElement& rotation = *bones[i]->All("rotation").at(0);
        const XmlElement& axis = *rotation.All("axis").at(0);
        EXPECT_NEAR(position.Number("x"), expected[i].x, kTolerance);
        EXPECT_NEAR(position.Number("y"), expected[i].y, kTolerance);
        EXPECT_NEAR(position.Number("z"), expected[i].z, kTolerance);
        EXPECT_NEAR(rotation.Number("angle"), expected[i].angle, kTolerance);
        EXPECT_NEAR(axis.Number("x"), expected[i].ax, kTolerance);
        EXPECT_NEAR(axis.Number("y"), expected[i].ay, kTolerance);
        EXPECT_NEAR(axis.Number("z"), expected[i].az, kTolerance);
    }
    std::vector<const XmlElement*> parents = root.All("boneparent");
    ASSERT_EQ(parents.size(), 1u);
    EXPECT_EQ(parents[0]->Text("bone"), "Bone1");
    EXPECT_EQ(parents[0]->Text("parent"), "Bone0");
    EXPECT_EQ(root.All("track").size(), 3u);
    EXPECT_NE(ReadFile(path).find("\t\t<animation name=\"Walk\" length=\"1\">\n"), std::string::npos);
}

// With "Keep bone names" each bone is written under its own name, made
// unique by _2, _3, ... (never taking another bone's own name), escaped, in
// its bone line, the hierarchy and its track; an unnamed bone keeps its
// numbered name.
TEST_F(SkeletonWriterTest, KeptBoneNamesNameTheBonesTheirParentsAndTracks)
{
    command.runParameters.keepBoneNames = 1;
    Export(BodyWith(R"(
      {"type": "bone", "name": "Head", "children": [{"type": "bone", "name": "Head"}, {"type": "bone"}]},
      {"type": "bone", "name": "Bone2"}, {"type": "bone", "name": "Hand \"R\" & <1>"})"));
    ASSERT_EQ(outcome, WriteOutcome::written);
    const std::vector<std::string> names = {"Head", "Head_2", "Bone2", "Bone2_2", "Hand \"R\" & <1>"};
    std::vector<const XmlElement*> bones = root.All("bone"), tracks = root.All("track");
    ASSERT_EQ(bones.size(), names.size());
    ASSERT_EQ(tracks.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(bones[i]->Text("id"), std::to_string(i));
        EXPECT_EQ(bones[i]->Text("name"), names[i]);
        EXPECT_EQ(tracks[i]->Text("bone"), names[i]);
    }
    std::vector<const XmlElement*> parents = root.All("boneparent");
    ASSERT_EQ(parents.size(), 2u);
    EXPECT_EQ(parents[0]->Text("bone"), "Head_2");
    EXPECT_EQ(parents[0]->Text("parent"), "Head");
    EXPECT_EQ(parents[1]->Text("bone"), "Bone2");
    EXPECT_EQ(parents[1]->Text("parent"), "Head");
    EXPECT_NE(ReadFile(path).find("\t\t<bone id=\"4\" name=\"Hand &quot;R&quot; &amp; &lt;1&gt;\">\n"),
              std::string::npos);
}

TEST_F(SkeletonWriterTest, RestingBoneWritesOneKeyframeWithoutTurnOrShift)
{
    Export(BodyWith(R"({"type": "bone", "name": "Root", "position": [1, 2, 3], "rotation": [0.5, 0.2, 0]})"));
    ASSERT_EQ(outcome, WriteOutcome::written);
    std::vector<Key> keys = Track(0);
    ASSERT_EQ(keys.size(), 1u);
    const std::string keyframe =
        "\t\t\t\t\t\t<keyframe time=\"0\">\n"
        "\t\t\t\t\t\t\t<translate x=\"0\" y=\"0\" z=\"0\" />\n"
        "\t\t\t\t\t\t\t<rotate angle=\"0\">\n"
        "\t\t\t\t\t\t\t\t<axis x=\"0\" y=\"1\" z=\"0\" />\n"
        "\t\t\t\t\t\t\t</rotate>\n"
        "\t\t\t\t\t\t</keyframe>\n";
    EXPECT_NE(ReadFile(path).find(keyframe), std::string::npos) << ReadFile(path);
    EXPECT_TRUE(root.All("boneparent").empty());
}

TEST_F(SkeletonWriterTest, BoneMovingOnEveryFrameGetsAKeyframePerFrame)
{
    Export(BodyWith(R"({"type": "bone", "name": "Root", "tracks": {"position": [
        {"frame": 0, "value": [0, 0, 0]}, {"frame": 30, "value": [0, 3, 0]}]}})"));
    ASSERT_EQ(outcome, WriteOutcome::written);
    EXPECT_NEAR(root.All("animation").at(0)->Number("length"), 1.0, kTolerance);
    std::vector<Key> keys = Track(0);
    ASSERT_EQ(keys.size(), 31u);
    for (size_t f = 0; f < keys.size(); ++f) {
        EXPECT_NEAR(keys[f].time, f / 30.0, kTolerance) << f;
        EXPECT_NEAR(keys[f].ty, f / 10.0, kTolerance) << f;
    }
}

// Records the status bar's steps.
class StatusUi : public testing_support::ScriptedUi {
public:
    std::vector<LONG> bars;
    void Status(const std::string&, LONG percent) override { bars.push_back(percent); }
};

TEST_F(SkeletonWriterTest, StatusBarRisesOverTheFrames)
{
    StatusUi status;
    StatusClear();  // whatever an earlier test left
    status.bars.clear();
    Export(BodyWith(R"({"type": "bone", "name": "Root", "children": [{"type": "bone", "name": "Tip"}]})"));
    ASSERT_EQ(outcome, WriteOutcome::written);
    // 31 frames, each posed once for both bones: one step per percent
    // reached, the last frame at 30 of 31.
    ASSERT_FALSE(status.bars.empty());
    EXPECT_EQ(status.bars.front(), 0);
    EXPECT_EQ(status.bars.back(), 96);
    EXPECT_TRUE(std::is_sorted(status.bars.begin(), status.bars.end()));
    EXPECT_EQ(std::adjacent_find(status.bars.begin(), status.bars.end()), status.bars.end());
}

TEST_F(SkeletonWriterTest, RestsEndWithAKeyframeBeforeTheNextChangeAndAtTheEnd)
{
    // Rests on frames 0 to 9, moves from 10 to 20, rests again to 30.
    Export(BodyWith(R"({"type": "bone", "name": "Root", "tracks": {"position": [
        {"frame": 9.5, "value": [0, 0, 0]}, {"frame": 20, "value": [0, 1.05, 0]}]}})"));
    ASSERT_EQ(outcome, WriteOutcome::written);
    std::vector<Key> keys = Track(0);
    std::vector<int> frames;
    for (const Key& key : keys)
        frames.push_back(static_cast<int>(std::lround(key.time * 30)));
    EXPECT_EQ(frames, (std::vector<int>{0, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 30}));
    ASSERT_EQ(keys.size(), 14u);
    EXPECT_EQ(keys[1].ty, 0);
    EXPECT_NEAR(keys[2].ty, 0.05, kTolerance);
    EXPECT_NEAR(keys[12].ty, 1.05, kTolerance);
    EXPECT_NEAR(keys[13].ty, 1.05, kTolerance);
}

// The rest placement (turned by 0.2) is not the pose at frame 0 (0.5): the
// bind pose is the rest, and even the first keyframe turns away from it.
TEST_F(SkeletonWriterTest, KeyframeRotationIsTheTurnFromTheRestPlacement)
{
    Export(BodyWith(R"({"type": "bone", "name": "Root", "position": [0, 1, 0], "rotation": [0.2, 0, 0],
        "tracks": {"rotation": [{"frame": 0, "value": [0.5, 0, 0]}, {"frame": 30, "value": [0.8, 0, 0]}]}})"));
    ASSERT_EQ(outcome, WriteOutcome::written);
    EXPECT_NEAR(root.All("bone").at(0)->All("rotation").at(0)->Number("angle"), 0.2, kTolerance);
    std::vector<Key> keys = Track(0);
    ASSERT_EQ(keys.size(), 31u);
    EXPECT_NEAR(keys[0].angle, 0.3, 1e-4);
    EXPECT_NEAR(keys[15].angle, 0.45, 1e-4);
    EXPECT_NEAR(keys[30].angle, 0.6, 1e-4);
    for (size_t k : {0, 30}) {
        EXPECT_NEAR(keys[k].ay, 1, kTolerance) << k;
        EXPECT_NEAR(keys[k].ty, 0, kTolerance) << k;
    }
}

// With frames 10 to 20 the bind pose is still the rest placement (y 0.5,
// no turn), not the pose at frame 10 (y 1, turned by 0.1); keyframe times
// start at 0 and keyframes are measured from the rest.
TEST_F(SkeletonWriterTest, StartFrameOtherThanZeroKeepsTheRestAsBindPoseAndStartsAtTimeZero)
{
    command.runParameters.startFrame = 10;
    command.runParameters.endFrame = 20;
    Export(BodyWith(R"({"type": "bone", "name": "Root", "position": [0, 0.5, 0], "tracks": {
        "position": [{"frame": 0, "value": [0, 0, 0]}, {"frame": 30, "value": [0, 3, 0]}],
        "rotation": [{"frame": 0, "value": [0, 0, 0]}, {"frame": 30, "value": [0.3, 0, 0]}]}})"));
    ASSERT_EQ(outcome, WriteOutcome::written);
    const XmlElement& bone = *root.All("bone").at(0);
    EXPECT_NEAR(bone.All("position").at(0)->Number("y"), 0.5, kTolerance);
    EXPECT_NEAR(bone.All("rotation").at(0)->Number("angle"), 0, kTolerance);
    EXPECT_NEAR(root.All("animation").at(0)->Number("length"), 10 / 30.0, kTolerance);
    std::vector<Key> keys = Track(0);
    ASSERT_EQ(keys.size(), 11u);
    for (size_t k = 0; k < keys.size(); ++k) {
        EXPECT_NEAR(keys[k].time, k / 30.0, kTolerance) << k;
        EXPECT_NEAR(keys[k].ty, 0.5 + k / 10.0, kTolerance) << k;
        EXPECT_NEAR(keys[k].angle, 0.1 + k / 100.0, 1e-4) << k;
    }
    // The object is left posed at the end frame.
    EXPECT_NEAR(document->GetFirstObject()->GetDown()->GetMl().off.y, 2, kTolerance);
}

// Only bones whose rest or some sampled frame has a scale other than 1 get
// OGRE's scale, in the bind pose and in every keyframe (a factor on the
// bind scale); the others' blocks stay as they were without.
TEST_F(SkeletonWriterTest, ScaleOnlyForBonesThatHaveOne)
{
    Export(BodyWith(R"(
      {"type": "bone", "name": "Plain", "position": [0, 1, 0]},
      {"type": "bone", "name": "Rest", "scale": [2, 2, 2], "tracks": {"rotation": [
        {"frame": 0, "value": [0, 0, 0]}, {"frame": 30, "value": [0.5, 0, 0]}]}},
      {"type": "bone", "name": "Grows", "tracks": {"scale": [{"frame": 10, "value": [1, 1, 1]},
                                                           {"frame": 20, "value": [1.5, 1, 0.5]}]}},
      {"type": "bone", "name": "Noise", "scale": [1.000001, 0.9999995, 1]})"));
    ASSERT_EQ(outcome, WriteOutcome::written);
    const std::vector<const XmlElement*> bones = root.All("bone");
    ASSERT_EQ(bones.size(), 4u);
    const std::size_t scales[] = {0, 1, 1, 0};
    for (std::size_t i = 0; i < bones.size(); ++i) {
        EXPECT_EQ(bones[i]->All("scale").size(), scales[i]) << "bone " << i;
        for (const XmlElement* keyframe : root.All("track").at(i)->All("keyframe"))
            EXPECT_EQ(keyframe->All("scale").size(), scales[i]) << "bone " << i;
    }
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("\t\t\t</rotation>\n\t\t\t<scale x=\"2\" y=\"2\" z=\"2\" />\n\t\t</bone>\n"),
              std::string::npos);
    for (const XmlElement* keyframe : root.All("track").at(1)->All("keyframe"))
        EXPECT_EQ(keyframe->All("scale").at(0)->Number("x"), 1);
    const XmlElement& grown = *root.All("track").at(2)->All("keyframe").back()->All("scale").at(0);
    EXPECT_NEAR(grown.Number("x"), 1.5, kTolerance);
    EXPECT_NEAR(grown.Number("y"), 1, kTolerance);
    EXPECT_NEAR(grown.Number("z"), 0.5, kTolerance);
    EXPECT_NE(text.find("\t\t\t\t\t\t\t</rotate>\n\t\t\t\t\t\t\t<scale x=\"1.5\" y=\"1\" z=\"0.5\" />\n"
                        "\t\t\t\t\t\t</keyframe>\n"),
              std::string::npos);
}

// A start frame between two frames samples from the frame before it, and
// that first frame is no start frame: a bone whose matrix there is the last
// keyframe's of the track before (the identity before the first) gets no
// keyframe until it changes. Every frame is posed once for all bones, and
// yet each track begins where the one before it ended. (The first frame's
// keyframe then lies before time 0, as it always has: the file is read
// here without the checks of a well-formed skeleton.)
TEST_F(SkeletonWriterTest, StartBetweenFramesComparesTheFirstFrameWithTheTrackBefore)
{
    const std::string scene = BodyWith(R"(
      {"type": "bone", "name": "Still"},
      {"type": "bone", "name": "Mover", "tracks": {"position": [{"frame": 0, "value": [0, 0, 0]},
                                                              {"frame": 30, "value": [0, 3, 0]}]}},
      {"type": "bone", "name": "Follower", "position": [0, 3, 0]},
      {"type": "bone", "name": "Other", "position": [1, 0, 0]})");
    struct Case {
        Real start;
        std::vector<std::size_t> keyframes;
    };
    for (const Case& c : {Case{0.5f, {0, 30, 0, 1}}, Case{0, {1, 31, 1, 1}}}) {
        SCOPED_TRACE(c.start);
        command.runParameters.startFrame = c.start;
        document = SceneFromJson(scene);
        ASSERT_TRUE(document);
        path = folder / "Body.skeleton.xml";
        Filename name(path.c_str());
        ASSERT_EQ(command.WriteSkeletonXMLFile(document->GetFirstObject(), document.get(), &name),
                  WriteOutcome::written);
        auto read = testing_support::ReadXml(path);
        ASSERT_TRUE(read);
        std::vector<std::size_t> counts;
        for (const XmlElement* track : read->All("track"))
            counts.push_back(track->All("keyframe").size());
        EXPECT_EQ(counts, c.keyframes);
    }
}

// A triangle with one bone rising 0.1 a frame over frames 0 to 60, and
// the given takes.
std::string RisingBoneWithTakes(const std::string& takes)
{
    return R"({"fps": 30, "length": 2, "takes": [)" + takes + R"(], "objects": [{"type": "polygon", "name": "Body",
      "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "polygons": [[0, 1, 2]], "children": [
        {"type": "bone", "name": "Root", "tracks": {"position": [
          {"frame": 0, "value": [0, 0, 0]}, {"frame": 60, "value": [0, 6, 0]}]}}]}]})";
}

struct ClipSpan {
    std::string name;
    int first, last;
};

// With "Export all takes" one animation per take, named after it, sampled
// over its frames with times from 0, each keyframe measured from the bind
// pose: takes that overlap, a take of one frame and a name taken twice
// (made unique as file names are, by the names as written) among them.
// The dialog's animation is not written.
TEST_F(SkeletonWriterTest, AllTakesWriteOneAnimationPerTakeOverItsFrames)
{
    struct Case {
        const char* takes;
        std::vector<ClipSpan> clips;
    };
    const Case cases[] = {
        {R"({"name": "Walk", "first": 0, "last": 10}, {"name": "Run", "first": 11, "last": 30})",
         {{"Walk", 0, 10}, {"Run", 11, 30}}},
        {R"({"name": "Idle", "first": 5, "last": 5}, {"name": "Walk", "first": 0, "last": 40},
            {"name": "Walk", "first": 20, "last": 60}, {"name": "Walk_2", "first": 1, "last": 2})",
         {{"Idle", 5, 5}, {"Walk", 0, 40}, {"Walk_2", 20, 60}, {"Walk_2_2", 1, 2}}},
        // Two names that are written alike.
        {R"({"name": "A\u0001", "first": 0, "last": 1}, {"name": "A\u0002", "first": 2, "last": 3})",
         {{"A\xEF\xBF\xBD", 0, 1}, {"A\xEF\xBF\xBD_2", 2, 3}}},
    };
    command.runParameters.exportAllTakes = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.takes);
        Export(RisingBoneWithTakes(c.takes));
        ASSERT_EQ(outcome, WriteOutcome::written);
        EXPECT_TRUE(ui.messages.empty());
        const std::vector<const XmlElement*> animations = root.All("animation");
        ASSERT_EQ(animations.size(), c.clips.size());
        for (std::size_t a = 0; a < animations.size(); ++a) {
            const ClipSpan& clip = c.clips[a];
            SCOPED_TRACE(clip.name);
            EXPECT_EQ(animations[a]->Text("name"), clip.name);
            EXPECT_NEAR(animations[a]->Number("length"), (clip.last - clip.first) / 30.0, kTolerance);
            const std::vector<const XmlElement*> keyframes = animations[a]->All("keyframe");
            ASSERT_EQ(keyframes.size(), static_cast<std::size_t>(clip.last - clip.first + 1));
            for (std::size_t k = 0; k < keyframes.size(); ++k) {
                const Key key = KeyOf(*keyframes[k]);
                EXPECT_NEAR(key.time, k / 30.0, kTolerance) << k;
                EXPECT_NEAR(key.ty, (clip.first + static_cast<double>(k)) / 10, kTolerance) << k;
            }
        }
    }
}

// A take that reaches outside the document's frames is left out, said
// naming it and the file; the others are written. With none left the
// skeleton has its bones and no animation.
TEST_F(SkeletonWriterTest, TakeOutsideTheDocumentIsLeftOutAndSaid)
{
    command.runParameters.exportAllTakes = 1;
    Export(RisingBoneWithTakes(R"({"name": "Early", "first": -1, "last": 10}, {"name": "Walk", "first": 0, "last": 60},
                                  {"name": "Late", "first": 50, "last": 61})"));
    ASSERT_EQ(outcome, WriteOutcome::written);
    const std::vector<std::string> said = {
        "The take \"Early\" (frames -1 to 10) reaches outside the document's frames 0 to 60 and is left out of \"" +
            path + "\".",
        "The take \"Late\" (frames 50 to 61) reaches outside the document's frames 0 to 60 and is left out of \"" +
            path + "\"."};
    EXPECT_EQ(ui.messages, said);
    ASSERT_EQ(root.All("animation").size(), 1u);
    EXPECT_EQ(root.All("animation")[0]->Text("name"), "Walk");
    EXPECT_EQ(command.writtenClips.Utf8(), "1 animation: \"Walk\" (frames 0 to 60)");

    ui.messages.clear();
    Export(RisingBoneWithTakes(R"({"name": "Late", "first": 61, "last": 70})"));
    ASSERT_EQ(outcome, WriteOutcome::written);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(root.All("animation").empty());
    EXPECT_EQ(root.All("bone").size(), 1u);
    EXPECT_NE(ReadFile(path).find("\t<animations>\n\t</animations>\n</skeleton>\n"), std::string::npos);
}

// "Keep bone names" names the tracks of every take's animation.
TEST_F(SkeletonWriterTest, KeptBoneNamesNameTheTracksOfEveryTake)
{
    command.runParameters.exportAllTakes = 1;
    command.runParameters.keepBoneNames = 1;
    Export(RisingBoneWithTakes(R"({"name": "Walk", "first": 0, "last": 10}, {"name": "Run", "first": 11, "last": 30})"));
    ASSERT_EQ(outcome, WriteOutcome::written);
    EXPECT_EQ(root.All("bone").at(0)->Text("name"), "Root");
    const std::vector<const XmlElement*> animations = root.All("animation");
    ASSERT_EQ(animations.size(), 2u);
    for (const XmlElement* animation : animations) {
        SCOPED_TRACE(animation->Text("name"));
        const std::vector<const XmlElement*> tracks = animation->All("track");
        ASSERT_EQ(tracks.size(), 1u);
        EXPECT_EQ(tracks[0]->Text("bone"), "Root");
    }
}

// Asks for a break when the status bar reaches `percent`.
class BreakingUi : public testing_support::ScriptedUi {
public:
    explicit BreakingUi(LONG percent) : percent_(percent) {}
    void Status(const std::string&, LONG percent) override
    {
        if (percent >= percent_)
            host::RequestBreak();
    }

private:
    LONG percent_;
};

// A break asked for at the last frame of one take, before the next one's
// first: the file is given up as interrupted, and the take that got no
// frame writes nothing of the one before.
TEST_F(SkeletonWriterTest, BreakBetweenTakesGivesTheFileUp)
{
    command.runParameters.exportAllTakes = 1;
    // 20 frames in all: frame 9, the last of Walk, shows 45 percent.
    BreakingUi breaking(45);
    Export(RisingBoneWithTakes(R"({"name": "Walk", "first": 0, "last": 9}, {"name": "Run", "first": 10, "last": 19})"));
    const bool asked = host::BreakRequested();
    host::ClearBreak();
    StatusClear();
    EXPECT_TRUE(asked);
    EXPECT_EQ(outcome, WriteOutcome::failed);
    EXPECT_FALSE(testing_support::FileExists(path));
    ASSERT_EQ(breaking.messages.size(), 1u);
    EXPECT_NE(breaking.messages[0].find(path), std::string::npos) << breaking.messages[0];
}

// Without "Export all takes" the takes change nothing: the file is the one
// of the same document without takes, byte for byte.
TEST_F(SkeletonWriterTest, TakesAreNotReadWithoutExportAllTakes)
{
    Export(RisingBoneWithTakes(""));
    ASSERT_EQ(outcome, WriteOutcome::written);
    const std::string withoutTakes = ReadFile(path);
    Export(RisingBoneWithTakes(R"({"name": "Run", "first": 11, "last": 30}, {"name": "Far", "first": 0, "last": 99})"));
    ASSERT_EQ(outcome, WriteOutcome::written);
    EXPECT_EQ(ReadFile(path), withoutTakes);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(command.writtenClips.Content());
}

TEST_F(SkeletonWriterTest, AnimationNameIsEscaped)
{
    struct Case {
        const char* name;
        const char* written;
    };
    for (const Case& c : {Case{"Run & \"Jump\" <fast>", "Run &amp; &quot;Jump&quot; &lt;fast&gt;"},
                          Case{"Walk_Cycle-2", "Walk_Cycle-2"}}) {
        command.runParameters.animationName = c.name;
        Export(BodyWith(R"({"type": "bone", "name": "Root"})"));
        EXPECT_NE(ReadFile(path).find(std::string("<animation name=\"") + c.written + "\" length=\"1\">"),
                  std::string::npos)
            << c.name;
        EXPECT_EQ(root.All("animation").at(0)->Text("name"), c.name);
    }
}

// OGRE 1.12 takes at most 256 bones in a skeleton: a file of more is
// written whole and named with its object and count before it is
// converted (the converter then says why it refuses it).
TEST_F(SkeletonWriterTest, SkeletonOfMoreBonesThanOgreTakesIsNamed)
{
    for (int bones : {256, 257}) {
        SCOPED_TRACE(bones);
        std::string siblings;
        for (int b = 0; b < bones; ++b)
            siblings += std::string(b > 0 ? ", " : "") + R"({"type": "bone", "name": "B)" + std::to_string(b) + "\"}";
        ui.messages.clear();
        Export(BodyWith(siblings));
        ASSERT_EQ(outcome, WriteOutcome::written);
        EXPECT_EQ(root.All("bone").size(), static_cast<std::size_t>(bones));
        if (bones == 256)
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        else
            EXPECT_EQ(ui.messages, std::vector<std::string>{"Object \"Body\" has 257 bones, more than the 256 OGRE "
                                                            "takes in one skeleton: OGRE cannot convert or load \"" +
                                                            path + "\"."});
    }
}

TEST_F(SkeletonWriterTest, ObjectWithoutBonesOfItsOwnWritesNoFile)
{
    struct Case {
        const char* name;
        const char* scene;
    };
    const Case cases[] = {
        {"no children", R"({"objects": [{"type": "polygon", "name": "Body"}]})"},
        {"bones only below a null without polygon objects", R"({"objects": [{"type": "polygon", "name": "Body",
            "children": [{"type": "null", "name": "Group", "children": [{"type": "bone", "name": "Root"}]}]}]})"},
    };
    for (const Case& c : cases) {
        const std::string existing = folder / "Body.skeleton.xml";
        testing_support::WriteFile(existing, "keep me");
        Export(c.scene);
        EXPECT_EQ(outcome, WriteOutcome::skipped) << c.name;
        EXPECT_EQ(ReadFile(existing), "keep me") << c.name;
        EXPECT_TRUE(ui.messages.empty()) << c.name;
    }
}

// Each allocation of a call fails in turn: the call either fails, says so
// and leaves no file, or gets by without that memory and writes the very
// file it writes with all memory, with numbered and with own bone names.
TEST_F(SkeletonWriterTest, FailedAllocationsAreReportedAndLeaveNoFileOrTheSameFile)
{
    document = SceneFromJson(BodyWith(R"({"type": "bone", "name": "Root", "children": [
        {"type": "bone", "name": "Tip", "tracks": {"position": [{"frame": 0, "value": [0, 0, 0]},
                                                                {"frame": 30, "value": [0, 3, 0]}]}}]})"));
    ASSERT_TRUE(document);
    path = folder / "Body.skeleton.xml";
    auto write = [&] {
        Filename name(path.c_str());
        return command.WriteSkeletonXMLFile(document->GetFirstObject(), document.get(), &name);
    };
    for (LONG keepBoneNames : {0, 1}) {
        SCOPED_TRACE(keepBoneNames ? "own bone names" : "numbered bones");
        command.runParameters.keepBoneNames = keepBoneNames;
        ASSERT_EQ(write(), WriteOutcome::written);
        const std::string complete = ReadFile(path);
        int failures = 0;
        for (std::uint64_t n = 1;; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            ui.messages.clear();
            std::filesystem::remove(path);
            host::ResetFaults();
            host::FailNth(host::Fault::allocation, n);
            WriteOutcome result = write();
            bool fired = host::Count(host::Fault::allocation) >= n;
            host::ResetFaults();
            if (!fired) {
                EXPECT_EQ(result, WriteOutcome::written);
                break;
            }
            if (result == WriteOutcome::written) {
                EXPECT_TRUE(ui.messages.empty());
                EXPECT_EQ(ReadFile(path), complete);
                continue;
            }
            ++failures;
            EXPECT_EQ(result, WriteOutcome::failed);
            EXPECT_FALSE(ui.messages.empty());
            EXPECT_FALSE(testing_support::FileExists(path));
        }
        EXPECT_GT(failures, 0);
    }
}

}  // namespace
