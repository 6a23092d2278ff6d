// "Reduce keyframes" judged by OGRE: the reduced skeleton, played by OGRE
// against the same file unreduced at every frame the animation samples,
// keeps every vertex of the mesh within the tolerance (a fraction of the
// diagonal of the mesh's box at rest), keeps the first and the last
// keyframe of every track, and the console says how many it kept and the
// largest error; a bone that moves no vertex, itself or through the bones
// below it, keeps its keyframes as sampled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document_files.h"
#include "export_checks.h"
#include "exporter.h"
#include "fault_injection.h"
#include "ogre_support.h"
#include "test_support.h"

namespace {

constexpr const char* kAnimation = "Move";
constexpr int kFps = 30;
// What OGRE's own float arithmetic may add to a difference, per unit of
// the mesh's size.
constexpr double kFloatNoiseOfSize = 1e-5;

// JSON of a bone restricted to the map of its own name.
std::string Bone(const std::string& name, const std::string& fields, const std::string& children = "")
{
    return R"({"type": "bone", "name": ")" + name + R"(", "tags": [{"type": "restriction", "names": [")" + name +
           R"("]}])" + (fields.empty() ? "" : ", " + fields) + R"(, "children": [)" + children + "]}";
}

// Rotation keys at every frame 0 to `frames`, each angle a slow sine.
std::string TurningEveryFrame(int frames, double amplitude, double period, double phase)
{
    std::ostringstream keys;
    keys << R"("tracks": {"rotation": [)";
    for (int f = 0; f <= frames; ++f)
        keys << (f ? ", " : "") << R"({"frame": )" << f << R"(, "value": [)"
             << amplitude * std::sin(6.2831853 * f / period + phase) << ", "
             << 0.5 * amplitude * std::cos(6.2831853 * f / period) << ", 0]}";
    return keys.str() + "]}";
}

// A strip of quads up the y axis, two points a row, weighted row by row
// between the maps named in `rows` (one per row, blended half and half
// between neighbours at the quads' middles).
std::string Strip(const std::vector<std::string>& rows, const std::string& children)
{
    std::ostringstream points, polygons, tags;
    const int count = static_cast<int>(rows.size());
    for (int r = 0; r < count; ++r) {
        points << (r ? ", " : "") << "[0, " << r << ", 0], [1, " << r << ", 0.1]";
        if (r + 1 < count)
            polygons << (r ? ", " : "") << "[" << 2 * r << ", " << 2 * r + 1 << ", " << 2 * r + 3 << ", " << 2 * r + 2
                     << "]";
    }
    std::set<std::string> names(rows.begin(), rows.end());
    bool first = true;
    for (const std::string& name : names) {
        tags << (first ? "" : ", ") << R"({"type": "vertexmap", "name": ")" << name << R"(", "values": [)";
        for (int r = 0; r < count; ++r) {
            const double weight = rows[static_cast<std::size_t>(r)] == name ? 1 : 0;
            tags << (r ? ", " : "") << weight << ", " << weight;
        }
        tags << "]}";
        first = false;
    }
    return R"({"type": "polygon", "name": "Body", "points": [)" + points.str() + R"(], "polygons": [)" +
           polygons.str() + R"(], "tags": [)" + tags.str() + R"(], "children": [)" + children + "]}";
}

std::string Scene(const std::string& objects, int frames)
{
    return R"({"fps": 30, "length": )" + std::to_string(static_cast<double>(frames) / kFps) + R"(, "objects": [)" +
           objects + "]}";
}

constexpr int kFrames = 60;

// Three bones in a chain, each turning on every frame.
const std::string kChain = Scene(
    Strip({"Hip", "Hip", "Knee", "Knee", "Foot", "Foot"},
          Bone("Hip", TurningEveryFrame(kFrames, 0.4, 50, 0),
               Bone("Knee", R"("position": [0, 2, 0], )" + TurningEveryFrame(kFrames, 0.6, 35, 1),
                    Bone("Foot", R"("position": [0, 2, 0], )" + TurningEveryFrame(kFrames, 0.8, 80, 2))))),
    kFrames);

