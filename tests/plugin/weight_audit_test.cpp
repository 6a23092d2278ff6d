// The weight audit after a mesh export: one console line per submesh whose
// vertices OGRE will not play as written (more than 4 weights, weights not
// summing to 1, no weight at all), and the weights in the file unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exporter.h"
#include "test_support.h"

namespace {

using Weights = std::vector<std::vector<double>>;  // per bone, per point

// Builds a JSON array. std::to_string writes six decimals, so {1, 0.5} becomes "[1.000000,
// 0.500000]", and an empty vector gives "[]".
std::string Numbers(const std::vector<double>& values)
{
    std::string text;
    for (double value : values)
        text += (text.empty() ? "" : ", ") + std::to_string(value);
    return "[" + text + "]";
}

// A polygon object `name` of three points with one bone per weight map,
// bone k weighting the points by map "Wk".
std::string Rig(const std::string& name, const Weights& weights)
{
    // Each map entry starts with ", ", and the substr(2) below cuts the first one off. `weights`
    // therefore needs at least one bone: with none, `maps` stays empty and substr(2) throws.
    std::string maps, bones;
    for (std::size_t k = 0; k < weights.size(); ++k) {
        // This name is the only link between a bone and its weights: the vertex map carries it and
        // the bone's restriction tag refers to it.
        const std::string map = "W" + std::to_string(k);
        maps += R"(, {"type": "vertexmap", "name": ")" + map + R"(", "values": )" + Numbers(weights[k]) + "}";
        bones += std::string(k > 0 ? ", " : "") + R"({"type": "bone", "name": "B)" + std::to_string(k) +
                 R"(", "tags": [{"type": "restriction", "names": [")" + map + R"("]}]})";
    }
    return R"({"type": "polygon", "name": ")" + name +
           R"(", "points": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "polygons": [[0, 1, 2]], "tags": [)" +
           maps.substr(2) + R"(], "children": [)" + bones + "]}";
}

// Weights are listed by bone, so a vertex's weights are read down a column: {{1, 0.5, 1.002}} is
// one bone weighting three points, not one point with three weights.
struct AuditCase {
    const char* what;
    Weights weights;
    const char* line;  // empty: no line
};

class WeightAuditTest : public testing::TestWithParam<AuditCase> {
protected:
    std::string Export(const std::string& objectsJson, const std::string& objectName)
    {
        document_ = testing_support::SceneFromJson(R"({"objects": [)" + objectsJson + "]}");
        if (!document_)
            return "";
        BaseObject* object = document_->GetFirstObject();
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // void.
        EXPECT_EQ(object->GetName().Utf8(), objectName);
        command_.runParameters.exportSkeleton = 1;
        const std::string path = folder_ / (objectName + ".mesh.xml");
        Filename name(path.c_str());
        EXPECT_EQ(command_.WriteMeshXMLFile(object, document_.get(), &name), WriteOutcome::written);
        return testing_support::ReadFile(path);
    }

    testing_support::ScriptedUi ui_;
    testing_support::TempDir folder_;
    Umbrix command_;
    host::DocumentPtr document_;
};

TEST_P(WeightAuditTest, SaysWhatOgreChangesInOneLine)
{
    Export(Rig("Body", GetParam().weights), "Body");
    const std::string line = GetParam().line;
    // The whole list is compared, so a surplus line fails as well as a missing or different one.
    EXPECT_EQ(ui_.console, line.empty() ? std::vector<std::string>{} : std::vector<std::string>{line});
    EXPECT_TRUE(ui_.messages.empty());
}

// Starts with the bracket that closes the list of reasons, so an expected line must stop right
// after its last reason.
const char* const kKeeps = "): it keeps the 4 strongest weights of a vertex and scales them to sum to 1.";

