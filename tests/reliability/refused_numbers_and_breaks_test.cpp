// Files that must not be written: one whose numbers came out infinite or
// NaN (normals of huge triangles, a keyframe that overflows), and every file an
// export has not finished when the person asks to stop. Each is said once,
// naming the object, the host counts it as a file not written, and the
// earlier file stays.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export_run.h"
#include "host_ui.h"
#include "signal_handling.h"
#include "test_support.h"

namespace {

using reliability::ExportChoices;
using reliability::ExportRun;
using testing_support::TempDir;

constexpr const char* kEarlier = "earlier";

std::string OneObject(const std::string& object)
{
    return R"({"fps": 30, "length": 1, "objects": [)" + object + "]}";
}

// A triangle with a weighted bone, `boneFields` placing the bone.
std::string RiggedTriangle(const std::string& points, const std::string& boneFields)
{
    return OneObject(R"({"type": "polygon", "name": "Body", "points": )" + points + R"(, "polygons": [[0,1,2]],
        "tags": [{"type": "vertexmap", "name": "W", "values": [1,1,1]}],
        "children": [{"type": "bone", "name": "B", "tags": [{"type": "restriction", "names": ["W"]}])" +
                     boneFields + "}]}");
}

TEST(RefusedNumbers, FileWithANumberThatIsNotFiniteIsNotWritten)
{
    const std::string plain = "[[0,0,0],[1,0,0],[0,1,0]]";
    const struct {
        const char* what;
        std::string scene;
        const char* file;  // the one refused; the other is written
        const char* other;
    } cases[] = {
        // The cross product of edges this long overflows: the normal is NaN.
        {"normals of points at 3e38", RiggedTriangle("[[0,0,0],[3e38,0,0],[0,3e38,0]]", ""), "Body.mesh.xml",
         "Body.skeleton.xml"},
        // A keyframe's move from the bind pose overflows: -6e38.
        {"a keyframe beyond the float range",
         RiggedTriangle(plain, R"(, "position": [3e38,0,0],
             "tracks": {"position": [{"frame": 0, "value": [3e38,0,0]}, {"frame": 10, "value": [-3e38,0,0]}]})"),
         "Body.skeleton.xml", "Body.mesh.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir home, out;
        testing_support::WriteFile(out / c.file, kEarlier);
        host::DocumentPtr document = testing_support::SceneFromJson(c.scene);
        ASSERT_TRUE(document);
        host::TakeFailures();
        ExportRun run = reliability::RunExport(document.get(), out.Path(), ExportChoices{}, home.Path());
        const std::string said = "Object \"Body\" gives a number that is infinite or not a number (its points or "
                                 "bones are degenerate or too large): \"" + out / c.file + "\" was not written.";
        EXPECT_EQ(std::count(run.messages.begin(), run.messages.end(), said), 1) << testing::PrintToString(run.messages);
        // To the host, a file the run did not write, for the reason said.
        const std::vector<host::HostFailure> failures = host::TakeFailures();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].file, out / c.file);
        EXPECT_EQ(failures[0].what, "was not written");
        EXPECT_EQ(failures[0].detail, said);
        EXPECT_EQ(testing_support::ReadFile(out / c.file), kEarlier);
        EXPECT_TRUE(testing_support::FileExists(out / c.other));
        ASSERT_FALSE(run.messages.empty());
        EXPECT_EQ(run.messages.back(), "0 object successfully exported.");  // its files are not all there
    }
}

TEST(RefusedNumbers, NothingIsWrittenOnceThePersonAskedToStop)
{
    TempDir home, out;
    host::DocumentPtr document = host::MakeDemoDocument();
    ASSERT_TRUE(document);
    testing_support::WriteFile(out / "Body.mesh.xml", kEarlier);
    host::RequestBreak();
    ExportRun run = reliability::RunExport(document.get(), out.Path(), ExportChoices{}, home.Path());
    host::ClearBreak();
    // Export-all stops before its first object.
    EXPECT_EQ(run.messages, std::vector<std::string>{"0 object successfully exported."});
    EXPECT_EQ(reliability::TreeBelow(out.Path()), std::vector<std::string>{"Body.mesh.xml"});
    EXPECT_EQ(testing_support::ReadFile(out / "Body.mesh.xml"), kEarlier);

    // One object: its files are given up as they are finished, each said once.
    ExportChoices single;
    single.exportAll = false;
    single.entry = 1;
    host::RequestBreak();
    run = reliability::RunExport(document.get(), out / "Body", single, home.Path());
    host::ClearBreak();
    EXPECT_EQ(run.messages, (std::vector<std::string>{"Export interrupted: \"" + out / "Body.mesh.xml" + "\" was not written.",
                                                     "Export interrupted: \"" + out / "Body.skeleton.xml" +
                                                         "\" was not written."}));
    EXPECT_EQ(testing_support::ReadFile(out / "Body.mesh.xml"), kEarlier);
}

}  // namespace