// A bone that moves no vertex of its own between two that do, a rigid
// part below the last, and a bone at the end that moves nothing at all.
const std::string kGaps = Scene(
    Strip({"Root", "Root", "Tip", "Tip"},
          Bone("Root", TurningEveryFrame(kFrames, 0.3, 60, 0),
               Bone("Between", R"("position": [0, 1, 0], )" + TurningEveryFrame(kFrames, 0.5, 40, 1),
                    Bone("Tip", R"("position": [0, 1, 0], )" + TurningEveryFrame(kFrames, 0.5, 70, 2),
                         R"({"type": "polygon", "name": "Shield", "position": [0.5, 1, 0],
                             "points": [[0, 0, 0], [0.5, 0, 0], [0, 0.5, 0]], "polygons": [[0, 1, 2]]},)" +
                             Bone("Nothing", R"("position": [0, 1, 0], )" + TurningEveryFrame(kFrames, 1, 30, 3)))))),
    kFrames);

// A bone that moves and scales by keys far apart, interpolated by the host
// per angle and component, which OGRE's linear interpolation of a
// quaternion does not follow: every frame's keyframe is needed where the
// turn is fast, few where it is slow.
const std::string kScaledAndEuler = Scene(Strip({"Arm", "Arm", "Hand", "Hand"}, Bone("Arm", R"("tracks": {
        "position": [{"frame": 0, "value": [0, 0, 0]}, {"frame": 60, "value": [2, 0, 1]}],
        "rotation": [{"frame": 0, "value": [0, 0, 0]}, {"frame": 20, "value": [1.5, 0.4, 0]},
                     {"frame": 60, "value": [1.6, 0.5, 0.1]}],
        "scale": [{"frame": 0, "value": [1, 1, 1]}, {"frame": 30, "value": [1.5, 0.8, 1]}, {"frame": 60, "value": [1, 1, 1]}]})",
                                                                      Bone("Hand", R"("position": [0, 2, 0], )" +
                                                                                       TurningEveryFrame(kFrames, 0.7, 45, 1)))),
                                          kFrames);

// A chain mirrored on the way down: OGRE derives a turn below a mirror as
// the opposite turn, so the file's keyframes of the bones below are the
// host's moves placed below their parents as the file places those.
const std::string kMirrored = Scene(
    Strip({"Hip", "Hip", "Knee", "Knee", "Foot", "Foot"},
          Bone("Hip", R"("scale": [-1, 1, 1], )" + TurningEveryFrame(kFrames, 0.4, 50, 0),
               Bone("Knee", R"("position": [0, 2, 0], "scale": [1, -1, 1], )" + TurningEveryFrame(kFrames, 0.6, 35, 1),
                    Bone("Foot", R"("position": [0, 2, 0], "scale": [1.5, 1.5, 1.5], )" +
                                     TurningEveryFrame(kFrames, 0.8, 80, 2))))),
    kFrames);

// A bone turning inside an uneven scale, which OGRE cannot follow exactly:
// its keyframes are the nearest turns and scales, themselves reduced.
const std::string kUnevenScale = Scene(
    Strip({"Hip", "Hip", "Knee", "Knee"},
          Bone("Hip", R"("scale": [2, 1, 0.5], )" + TurningEveryFrame(kFrames, 0.3, 50, 0),
               Bone("Knee", R"("position": [0, 2, 0], )" + TurningEveryFrame(kFrames, 0.6, 35, 1)))),
    kFrames);

// Keys between frames, with "Keys at the source's keys".
const std::string kBetweenFrames = Scene(Strip({"Arm", "Arm", "Hand", "Hand"}, Bone("Arm", R"("tracks": {
        "rotation": [{"frame": 0, "value": [0, 0, 0]}, {"frame": 2.5, "value": [0.3, 0, 0]},
                     {"frame": 7.25, "value": [0.2, 0.6, 0]}, {"frame": 30.5, "value": [1.5, 0.2, 0]},
                     {"frame": 60, "value": [0, 0, 0]}]})",
                                                                    Bone("Hand", R"("position": [0, 2, 0], "tracks": {
        "rotation": [{"frame": 0, "value": [0, 0, 0]}, {"frame": 11.75, "value": [0, 0.8, 0]}, {"frame": 60, "value": [0, 0, 0]}]})"))),
                                         kFrames);

struct ReductionCase {
    const char* name;
    std::string scene;  // a native scene, or an assimp test model's path below /usr/share/assimp/models
    Real tolerance;
    bool sourceKeys = false;
};

void PrintTo(const ReductionCase& c, std::ostream* out)
{
    *out << c.name << " within " << c.tolerance;
}