// The first case has a vertex summing to 0.9995 and expects no line, while 1.002 in "sum off" is
// reported, so a small deviation is tolerated. In the last case point 0 sums to 1 but has six
// weights, and 0.05 is the strongest dropped. Point 1 keeps 0.3, 0.3, 0.2 and 0.2, drops 0.12 and
// 0.1, and sums to 1.22, so it counts under two reasons. Point 2 counts only as without weights.
// That makes four mentions for three vertices.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeightAuditTest,
    testing::Values(
        AuditCase{"weights OGRE keeps", {{1, 0.5, 0.9995}, {0, 0.5, 0}}, ""},
        AuditCase{"five weights",
                  {{0.3, 1, 1}, {0.1, 0, 0}, {0.25, 0, 0}, {0.15, 0, 0}, {0.2, 0, 0}},
                  "Object \"Body\": OGRE changes the weights of 1 of 3 vertices (1 with more than 4 weights, "
                  "the strongest it drops 0.1): it keeps the 4 strongest weights of a vertex and scales them to "
                  "sum to 1."},
        AuditCase{"sum off", {{1, 0.5, 1.002}},
                  "Object \"Body\": OGRE changes the weights of 2 of 3 vertices (2 not summing to 1): it keeps the "
                  "4 strongest weights of a vertex and scales them to sum to 1."},
        AuditCase{"no weight", {{1, 1, 0}},
                  "Object \"Body\": OGRE changes the weights of 1 of 3 vertices (1 without weights): it keeps the "
                  "4 strongest weights of a vertex and scales them to sum to 1."},
        AuditCase{"all three, the strongest dropped over all vertices",
                  {{0.3, 0.3, 0}, {0.3, 0.3, 0}, {0.2, 0.2, 0}, {0.1, 0.12, 0}, {0.05, 0.2, 0}, {0.05, 0.1, 0}},
                  "Object \"Body\": OGRE changes the weights of 3 of 3 vertices (2 with more than 4 weights, the "
                  "strongest it drops 0.12; 1 not summing to 1; 1 without weights): it keeps the 4 strongest "
                  "weights of a vertex and scales them to sum to 1."}),
    [](const testing::TestParamInfo<AuditCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "five
        // weights" becomes "five_weights". Two cases must not end up with the same name.
        std::string name = info.param.what;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(WeightAuditTest, EverySubmeshHasItsLineAndTheFileKeepsTheWeights)
{
    const std::string text = Export(R"({"type": "null", "name": "Pair", "children": [)" +
                                        Rig("Left", {{1, 0.5, 1}}) + ", " + Rig("Right", {{1, 1, 0}}) + "]}",
                                    "Pair");
    EXPECT_EQ(ui_.console, (std::vector<std::string>{
                               "Object \"Left\": OGRE changes the weights of 1 of 3 vertices (1 not summing to 1" +
                                   std::string(kKeeps),
                               "Object \"Right\": OGRE changes the weights of 1 of 3 vertices (1 without weights" +
                                   std::string(kKeeps)}));
    EXPECT_NE(text.find("vertexindex=\"1\" boneindex=\"0\" weight=\"0.5\""), std::string::npos);
    // Right's vertex without weights gets no assignment: Left's three and
    // Right's two.
    std::size_t assignments = 0;
    for (std::size_t at = text.find("<vertexboneassignment "); at != std::string::npos;
         at = text.find("<vertexboneassignment ", at + 1))
        ++assignments;
    EXPECT_EQ(assignments, 5u);
}

// A file whose skeleton is switched off (a bone without a restriction tag)
// links none, so OGRE does not skin it: its weights get no line.
TEST_F(WeightAuditTest, MeshWithoutItsSkeletonGetsNoLine)
{
    std::string rig = Rig("Body", {{1, 1, 0}});
    rig.insert(rig.rfind("]}"), R"(, {"type": "bone", "name": "Bare"})");
    const std::string text = Export(rig, "Body");
    EXPECT_EQ(text.find("<skeletonlink"), std::string::npos);
    EXPECT_TRUE(ui_.console.empty()) << ui_.console.front();
    EXPECT_EQ(ui_.messages.size(), 1u);
}

}  // namespace