// The keyframes of each track of a skeleton file: their times.
std::vector<std::vector<double>> TrackTimes(const std::string& skeletonXml)
{
    std::vector<std::vector<double>> tracks;
    const std::optional<testing_support::XmlElement> root = testing_support::ReadXml(skeletonXml);
    if (!root)
        return tracks;
    for (const testing_support::XmlElement* track : root->All("track")) {
        tracks.emplace_back();
        for (const testing_support::XmlElement* key : track->All("keyframe"))
            tracks.back().push_back(key->Number("time"));
    }
    return tracks;
}

std::size_t KeyframeCount(const std::vector<std::vector<double>>& tracks)
{
    std::size_t count = 0;
    for (const std::vector<double>& track : tracks)
        count += track.size();
    return count;
}

// The diagonal of the box of every vertex of the mesh, unposed.
double MeshDiagonal(const Ogre::Mesh& mesh)
{
    Ogre::Vector3 low(INFINITY), high(-INFINITY);
    for (unsigned short s = 0; s < mesh.getNumSubMeshes(); ++s)
        for (const Ogre::Vector3& p : ogre_support::SubmeshPositions(*mesh.getSubMesh(s))) {
            low.makeFloor(p);
            high.makeCeil(p);
        }
    return (high - low).length();
}

class KeyframeReduction : public testing::TestWithParam<ReductionCase> {
protected:
    // Exports the object's mesh and its skeleton, unreduced or reduced, and
    // converts them keeping every keyframe; the binary's path, or "".
    std::string Export(BaseObject* object, BaseDocument* doc, bool reduce, const std::string& base)
    {
        Umbrix command;
        command.runParameters.exportNormals = 1;
        command.runParameters.exportSkeleton = 1;
        command.runParameters.animationName = kAnimation;
        command.runParameters.endFrame = static_cast<Real>(doc->GetMaxTime().GetFrame(doc->GetFps()));
        command.runParameters.sourceKeys = GetParam().sourceKeys;
        command.runParameters.reduceKeys = reduce;
        command.runParameters.reduceTolerance = GetParam().tolerance;
        const std::string mesh = folder / (base + ".mesh.xml"), skeleton = folder / (base + ".skeleton.xml");
        Filename meshName(mesh.c_str()), skeletonName(skeleton.c_str());
        EXPECT_EQ(command.WriteMeshXMLFile(object, doc, &meshName), WriteOutcome::written);
        EXPECT_EQ(command.WriteSkeletonXMLFile(object, doc, &skeletonName), WriteOutcome::written);
        for (const std::string& problem : testing_support::ExportProblems(mesh, skeleton))
            ADD_FAILURE() << problem;
        for (const std::string& xml : {mesh, skeleton}) {
            const ogre_support::Conversion conversion =
                ogre_support::Convert(xml, ogre_support::BinaryPathOf(xml), ogre_support::Keyframes::keepEvery);
            if (!conversion.ok) {
                ADD_FAILURE() << conversion.output;
                return "";
            }
        }
        return folder / base;
    }

    testing_support::ScriptedUi ui;
    testing_support::TempDir folder;
};

TEST_P(KeyframeReduction, OgrePlaysTheReducedSkeletonWithinTheToleranceOfTheSampledOne)
{
    const ReductionCase& c = GetParam();
    host::DocumentPtr doc;
    if (c.scene.front() == '{') {
        doc = testing_support::SceneFromJson(c.scene);
    } else {
        const std::string path = testing_support::AssimpTestModel(c.scene);
        if (path.empty())
            GTEST_SKIP() << c.scene << " is not installed";
        std::string error, notes;
        doc = host::LoadDocument(path, host::ImportOptions{}, &error, &notes);
        ASSERT_TRUE(doc) << error;
    }
    ASSERT_TRUE(doc);
    BaseObject* object = doc->GetFirstObject();
    const std::string full = Export(object, doc.get(), false, "full");
    ASSERT_FALSE(full.empty());
    ui.console.clear();
    const std::string reduced = Export(object, doc.get(), true, "reduced");
    ASSERT_FALSE(reduced.empty());

    // The keyframes: fewer, every track's first and last kept, and as the
    // console says.
    const auto fullTimes = TrackTimes(full + ".skeleton.xml"), reducedTimes = TrackTimes(reduced + ".skeleton.xml");
    ASSERT_EQ(fullTimes.size(), reducedTimes.size());
    for (std::size_t t = 0; t < fullTimes.size(); ++t) {
        ASSERT_FALSE(reducedTimes[t].empty()) << "track " << t;
        EXPECT_EQ(reducedTimes[t].front(), fullTimes[t].front()) << "track " << t;
        EXPECT_EQ(reducedTimes[t].back(), fullTimes[t].back()) << "track " << t;
    }
    const std::size_t fullCount = KeyframeCount(fullTimes), reducedCount = KeyframeCount(reducedTimes);
    EXPECT_LT(reducedCount, fullCount);
    const std::regex said(std::string(R"(Object ".*", animation ")") + kAnimation +
                          R"(": (\d+) of (\d+) keyframes kept, the largest error ([0-9.e-]+) of the size \(tolerance ([0-9.e-]+)\)\.)");
    // The reduction's one line, besides one of bones OGRE cannot follow.
    std::vector<std::string> lines;
    std::copy_if(ui.console.begin(), ui.console.end(), std::back_inserter(lines),
                 [](const std::string& line) { return line.find("OGRE cannot follow") == std::string::npos; });
    ASSERT_EQ(lines.size(), 1u);
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(lines[0], parts, said)) << lines[0];
    EXPECT_EQ(std::stoul(parts[1]), reducedCount);
    EXPECT_EQ(std::stoul(parts[2]), fullCount);
    const double largestSaid = std::stod(parts[3]);
    EXPECT_LE(largestSaid, c.tolerance * (1 + 1e-6));

    // OGRE's vertices, reduced against unreduced, at every time the
    // animation samples (the unreduced track has a keyframe at each time
    // it changes).
    std::string error;
    Ogre::MeshPtr mesh = ogre_support::LoadMesh(full + ".mesh", &error);
    ASSERT_TRUE(mesh) << error;
    Ogre::SkeletonPtr fullSkeleton = ogre_support::LoadSkeleton(full + ".skeleton", &error);
    ASSERT_TRUE(fullSkeleton) << error;
    Ogre::SkeletonPtr reducedSkeleton = ogre_support::LoadSkeleton(reduced + ".skeleton", &error);
    ASSERT_TRUE(reducedSkeleton) << error;
    std::set<double> times;
    for (const std::vector<double>& track : fullTimes)
        times.insert(track.begin(), track.end());
    for (int f = 0; f <= doc->GetMaxTime().GetFrame(doc->GetFps()); ++f)
        times.insert(static_cast<float>(f) / static_cast<float>(doc->GetFps()));
    const double diagonal = MeshDiagonal(*mesh);
    const double bound = c.tolerance * diagonal + kFloatNoiseOfSize * diagonal;
    double largest = 0;
    for (double time : times) {
        const auto expected = ogre_support::PosedTriangles(*mesh, fullSkeleton.get(), kAnimation, static_cast<float>(time));
        const auto actual = ogre_support::PosedTriangles(*mesh, reducedSkeleton.get(), kAnimation, static_cast<float>(time));
        ASSERT_EQ(expected.size(), actual.size());
        for (std::size_t t = 0; t < expected.size(); ++t)
            for (int k = 0; k < 3; ++k)
                largest = std::max(largest, double(expected[t].corners[k].distance(actual[t].corners[k])));
        ASSERT_LE(largest, bound) << "at " << time << " s";
    }
    // The error said is what the reduction measured, at most the tolerance:
    // never less than what OGRE shows.
    EXPECT_GE(largestSaid * diagonal + kFloatNoiseOfSize * diagonal, largest);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, KeyframeReduction,
    testing::Values(ReductionCase{"chain", kChain, 0.001f}, ReductionCase{"chain", kChain, 0.01f},
                    ReductionCase{"bones without vertices and a rigid part", kGaps, 0.002f},
                    ReductionCase{"scale and host interpolation", kScaledAndEuler, 0.001f},
                    ReductionCase{"keys between frames", kBetweenFrames, 0.001f, true},
                    ReductionCase{"mirrored chain", kMirrored, 0.001f},
                    ReductionCase{"turns inside an uneven scale", kUnevenScale, 0.001f},
                    ReductionCase{"capture", "BVH/01_03.bvh", 0.002f}));

// The reduction of one export of kGaps: every track's keyframe times, by
// bone name, and the console.
struct GapsExport {
    std::map<std::string, std::vector<double>> full, reduced;
    std::vector<std::string> console;
};

std::map<std::string, std::vector<double>> TimesByBone(const std::string& skeletonXml)
{
    std::map<std::string, std::vector<double>> tracks;
    const std::optional<testing_support::XmlElement> root = testing_support::ReadXml(skeletonXml);
    if (root)
        for (const testing_support::XmlElement* track : root->All("track"))
            for (const testing_support::XmlElement* key : track->All("keyframe"))
                tracks[track->Text("bone")].push_back(key->Number("time"));
    return tracks;
}

GapsExport ExportGaps(bool allTakes)
{
    std::string scene = kGaps;
    if (allTakes)
        scene.insert(1, R"("takes": [{"name": "First", "first": 0, "last": 29}, {"name": "Second", "first": 30, "last": 60}],)");
    host::DocumentPtr doc = testing_support::SceneFromJson(scene);
    GapsExport result;
    if (!doc)
        return result;
    testing_support::ScriptedUi ui;
    testing_support::TempDir folder;
    for (bool reduce : {false, true}) {
        Umbrix command;
        command.runParameters.exportSkeleton = 1;
        command.runParameters.keepBoneNames = 1;
        command.runParameters.animationName = kAnimation;
        command.runParameters.endFrame = kFrames;
        command.runParameters.exportAllTakes = allTakes;
        command.runParameters.reduceKeys = reduce;
        command.runParameters.reduceTolerance = 0.01f;
        const std::string xml = folder / "Body.skeleton.xml";
        Filename name(xml.c_str());
        EXPECT_EQ(command.WriteSkeletonXMLFile(doc->GetFirstObject(), doc.get(), &name), WriteOutcome::written);
        (reduce ? result.reduced : result.full) = TimesByBone(xml);
    }
    result.console = ui.console;
    return result;
}

TEST(KeyframeReductionOfBones, BoneThatMovesNoVertexKeepsItsKeyframes)
{
    const GapsExport exported = ExportGaps(false);
    ASSERT_EQ(exported.full.count("Nothing"), 1u);
    EXPECT_EQ(exported.reduced.at("Nothing"), exported.full.at("Nothing"));
    // Those above it are reduced, "Between" too: the bone below it moves vertices.
    for (const char* bone : {"Root", "Between", "Tip"})
        EXPECT_LT(exported.reduced.at(bone).size(), exported.full.at(bone).size()) << bone;
}

TEST(KeyframeReductionOfBones, EachTakeIsReducedAndSaidOnItsOwn)
{
    const GapsExport exported = ExportGaps(true);
    ASSERT_EQ(exported.console.size(), 2u);
    EXPECT_EQ(exported.console[0].rfind(R"(Object "Body", animation "First": )", 0), 0u) << exported.console[0];
    EXPECT_EQ(exported.console[1].rfind(R"(Object "Body", animation "Second": )", 0), 0u) << exported.console[1];
}

// The reduction's every allocation failing in turn: the file is written
// whole, or given up and said; never half written as if whole.
TEST(KeyframeReductionOfBones, FailedAllocationsGiveTheFileUpAndSayIt)
{
    host::DocumentPtr doc = testing_support::SceneFromJson(kGaps);
    ASSERT_TRUE(doc);
    testing_support::TempDir folder;
    const std::string xml = folder / "Body.skeleton.xml";
    auto run = [&](std::uint64_t failing, testing_support::ScriptedUi& ui) {
        Umbrix command;
        command.runParameters.exportSkeleton = 1;
        command.runParameters.animationName = kAnimation;
        command.runParameters.endFrame = kFrames;
        command.runParameters.sourceKeys = 1;
        command.runParameters.reduceKeys = 1;
        command.runParameters.reduceTolerance = 0.01f;
        Filename name(xml.c_str());
        host::ResetFaults();
        host::FailNth(host::Fault::allocation, failing);
        const WriteOutcome outcome = command.WriteSkeletonXMLFile(doc->GetFirstObject(), doc.get(), &name);
        const std::uint64_t reached = host::Count(host::Fault::allocation);
        host::ResetFaults();
        if (outcome == WriteOutcome::written)
            EXPECT_EQ(testing_support::SkeletonProblems(xml), std::vector<std::string>{});
        else
            EXPECT_FALSE(ui.messages.empty());
        return reached;
    };
    testing_support::ScriptedUi clean;
    const std::uint64_t allocations = run(0, clean);
    ASSERT_GT(allocations, 0u);
    for (std::uint64_t n = 1; n <= allocations && !HasFailure(); ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(allocations));
        testing_support::ScriptedUi ui;
        run(n, ui);
    }
}

}  // namespace
