// The host program `umbrix` run as a person runs it: inline scenes, the
// export command's results and messages, its file names, the converter,
// the command listing, the exit statuses and the closing list of failures,
// checked through the transcript and the files written.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "json_text.h"
#include "ogre_support.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::ScratchRoot;
using testing_support::TempDir;

// Writes NAME for NAME.xml, as OgreXMLConverter does.
const char* const kSucceedingConverter = UMBRIX_FAKE_CONVERTER;
// The converter proper, at a path set by the build. Tests that need its real behaviour check that
// the file exists and skip themselves where it is missing; the others make do with the fake one or
// with shell scripts.
const char* const kOgreConverter = UMBRIX_OGRE_CONVERTER;

// Three points, so a vertex map laid over it needs three values, as in Rigged's "values": [1,1,1].
// The text is a bare run of JSON members without braces, to be pasted inside an object.
const std::string kTriangle = R"("points": [[0,0,0],[1,0,0],[0,1,0]], "polygons": [[0,1,2]])";

// `extra` is pasted straight after the polygons, before the closing brace, so it must be empty or
// begin with a comma. The name goes through JsonString, which adds the quotes and escapes it; that
// is what lets tests use names holding quotes, tabs or slashes.
std::string Polygon(const std::string& name, const std::string& extra = "")
{
    return R"({ "type": "polygon", "name": )" + app::JsonString(name) + ", " + kTriangle + extra + " }";
}

// A polygon object with one weighted bone; without `restricted` the bone
// lacks its restriction tag.
std::string Rigged(const std::string& name, bool restricted = true)
{
    // The restriction tag ties bone B to the vertex map W by name, so the "W" here and the one in
    // the polygon's own tags must stay the same.
    std::string tags = restricted ? R"(, "tags": [ { "type": "restriction", "names": ["W"] } ])" : "";
    // KeyframeOptionsReachTheSkeleton searches this text for the second key and for the opening of
    // "tracks" and replaces a fixed number of characters there. A change of spacing or values here
    // has to be carried over to that test.
    return Polygon(name, R"(, "tags": [ { "type": "vertexmap", "name": "W", "values": [1,1,1] } ],
      "children": [ { "type": "bone", "name": "B")" + tags + R"(,
        "tracks": { "rotation": [ { "frame": 0, "value": [0,0,0] }, { "frame": 10, "value": [0,0,1] } ] } } ])");
}

// Joins the objects into a document of one second at 30 frames a second, so its animation runs
// from frame 0 to 30, which is 31 frames. The text begins with the opening brace; tests add a
// "takes" member by inserting it at index 1, with a comma at its end.
std::string Scene(const std::vector<std::string>& objects)
{
    std::string list;
    for (const std::string& object : objects)
        list += (list.empty() ? "" : ",\n") + object;
    return R"({ "fps": 30, "length": 1, "objects": [ )" + list + " ] }";
}

// Builds a transcript line exactly as the program writes it, since tests compare whole lines.
// `fields` follows the kind without a separator, so it must begin with a comma when it isn't
// empty, and the order and spacing of the fields count.
std::string Event(const std::string& kind, const std::string& fields)
{
    return R"({"event":")" + kind + "\"" + fields + "}";
}
std::string MessageEvent(const std::string& text)
{
    return Event("message", ",\"text\":" + app::JsonString(text));
}

// What one run left behind: exit status, both output streams and the transcript split into lines.
// Umbrix() fills it by position, so the order of the members must stay status, out, err, events.
struct Outcome {
    int status = -1;
    std::string out, err;
    std::vector<std::string> events;

    // Picks the transcript lines of one kind, in the order they were written. The test is on the
    // start of the line and takes in the quote that closes the kind, so a kind that merely begins
    // with the same letters does not match.
    std::vector<std::string> Of(const std::string& kind) const
    {
        std::vector<std::string> found;
        for (const std::string& line : events)
            if (line.rfind(R"({"event":")" + kind + "\"", 0) == 0)
                found.push_back(line);
        return found;
    }
    std::vector<std::string> Messages() const { return Of("message"); }
    // The lines of standard error that list a failure, after the heading.
    std::vector<std::string> FailureLines() const;
};

// Splits at newlines and keeps just the lines that end in one: "a\nb\n" gives a and b, while
// "a\nb" gives a alone. Empty text gives no lines, and an empty line in the middle stays as an
// empty string.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The number of failures follows directly after this text, which is why it ends in a space and why
// FailureLines matches just the beginning of the line.
const char* const kFailureHeading = "umbrix: the command ran, but the host saw ";

// Takes what stands after the heading on standard error as failures, one a line, without looking
// at their form; a line of another sort printed after the heading would therefore be counted too.
// Notes printed before the heading are left out, and without a heading the list is empty.
std::vector<std::string> Outcome::FailureLines() const
{
    std::vector<std::string> lines = Lines(err);
    auto heading = std::find_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.rfind(kFailureHeading, 0) == 0; });
    if (heading == lines.end())
        return {};
    return {heading + 1, lines.end()};
}

// Turns the expected message texts into transcript lines, so that one comparison with Messages()
// checks text, number and order at once.
std::vector<std::string> MessageEvents(const std::vector<std::string>& texts)
{
    std::vector<std::string> events;
    for (const std::string& text : texts)
        events.push_back(MessageEvent(text));
    return events;
}

// Gives each test a temporary folder of its own. The scene, the transcript, the scripts and the
// plug-in's home lie beside out() and not in it, so that OutputFiles() shows what the export wrote
// and nothing of the test's own making, unless a test puts it there.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(home());
        fs::create_directories(out());
    }
    std::string home() const { return dir / "home"; }
    std::string out() const { return dir / "out"; }
    std::string in(const std::string& name) const { return out() + "/" + name; }

    // Runs umbrix on `scene` (empty: the demo document) inside out().
    Outcome Umbrix(const std::string& scene, std::vector<std::string> args)
    {
        std::string transcript = dir / "transcript.jsonl";
        // A test may run the program several times with the same transcript path. Removing the old
        // file keeps a run that stops before writing its transcript from being judged by the
        // events of the run before.
        fs::remove(transcript);
        std::vector<std::string> all;
        // With an empty text no scene argument is passed at all, and the program then takes its
        // demo document. An empty document is something else: Scene({}) gives a file whose object
        // list has no entries.
        if (!scene.empty()) {
            testing_support::WriteFile(dir / "scene.json", scene);
            all.push_back(dir / "scene.json");
        }
        // The test's own arguments come after these, so a test can add options but always has this
        // home and this transcript set before them.
        all.insert(all.end(), {"--plugin-home", home(), "--transcript", transcript});
        all.insert(all.end(), args.begin(), args.end());
        testing_support::ProgramResult result = testing_support::RunUmbrix(all, out());
        return Outcome{result.status, result.out, result.err, Lines(ReadFile(transcript))};
    }

    std::string Script(const std::string& name, const std::string& body, mode_t mode = 0755)
    {
        fs::create_directories(dir / "tools");
        std::string path = dir / ("tools/" + name);
        testing_support::WriteFile(path, "#!/bin/sh\n" + body);
        chmod(path.c_str(), mode);
        return path;
    }

    // Names of the entries directly in out(), folders included, without looking into them. A
    // directory iterator has no fixed order, so the list is sorted; the sort is by byte value,
    // which puts capitals before small letters, and expected lists must be written in that order.
    std::vector<std::string> OutputFiles() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(out()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The place where the conversions make their umbrix-convert- folders. Kept() lists those still
    // there after a run, which is how tests tell a failed conversion, whose log is kept, from one
    // that cleaned up after itself.
    ScratchRoot scratch;
    TempDir dir;
};

// Runs the command through its outcomes: cancelled, nothing to export, one object, and all
// objects, with and without skeletons and takes. Each row fixes the exact messages, the exit
// status and the complete list of files, so an extra file or message fails as surely as a missing
// one.
TEST_F(ProgramTest, ResultsOfTheExportCommand)
{
    struct Case {
        const char* path;
        std::string scene;
        std::vector<std::string> args;
        std::vector<std::string> messages;
        int status;
        std::vector<std::string> files;
    };
    // The light is there to be passed over: with --all this scene reports one object, not two.
    const std::string cubeAndLight = Scene({Polygon("Cube"), R"({ "type": "light", "name": "Sun" })"});
    std::string withTakes = Scene({Rigged("Arm"), Rigged("Leg")});
    // Two takes share the name Walk, and an animation's name must be unique within a skeleton. The
    // second is therefore expected as Walk_2, with its own frames 0 to 30 and not those of the
    // first.
    withTakes.insert(1, R"( "takes": [ { "name": "Idle", "first": 0, "last": 9 }, { "name": "Walk", "first": 10, "last": 30 },
                                       { "name": "Walk", "first": 0, "last": 30 } ],)");
    // The same list of animations ends both the single object's message and the export-all
    // message, which differ in what stands before it.
    const std::string clips =
        R"(3 animations: "Idle" (frames 0 to 9), "Walk" (frames 10 to 30), "Walk_2" (frames 0 to 30).)";
    // In the last row the light has no place in the count and the null Group is one object with
    // its child Part inside, so three top-level objects and one child come to two files: Cube and
    // Group.
    const Case cases[] = {
        {"Cancel", cubeAndLight, {"--object", "Cube", "--cancel"}, {}, 1, {}},
        {"nothing exportable", Scene({R"({ "type": "camera", "name": "Cam" })"}), {"--all"},
         {"There is no object to export."}, 1, {}},
        {"empty document", Scene({}), {}, {"There is no object to export."}, 1, {}},
        {"single object", cubeAndLight, {"--object", "Cube", "--no-convert"},
         {"Object exported successfully."}, 0, {"Cube.mesh.xml"}},
        {"single object with skeleton", Scene({Rigged("Arm")}), {"--object", "Arm", "--no-convert"},
         {"Object exported successfully.", "Skeleton exported successfully."}, 0,
         {"Arm.mesh.xml", "Arm.skeleton.xml"}},
        {"single object with all takes", withTakes, {"--object", "Arm", "--all-takes", "--no-convert"},
         {"Object exported successfully.", "Skeleton exported successfully with " + clips}, 0,
         {"Arm.mesh.xml", "Arm.skeleton.xml"}},
        {"export all with all takes", withTakes, {"--all", "--all-takes", "--no-convert"},
         {"2 objects successfully exported, their skeletons with " + clips}, 0,
         {"Arm.mesh.xml", "Arm.skeleton.xml", "Leg.mesh.xml", "Leg.skeleton.xml"}},
        {"export all, one", cubeAndLight, {"--all", "--no-convert"}, {"1 object successfully exported."}, 0,
         {"Cube.mesh.xml"}},
        {"export all, two",
         Scene({Polygon("Cube"), R"({ "type": "light" })",
                R"({ "type": "null", "name": "Group", "children": [ )" + Polygon("Part") + " ] }"}),
         {"--all", "--no-convert"}, {"2 objects successfully exported."}, 0, {"Cube.mesh.xml", "Group.mesh.xml"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The rows share one output folder, and the file list is compared in full, so what the
        // previous row wrote has to go first.
        for (const std::string& file : OutputFiles())
            fs::remove(in(file));
        Outcome run = Umbrix(c.scene, c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.Messages(), MessageEvents(c.messages));
        EXPECT_EQ(OutputFiles(), c.files);
        ASSERT_FALSE(run.events.empty());
        // The transcript closes with the command's own result, 1 for success and 0 otherwise,
        // which is the reverse of the exit status 0 and 1 of these rows. The assertion above
        // guards back(), which must not be called on an empty list.
        EXPECT_EQ(run.events.back(), Event("result", ",\"value\":" + std::to_string(c.status == 0 ? 1 : 0)));
        // Messages reach standard output in order, too.
        std::vector<std::string> printed = Lines(run.out);
        for (const std::string& message : c.messages)
            EXPECT_NE(std::find(printed.begin(), printed.end(), message), printed.end()) << message;
    }
}

// --source-keys adds the keyframe between frames; --reduce-keys leaves out
// those the engine interpolates and says what it kept on the console.
TEST_F(ProgramTest, KeyframeOptionsReachTheSkeleton)
{
    // Moves the second rotation key from frame 10 to 4.5, between two frames. The 33 characters
    // replaced are exactly the old key's text; another length would leave a broken piece of JSON
    // behind.
    std::string scene = Rigged("Arm");
    scene.replace(scene.find(R"({ "frame": 10, "value": [0,0,1] })"), 33, R"({ "frame": 4.5, "value": [0,0,0.2] })");
    const std::string keys = R"("tracks": { "position": [ { "frame": 0, "value": [0,0,0] }, { "frame": 30, "value": [0,3,0] } ],)";
    // The 11 characters replaced are the opening of the "tracks" member. The new text opens it
    // again with a position track in front, a straight move from 0 to 3 along Y over frames 0 to
    // 30, so the bone changes on each frame and not just up to 4.5.
    scene.replace(scene.find(R"("tracks": {)"), 11, keys);
    // Exports Arm with the given options and counts the keyframes in its skeleton file. The search
    // text ends in a space so that the enclosing "<keyframes>" element is not counted as one. The
    // console lines are replaced on each call, so afterwards they are those of the last run.
    auto keyframes = [&](const std::vector<std::string>& options, std::vector<std::string>* console) {
        std::vector<std::string> args{"--object", "Arm", "--no-convert"};
        args.insert(args.end(), options.begin(), options.end());
        Outcome run = Umbrix(Scene({scene}), args);
        EXPECT_EQ(run.status, 0) << run.err;
        *console = run.Of("console");
        const std::string text = ReadFile(in("Arm.skeleton.xml"));
        std::size_t count = 0;
        for (std::size_t at = text.find("<keyframe "); at != std::string::npos; at = text.find("<keyframe ", at + 1))
            ++count;
        return count;
    };
    std::vector<std::string> console;
    // One bone keyed on frames 0 to 30 gives 31 keyframes. Keeping the source's key at 4.5 adds
    // one, since it falls on no whole frame, and makes 32.
    EXPECT_EQ(keyframes({}, &console), 31u);
    EXPECT_EQ(keyframes({"--source-keys"}, &console), 32u);
    // The turn ends at 4.5 and the move is straight: its first, the key's
    // and its last stay.
    EXPECT_EQ(keyframes({"--source-keys", "--reduce-keys", "0.001"}, &console), 3u);
    ASSERT_EQ(console.size(), 2u);  // "ok", then the reduction's line
    // The text is searched for inside a JSON line, where the quotes round the names are escaped;
    // that is why the raw string holds backslashes.
    EXPECT_NE(console[1].find(R"(Object \"Arm\", animation \"anim\": 3 of 32 keyframes kept)"), std::string::npos)
        << console[1];
}

// At most two suffixes are taken off the chosen name: "model.mesh.xml" and "model.xml" both give
// "model", and "a.b.c" gives "a". Without -o the object's own name, Arm, is the base. Of the 300
// letters 241 stay; with the 13 characters of ".skeleton.xml" that makes 254, within the 255 bytes
// a file name may have on common Linux file systems.
TEST_F(ProgramTest, SingleObjectFileNamesDropTwoSuffixes)
{
    struct Case {
        std::string chosen;
        std::string base;
    };
    // A chosen name too long for a file name is cut to fit.
    for (const Case& c : {Case{"model.mesh.xml", "model"}, Case{"model.xml", "model"}, Case{"model", "model"},
                          Case{"a.b.c", "a"}, Case{"", "Arm"},
                          Case{std::string(300, 'c') + ".mesh.xml", std::string(241, 'c')}}) {
        SCOPED_TRACE(c.chosen.empty() ? "default target" : c.chosen);
        for (const std::string& file : OutputFiles())
            fs::remove(in(file));
        std::vector<std::string> args{"--object", "Arm", "--no-convert"};
        if (!c.chosen.empty())
            args.insert(args.end(), {"-o", in(c.chosen)});
        Outcome run = Umbrix(Scene({Rigged("Arm")}), args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(OutputFiles(), (std::vector<std::string>{c.base + ".mesh.xml", c.base + ".skeleton.xml"}));
        // The mesh names its skeleton by file name, so the link has to use the same shortened base
        // as the file. With the original name in it, the engine would look for a skeleton that was
        // never written.
        EXPECT_NE(ReadFile(in(c.base + ".mesh.xml")).find("skeletonlink name=\"" + c.base + ".skeleton\""),
                  std::string::npos);
    }
}

// The second Twin gets the suffix _2 instead of overwriting the first. Neither has bones, so there
// is one XML file and one converter launch for each object.
TEST_F(ProgramTest, ExportAllGivesObjectsOfTheSameNameFilesOfTheirOwn)
{
    Outcome run = Umbrix(Scene({Polygon("Twin"), Polygon("Twin")}), {"--all", "--converter", kSucceedingConverter});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.Messages(), MessageEvents({"2 objects successfully exported."}));
    EXPECT_EQ(OutputFiles(),
              (std::vector<std::string>{"Twin.mesh", "Twin.mesh.xml", "Twin_2.mesh", "Twin_2.mesh.xml"}));
    EXPECT_EQ(run.Of("launch").size(), 2u);
}

// The plug-in's own messages stay as they are; the exit status and the
// failure lines (tested with the other failures) say nothing was converted.
TEST_F(ProgramTest, ConversionWithoutAConverterLocation)
{
    // For a single object the request to locate the converter takes the place of the success
    // message. Export-all below still reports its object as exported, and there the exit status 3
    // is what tells a caller that the conversion did not happen.
    Outcome single = Umbrix(Scene({Rigged("Arm")}), {"--object", "Arm", "--convert"});
    EXPECT_EQ(single.status, 3) << single.err;
    EXPECT_EQ(single.Messages(),
              MessageEvents({"You must select the location of your converter (OgreXMLConverter.exe)."}));
    EXPECT_TRUE(single.Of("launch").empty());

    Outcome all = Umbrix(Scene({Rigged("Arm")}), {"--all", "--convert"});
    EXPECT_EQ(all.status, 3) << all.err;
    EXPECT_EQ(all.Messages(), MessageEvents({"1 object successfully exported."}));
    EXPECT_TRUE(all.Of("launch").empty());
}

// A converter location that cannot run is an error of the command line:
// refused with the reason, remembered nowhere, nothing exported.
TEST_F(ProgramTest, ConverterThatCannotRunIsRefusedAndNotRemembered)
{
    struct Case {
        const char* what;
        std::string converter;
        std::string reason;
    };
    // Each row fails a different check on the path: it does not exist, it is a folder, it is a
    // regular file without execute permission, or it exists and is neither file nor folder.
    const Case cases[] = {
        {"missing", dir / "no-such-converter", "no such file"},
        {"a folder", "/usr/bin", "a folder, not a program"},
        {"not executable", Script("plain", "exit 0\n", 0644), "not executable"},
        {"no regular file", "/dev/null", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome run = Umbrix(Scene({Polygon("Cube")}), {"--object", "Cube", "--converter", c.converter});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("--converter: cannot run " + app::JsonString(c.converter) + ": " + c.reason),
                  std::string::npos)
            << run.err;
        // The preferences file is where a converter is remembered. Its absence shows that the path
        // was refused before it was stored, so a mistyped location cannot spoil later runs.
        EXPECT_FALSE(FileExists(home() + "/preferences.txt"));
        EXPECT_TRUE(OutputFiles().empty());
        EXPECT_TRUE(run.Of("launch").empty());
    }
}

// The exit status says whether the run went through without a failure the
// host saw; each failure is one line on standard error, with the
// converter's own error line and its kept log.
TEST_F(ProgramTest, ExitStatusTellsWhetherTheHostSawAFailure)
{
    // The rows share this scene, and the failure lines name the file in JSON quoting, so the
    // expected beginnings are built with JsonString as well.
    const std::string cube = Scene({Polygon("Cube")});
    const std::string cubeFile = app::JsonString(in("Cube.mesh.xml"));
    const std::string vanishing = dir / "vanishing-converter";
    struct Case {
        const char* what;
        std::string scene;
        std::vector<std::string> args;
        int status;
        // Just the start can be compared, because the path of the kept log that ends many of these
        // lines is different on each run.
        std::vector<std::string> lines;  // the start of each failure line
        // Prepares what a row needs in the file system. It runs after the clean-up and before the
        // program, and does nothing unless the row gives its own.
        std::function<void()> before = [] {};
    };
    // The first failing script prints its error between two other lines and in colour; the
    // expected line holds the error alone, without the colour codes. A script that sleeps 30 s is
    // cut off after 0.3 s. When no converter is located the files are gathered into one line, the
    // first by name and the rest by number: Arm's mesh, its skeleton and Cube's mesh give "and 2
    // more".
    const std::vector<Case> cases = {
        {"clean, single object", cube, {"--object", "Cube", "--converter", kSucceedingConverter}, 0, {}},
        {"clean, export all", Scene({Rigged("Arm"), Polygon("Cube")}), {"--all", "--converter", kSucceedingConverter},
         0, {}},
        {"clean, no conversion", cube, {"--object", "Cube", "--no-convert"}, 0, {}},
        {"converter exits with an error", cube,
         {"--object", "Cube", "--converter",
          Script("fails", "echo 'Reading'\necho '\033[31;1mError: Material with the name M already exists.\033[0m'"
                          "\necho 'Unregistering'\nexit 3\n")},
         3, {cubeFile + ": fails exited with status 3: Error: Material with the name M already exists. (log: "}},
        {"converter crashes", cube, {"--object", "Cube", "--converter", Script("crashes", "kill -SEGV $$\n")}, 3,
         {cubeFile + ": crashes was killed by signal 11 (log: "}},
        {"converter stopped by the time limit", cube,
         {"--object", "Cube", "--converter", Script("hangs", "sleep 30\n"), "--converter-timeout", "0.3"}, 3,
         {cubeFile + ": hangs was stopped after the time limit of 0.3 s (log: "}},
        {"converter writes nothing", cube, {"--object", "Cube", "--converter", "/bin/true"}, 3,
         {cubeFile + ": true wrote nothing (log: "}},
        {"converter writes an empty file", cube,
         {"--object", "Cube", "--converter", Script("empty", ": > \"${1%.xml}\"\n")}, 3,
         {cubeFile + ": empty wrote an empty Cube.mesh (log: "}},
        {"remembered converter gone", cube, {"--object", "Cube"}, 3,
         {cubeFile + ": vanishing-converter could not start: No such file or directory"},
         [&] {
             // To get a remembered converter that is gone, a copy is made, stored by a cancelled
             // run with the same home, and then deleted. The row's own run names no converter, so
             // it falls back on the remembered path and finds nothing to start.
             fs::copy_file(kSucceedingConverter, vanishing);
             testing_support::RunUmbrix({"--plugin-home", home(), "--converter", vanishing, "--cancel"}, out());
             fs::remove(vanishing);
         }},
        {"every file of export all", Scene({Rigged("Arm"), Polygon("Cube")}),
         {"--all", "--converter", Script("fails2", "echo 'Error: broken' >&2\nexit 1\n")}, 3,
         {app::JsonString(in("Arm.mesh.xml")) + ": fails2 exited with status 1: Error: broken (log: ",
          app::JsonString(in("Arm.skeleton.xml")) + ": fails2 exited with status 1: Error: broken (log: ",
          cubeFile + ": fails2 exited with status 1: Error: broken (log: "}},
        {"no converter located, single object", cube, {"--object", "Cube"}, 3,
         {cubeFile + ": was not converted: no converter is located"}},
        {"no converter located, export all", Scene({Rigged("Arm"), Polygon("Cube")}), {"--all"}, 3,
         {app::JsonString(in("Arm.mesh.xml")) +
          ": and 2 more OGRE XML files were not converted: no converter is located"}},
        {"file that cannot be written", Scene({Polygon("Blocked")}), {"--all", "--no-convert"}, 3,
         {app::JsonString(in("Blocked.mesh.xml")) + ": could not be written: "},
         [&] { fs::create_directory(in("Blocked.mesh.xml")); }},
        // The cross product of edges this long overflows: the plug-in gives
        // the file up, with its message as the reason.
        {"file the command gives up", Scene({R"({ "type": "polygon", "name": "Huge",
            "points": [[0,0,0],[3e38,0,0],[0,3e38,0]], "polygons": [[0,1,2]] })"}),
         {"--object", "Huge", "--no-convert"}, 3,
         {app::JsonString(in("Huge.mesh.xml")) + ": was not written: Object \"Huge\" gives a number that is "
                                                 "infinite or not a number"}},
        {"cancelled", cube, {"--object", "Cube", "--converter", kSucceedingConverter, "--cancel"}, 1, {}},
        {"nothing to export", Scene({R"({ "type": "camera", "name": "Cam" })"}), {"--all"}, 1, {}},
        {"empty document", Scene({}), {"--all", "--converter", "/bin/true"}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& file : OutputFiles())
            fs::remove_all(in(file));
        // Forgets the converter stored by the row before; otherwise the rows that expect "no
        // converter is located" would find one. This has to come before c.before(), which for one
        // row stores a converter on purpose.
        fs::remove(home() + "/preferences.txt");
        c.before();
        Outcome run = Umbrix(c.scene, c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        std::vector<std::string> lines = run.FailureLines();
        // An assertion and not an expectation, because the loop below uses one index for both
        // lists and would read past the end of the shorter one.
        ASSERT_EQ(lines.size(), c.lines.size()) << run.err;
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].rfind("umbrix: " + c.lines[i], 0), 0u) << lines[i];
        // A run without failures must not print a line of the program's own on standard error at
        // all; otherwise the heading must state the same number of failures as there are lines.
        if (c.lines.empty())
            EXPECT_EQ(run.err.find("umbrix:"), std::string::npos) << run.err;
        else
            EXPECT_NE(run.err.find(kFailureHeading + std::to_string(c.lines.size())), std::string::npos) << run.err;
        // The transcript carries one failure event for each line on standard error, so a caller
        // reading either gets the same count.
        EXPECT_EQ(run.Of("failure").size(), c.lines.size());
        // The escape character begins terminal colour codes. The first failing script prints some,
        // and they must not reach either stream.
        EXPECT_EQ(run.out.find('\033'), std::string::npos);
        EXPECT_EQ(run.err.find('\033'), std::string::npos);
        EXPECT_FALSE(FileExists(in("OgreXMLConverter.log")));
        // Only a failed conversion keeps its scratch folder, the one it names.
        std::size_t logs = 0;
        // Adds 1 for each failure line that names a folder under the scratch root. A converter
        // that never started has no log and adds nothing; three failed conversions in an
        // export-all add three. The sum must equal the number of folders still there.
        for (const std::string& line : lines)
            logs += line.find("(log: " + scratch.Path() + "/umbrix-convert-") != std::string::npos;
        EXPECT_EQ(scratch.Kept().size(), logs);
        // Clears the kept folders so that the next row's count starts from none.
        for (const std::string& kept : scratch.Kept())
            fs::remove_all(scratch.Path() + "/" + kept);
    }
}

// Answers the dialog takes otherwise than given are said on standard
// error, and the export goes on: a range whose start is at or past its end
// becomes the whole animation (the dialog's own rule), and "Export all
// takes" stays off where the document has no takes.
TEST_F(ProgramTest, AnswersTheDialogTakesOtherwiseAreNotedAndTheExportGoesOn)
{
    // Each row compares the whole of standard error with its note, so an empty note means that
    // nothing may be printed there. A start equal to the end, 10 and 10, already counts as past
    // it, while 5 to 20 is taken as given.
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string note;  // empty: none
    } cases[] = {
        {"start at the end", {"--start", "10", "--end", "10"},
         "umbrix: the start frame 10 is at or past the end frame 10: the dialog exports the whole animation instead, "
         "frames 0 to 30\n"},
        {"start past the end", {"--start", "20", "--end", "5"},
         "umbrix: the start frame 20 is at or past the end frame 5: the dialog exports the whole animation instead, "
         "frames 0 to 30\n"},
        {"a range that holds", {"--start", "5", "--end", "20"}, ""},
        {"all takes without takes", {"--all-takes"},
         "umbrix: --all-takes: the document has no takes; the export goes on with its one animation\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"--object", "Arm", "--no-convert"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome run = Umbrix(Scene({Rigged("Arm")}), args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, c.note);
        EXPECT_TRUE(FileExists(in("Arm.mesh.xml")));
    }
    // The whole animation: the bone's keyframes from frame 0 to 30.
    Outcome reset = Umbrix(Scene({Rigged("Arm")}), {"--object", "Arm", "--no-convert", "--start", "20", "--end", "5"});
    // Frames 0 to 30 at 30 frames a second last one second, hence length="1". Had the refused
    // range 20 to 5 been used in any form, the length would be another.
    EXPECT_NE(ReadFile(in("Arm.skeleton.xml")).find(R"(length="1")"), std::string::npos)
        << ReadFile(in("Arm.skeleton.xml"));
}

// Each object of export-all is a status event, before its files; a
// standard error that is no terminal gets no progress.
TEST_F(ProgramTest, ExportAllNamesEachObjectInTheStatusLine)
{
    // The light between the two polygons is not counted: the status texts say 1 of 2 and 2 of 2,
    // not 3.
    Outcome run = Umbrix(Scene({Polygon("First"), R"({ "type": "light" })", Polygon("Second")}),
                         {"--all", "--converter", kSucceedingConverter});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<std::string> order;
    // Keeps status and launch events and cuts each at its second comma, which leaves the kind and
    // the first field and drops what varies, such as a launch's other fields. A status event with
    // one field has no second comma and stays whole. This works as long as neither the object
    // names nor the converter's path hold a comma.
    for (const std::string& event : run.events)
        if (event.rfind(R"({"event":"status")", 0) == 0 || event.rfind(R"({"event":"launch")", 0) == 0)
            order.push_back(event.substr(0, event.find(',', event.find(',') + 1)));
    EXPECT_EQ(order, (std::vector<std::string>{
                         R"({"event":"status","text":"Exporting 1 of 2: First"})",
                         R"({"event":"launch","program":)" + app::JsonString(kSucceedingConverter),
                         R"({"event":"status","text":"Exporting 2 of 2: Second"})",
                         R"({"event":"launch","program":)" + app::JsonString(kSucceedingConverter),
                     }));
}

TEST_F(ProgramTest, BoneWithoutRestrictionTagSwitchesSkeletonsOffForTheRestOfTheRun)
{
    // Second's bone is complete and would be exported with a skeleton by itself. It comes after
    // First, whose bone lacks the tag, and that order is what the test is about: one run shares
    // the setting among its objects.
    Outcome run = Umbrix(Scene({Rigged("First", false), Rigged("Second")}), {"--all", "--no-convert"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> messages = run.Messages();
    ASSERT_GE(messages.size(), 2u) << "the mesh writer names the bone's missing tag";
    // The missing tag is reported in messages before this one, but it does not stop the export, so
    // both objects are still counted and the exit status stays 0.
    EXPECT_EQ(messages.back(), MessageEvent("2 objects successfully exported."));
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"First.mesh.xml", "Second.mesh.xml"}));
    std::string second = ReadFile(in("Second.mesh.xml"));
    // The mesh must drop its bone assignments along with the link, since assignments refer to
    // bones of a skeleton that is not written.
    EXPECT_EQ(second.find("skeletonlink"), std::string::npos);
    EXPECT_EQ(second.find("vertexboneassignment"), std::string::npos);
}

TEST_F(ProgramTest, NullObjectWithBonesBelowItsChildrenGetsTheirSkeletonFile)
{
    // The null has no points and no bones itself; both belong to Body below it. The files are
    // nevertheless named after the null, since it is the object chosen for export.
    std::string rig = R"({ "type": "null", "name": "Rig", "children": [ )" + Rigged("Body") + " ] }";
    Outcome run = Umbrix(Scene({rig}), {"--object", "Rig", "--converter", kSucceedingConverter});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(OutputFiles(),
              (std::vector<std::string>{"Rig.mesh", "Rig.mesh.xml", "Rig.skeleton", "Rig.skeleton.xml"}));
    // The child's bones are the file's bone tree: they weight its submesh,
    // and the skeleton file the mesh links to holds them.
    std::string mesh = ReadFile(in("Rig.mesh.xml"));
    EXPECT_NE(mesh.find("vertexboneassignment"), std::string::npos);
    EXPECT_NE(mesh.find("skeletonlink name=\"Rig.skeleton\""), std::string::npos);
    EXPECT_EQ(run.Messages(), MessageEvents({"Object exported successfully.", "Skeleton exported successfully."}));
    // One launch for the mesh and one for the skeleton.
    EXPECT_EQ(run.Of("launch").size(), 2u);
}

// Object names may hold what a path must not. A slash or a tab becomes an underscore, so
// "../escape" turns into ".._escape" and stays one name. The empty name becomes "_" and ".."
// becomes "_..", which with its suffix reads "_...mesh.xml". Letters beyond ASCII, as in "Würfel",
// are kept.
TEST_F(ProgramTest, ExportAllKeepsFilesNamedAfterObjectsInsideTheDirectory)
{
    fs::create_directories(out() + "/target");
    Outcome run = Umbrix(Scene({Polygon("a/b"), Polygon(".."), Polygon(""), Polygon("../escape"), Polygon("tab\there"),
                            Polygon("Würfel")}),
                     {"--all", "--no-convert", "-o", in("target")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.Messages(), MessageEvents({"6 objects successfully exported."}));
    std::vector<std::string> written;
    for (const fs::directory_entry& entry : fs::directory_iterator(in("target")))
        written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{".._escape.mesh.xml", "Würfel.mesh.xml", "_...mesh.xml", "_.mesh.xml",
                                                 "a_b.mesh.xml", "tab_here.mesh.xml"}));
    // "target" being the sole entry shows that "../escape" did not climb out of the chosen folder
    // into the one above it.
    EXPECT_EQ(OutputFiles(), std::vector<std::string>{"target"});
}

TEST_F(ProgramTest, RememberedConverterIsUsedByTheNextRun)
{
    // The converter is stored although the dialog is cancelled and the status is 1; locating it
    // and exporting with it are separate steps. The next run shares the same home and names no
    // converter, yet launches this one.
    Outcome locate = Umbrix(Scene({Polygon("Cube")}), {"--converter", kSucceedingConverter, "--cancel"});
    EXPECT_EQ(locate.status, 1) << locate.err;
    EXPECT_TRUE(FileExists(home() + "/preferences.txt"));

    Outcome run = Umbrix(Scene({Polygon("Cube")}), {"--object", "Cube"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Must stop the test if there is no launch, as the next line reads the first entry.
    ASSERT_EQ(run.Of("launch").size(), 1u);
    EXPECT_NE(run.Of("launch")[0].find(app::JsonString(kSucceedingConverter)), std::string::npos);
    EXPECT_EQ(run.Messages(), MessageEvents({"Object exported successfully."}));
}

TEST_F(ProgramTest, TranscriptRecordsTheRunInOrder)
{
    // Quotes in the object's name test the escaping in the transcript and show that the file name
    // keeps them, as Linux allows.
    Outcome run = Umbrix(Scene({Polygon("Cube \"quoted\"")}), {"--object", "Cube \"quoted\"", "--no-convert"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string target = in("Cube \"quoted\"");
    // Compares the whole transcript, so the order of the steps is fixed: the console line, the
    // dialog, the choice of the file, the message, the result. The path in the select event has no
    // suffix yet; the export adds ".mesh.xml" to it.
    EXPECT_EQ(run.events, (std::vector<std::string>{
                              Event("console", R"(,"text":"ok")"),
                              Event("dialog", R"(,"title":"Umbrix","result":1)"),
                              Event("select", R"(,"title":"Save as...","mode":1,"path":)" + app::JsonString(target)),
                              MessageEvent("Object exported successfully."),
                              Event("result", R"(,"value":1)"),
                          }));
    EXPECT_TRUE(FileExists(target + ".mesh.xml"));
}

// The demo as scripts/demo exports it: meshes, skeleton, material scripts
// and the skin's image, which OGRE loads as an application does, every
// submesh with its material.
TEST_F(ProgramTest, WholeJobWithOgreXmlConverterOnTheDemoDocument)
{
    if (!FileExists(kOgreConverter))
        GTEST_SKIP() << kOgreConverter << " is not installed";
    Outcome run = Umbrix("", {"--all", "--uv", "--normals", "--material", "--skeleton", "--convert", "--converter",
                          kOgreConverter, "-o", out()});
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_FALSE(run.Messages().empty());
    EXPECT_NE(run.Messages().back().find("successfully exported."), std::string::npos);
    // An export can report success while a conversion failed, so each launch is checked by itself.
    for (const std::string& line : run.Of("launch"))
        EXPECT_NE(line.find("\"ok\":true"), std::string::npos) << line;

    int meshes = 0, skeletons = 0;
    for (const std::string& name : OutputFiles()) {
        const std::string path = in(name);
        std::string error;
        // The length check keeps substr from starting before the beginning of the name.
        // "Body.mesh.xml" ends in ".xml" and does not match, so just the converted files are
        // loaded here.
        if (name.size() > 5 && name.substr(name.size() - 5) == ".mesh") {
            ++meshes;
            EXPECT_GT(fs::file_size(path), 0u) << name;
            EXPECT_TRUE(ogre_support::LoadMesh(path, &error)) << name << ": " << error;
        } else if (name.size() > 9 && name.substr(name.size() - 9) == ".skeleton") {
            ++skeletons;
            EXPECT_GT(fs::file_size(path), 0u) << name;
            EXPECT_TRUE(ogre_support::LoadSkeleton(path, &error)) << name << ": " << error;
        }
    }
    // Without these two checks a run that converted nothing would pass the loop above, having
    // loaded nothing.
    EXPECT_GT(meshes, 0);
    EXPECT_GT(skeletons, 0);
    // The exact list also shows what must be absent: Props has no skeleton, and the image appears
    // once, under its own name.
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"Body.material", "Body.mesh", "Body.mesh.xml", "Body.skeleton",
                                                       "Body.skeleton.xml", "Props.material", "Props.mesh",
                                                       "Props.mesh.xml", "skin.png"}));
    // The image is copied and not encoded again, so the bytes must agree with the source.
    EXPECT_EQ(ReadFile(in("skin.png")), ReadFile(std::string(UMBRIX_SOURCE_DIR) + "/examples/skin.png"));
    const ogre_support::FolderLoad load = ogre_support::LoadFolder(out(), {"Body.mesh", "Props.mesh"});
    EXPECT_EQ(load.status, 0) << load.output;
    std::vector<std::string> submeshes;
    // Puts mesh, material and a mark for a missing material into one string, so the single
    // comparison below covers the submeshes, their order and whether their materials were found.
    // Props has two materials and therefore two submeshes.
    for (const ogre_support::FolderLoad::Submesh& submesh : load.submeshes)
        submeshes.push_back(submesh.mesh + " " + submesh.material + (submesh.exists ? "" : " (missing)"));
    EXPECT_EQ(submeshes, (std::vector<std::string>{"Body.mesh Skin", "Props.mesh Wood", "Props.mesh Metal"}));
    // One texture for three materials: Wood and Metal have none. The assertion also guards the
    // access to the first entry.
    ASSERT_EQ(load.textures.size(), 1u) << load.output;
    EXPECT_EQ(load.textures[0].material + " " + load.textures[0].file + " " + load.textures[0].size,
              "Skin skin.png 64x64");
    // Its log went into the scratch folders, which are gone with the success.
    EXPECT_FALSE(FileExists(in("OgreXMLConverter.log")));
    EXPECT_TRUE(scratch.Kept().empty());
}

// The demo's Body: 240 vertices with UVs, 63 shared; its bones under
// their own names; its smooth normals the same with hard edges.
TEST_F(ProgramTest, VertexAndBoneNameOptionsReachTheExport)
{
    Outcome plain = Umbrix("", {"--object", "Body", "--uv", "--no-convert", "-o", out()});
    ASSERT_EQ(plain.status, 0) << plain.err;
    // The later runs write to the same file names, so this text has to be read before they start.
    const std::string before = ReadFile(in("Body.mesh.xml"));
    EXPECT_NE(before.find("<geometry vertexcount=\"240\">"), std::string::npos);
    EXPECT_NE(ReadFile(in("Body.skeleton.xml")).find("<bone id=\"0\" name=\"Bone0\">"), std::string::npos);

    Outcome hard = Umbrix("", {"--object", "Body", "--uv", "--hard-edges", "--no-convert", "-o", out()});
    ASSERT_EQ(hard.status, 0) << hard.err;
    // Equal to the byte: this model has no edges that the option would split, so switching it on
    // alone changes nothing.
    EXPECT_EQ(ReadFile(in("Body.mesh.xml")), before);

    Outcome options = Umbrix("", {"--object", "Body", "--uv", "--share-vertices", "--hard-edges", "--bone-names",
                                   "--no-convert", "-o", out()});
    ASSERT_EQ(options.status, 0) << options.err;
    // Sharing brings 240 vertices down to 63 even though hard edges are asked for as well, since
    // the normals of this model do not keep any of them apart.
    EXPECT_NE(ReadFile(in("Body.mesh.xml")).find("<geometry vertexcount=\"63\">"), std::string::npos);
    const std::string skeleton = ReadFile(in("Body.skeleton.xml"));
    // A bone is named in three places, its own element, the hierarchy and its animation track.
    // They must all change together, or the skeleton would refer to bones it does not define; the
    // ids stay as they are.
    for (const char* line : {"<bone id=\"0\" name=\"Hip\">", "<bone id=\"2\" name=\"Head\">",
                             "<boneparent bone=\"Spine\" parent=\"Hip\" />", "<track bone=\"Head\">"})
        EXPECT_NE(skeleton.find(line), std::string::npos) << line;
}

TEST_F(ProgramTest, OgreXmlConvertersOwnErrorLineIsListed)
{
    if (!FileExists(kOgreConverter))
        GTEST_SKIP() << kOgreConverter << " is not installed";
    // A polygon object whose points all lie at one place: a mesh without
    // bounds, which the converter refuses after it has begun to write.
    testing_support::WriteFile(in("Empty.mesh"), "earlier binary");
    Outcome run = Umbrix(Scene({R"({ "type": "polygon", "name": "Empty", "points": [[0,0,0],[0,0,0],[0,0,0]],
                                     "polygons": [[0,1,2]] })"}),
                         {"--object", "Empty", "--converter", kOgreConverter});
    EXPECT_EQ(run.status, 3) << run.err;
    std::vector<std::string> lines = run.FailureLines();
    // One file was exported, so there is one failure; the assertion guards the reads of lines[0]
    // below.
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_EQ(lines[0].rfind("umbrix: " + app::JsonString(in("Empty.mesh.xml")) +
                                 ": OgreXMLConverter exited with status 1: Error: The Mesh you have supplied does "
                                 "not have its bounds completely defined.",
                             0),
              0u)
        << lines[0];
    EXPECT_EQ(run.out.find('\033'), std::string::npos);
    EXPECT_EQ(run.err.find('\033'), std::string::npos);
    // The file from before the run is still whole although the converter had begun to write, so a
    // failed conversion costs nobody an older result.
    EXPECT_EQ(ReadFile(in("Empty.mesh")), "earlier binary");
    EXPECT_FALSE(FileExists(in("OgreXMLConverter.log")));
    ASSERT_EQ(scratch.Kept().size(), 1u);
    const std::string kept = scratch.Path() + "/" + scratch.Kept()[0];
    // The folder named in the failure line must be the one that was really kept, and the log in it
    // must hold the error the line quotes.
    EXPECT_NE(lines[0].find("(log: " + kept + ")"), std::string::npos) << lines[0];
    EXPECT_NE(ReadFile(kept + "/OgreXMLConverter.log").find("bounds completely defined"), std::string::npos);
}

TEST_F(ProgramTest, MissingPluginHomeIsMade)
{
    // Neither "new" nor "home" exists, so both levels have to be made. The program is run directly
    // because the fixture's Umbrix() always passes the home that SetUp has already created.
    const std::string made = dir / "new/home";
    testing_support::ProgramResult run = testing_support::RunUmbrix(
        {"--plugin-home", made, "--converter", kSucceedingConverter, "--cancel"}, out());
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(FileExists(made + "/preferences.txt"));

    // A regular file where a parent folder would have to be makes it impossible to create the
    // home. That is an error of the command line, status 2, and nothing is run.
    testing_support::WriteFile(dir / "a-file", "");
    testing_support::ProgramResult blocked = testing_support::RunUmbrix({"--plugin-home", dir / "a-file/home"}, out());
    EXPECT_EQ(blocked.status, 2);
    EXPECT_NE(blocked.err.find("--plugin-home: cannot make the folder"), std::string::npos) << blocked.err;
}

TEST_F(ProgramTest, ListPrintsEachCommandWithItsState)
{
    const std::string line = "1019493 \"Umbrix\" \"An Umbrix\" state 0x40000000 (enabled)\n";
    // An empty string stands for the demo document here, as in Umbrix(). The state must be the
    // same for both, so the command counts as enabled even where there is nothing to export.
    for (const std::string& scene : {std::string(), Scene({})}) {
        SCOPED_TRACE(scene.empty() ? "demo document" : "empty document");
        Outcome run = Umbrix(scene, {"--list"});
        EXPECT_EQ(run.status, 0) << run.err;
        // Standard output is compared in full, so that a script can read the listing without
        // skipping other lines. The dialog must not open.
        EXPECT_EQ(run.out, line);
        EXPECT_TRUE(run.Of("dialog").empty());
    }
}

TEST_F(ProgramTest, CommandThatDidNotRunExitsWithTwoAndSaysWhy)
{
    // Two exportable objects, so that a message listing the possible choices can be checked for
    // both names.
    const std::string scene = Scene({Polygon("Cube"), Polygon("Sphere")});
    struct Case {
        const char* what;
        std::vector<std::string> args;
        // Pieces that must appear somewhere on standard error. Their order is not checked, nor the
        // words between them.
        std::vector<std::string> reasonParts;
    };
    // Two sorts of refusal are mixed here: arguments that cannot be read, and settings the dialog
    // would not let a person make. For the second sort the reason names the option, the control's
    // label and what would enable it. Even an option that switches something off, such as
    // --no-bone-names, is refused while its control is disabled. With the scene's last frame at
    // 30, a start of 500 is out of range.
    const Case cases[] = {
        {"unknown option", {"--frobnicate"}, {"--frobnicate"}},
        {"value missing", {"--object"}, {"--object"}},
        {"bad number", {"--start", "ten"}, {"--start"}},
        {"frame rate beyond the host's bound", {"--fps", "1001"}, {"--fps", "\"1001\"", "from 1 to 1000"}},
        {"frame rate of zero", {"--fps", "0"}, {"--fps", "from 1 to 1000"}},
        {"OK disabled", {}, {"OK", "\"Cube\"", "\"Sphere\""}},
        {"no such object", {"--object", "Cone"}, {"Cone", "\"Cube\"", "\"Sphere\""}},
        {"start out of range", {"--object", "Cube", "--start", "500"}, {"--start", "500", "30"}},
        {"animation while skeleton off", {"--object", "Cube", "--no-skeleton", "--animation", "walk"},
         {"--animation"}},
        {"material scripts without material names", {"--object", "Cube", "--no-material-scripts"},
         {"--material-scripts", "\"Write material scripts\"", "disabled"}},
        {"hard edges without normals", {"--object", "Cube", "--no-normals", "--hard-edges"},
         {"--hard-edges", "\"Keep hard edges\"", "disabled"}},
        {"bone names without skeleton", {"--object", "Cube", "--no-skeleton", "--no-bone-names"},
         {"--bone-names", "\"Keep bone names\"", "disabled"}},
        {"scene file without conversion", {"--object", "Cube", "--no-convert", "--scene"},
         {"--scene", "\"Write a scene file\"", "disabled", "(it is enabled only while \"Convert XML files\" is on)"}},
        {"source keys without skeleton", {"--object", "Cube", "--no-skeleton", "--source-keys"},
         {"--source-keys", "disabled", "(it is enabled only while \"Export skeleton\" or \"Export poses\" is on)"}},
        {"reduction without skeleton", {"--object", "Cube", "--no-skeleton", "--reduce-keys", "0.01"},
         {"--reduce-keys", "\"Reduce keyframes\"", "disabled", "(it is enabled only while \"Export skeleton\" or \"Export poses\" is on)"}},
        {"tolerance not a number", {"--object", "Cube", "--reduce-keys", "fine"}, {"--reduce-keys", "fine"}},
        {"tolerance out of range", {"--object", "Cube", "--reduce-keys", "2"},
         {"--reduce-keys", "2 is outside the range 0 to 1", "Tolerance (of the size)"}},
        {"every UV set without UV coordinates", {"--object", "Cube", "--all-uv-sets"},
         {"--all-uv-sets", "disabled", "(it is enabled only while \"Export UV coordinates\" is on)"}},
        {"tangents without UV coordinates", {"--object", "Cube", "--tangents"},
         {"--tangents", "\"Export tangents\"", "disabled",
          "(it is enabled only while \"Convert XML files\", \"Export UV coordinates\" and \"Export normals\" are on"}},
        {"levels of detail without conversion", {"--object", "Cube", "--no-convert", "--lod", "2"},
         {"--lod", "\"LOD levels\"", "disabled", "(it is enabled only while \"Convert XML files\" is on"}},
        {"levels of detail out of range", {"--object", "Cube", "--lod", "9"},
         {"--lod", "9 is outside the range 0 to 8", "LOD levels"}},
        {"edge lists without conversion", {"--object", "Cube", "--no-convert", "--edge-lists"},
         {"--edge-lists", "disabled", "\"Convert XML files\" is on"}},
        {"no such mesh version", {"--object", "Cube", "--mesh-version", "1.9"},
         {"--mesh-version", "\"1.9\"", "1.10, 1.8, 1.7, 1.4, 1.0"}},
        {"mesh version without conversion", {"--object", "Cube", "--no-convert", "--mesh-version", "1.8"},
         {"--mesh-version", "disabled", "\"Convert XML files\" is on"}},
        {"no such command", {"--command", "Nope"}, {"Nope"}},
        {"no plug-ins folder", {"--plugins", "/nonexistent/plugins"}, {"/nonexistent/plugins"}},
        {"interactive without a terminal", {"--interactive"}, {"--interactive"}},
    };
    // These rows need a document with takes: without any, --all-takes is merely noted and the
    // export goes on, as an earlier test shows.
    std::string withTakes = Scene({Rigged("Arm")});
    withTakes.insert(1, R"( "takes": [ { "name": "Walk", "first": 0, "last": 30 } ],)");
    const Case withTakesCases[] = {
        {"animation name while all takes", {"--object", "Arm", "--all-takes", "--animation", "walk"},
         {"--animation", "disabled", "(it is not used while \"Export all takes\" is on)"}},
        {"all takes while skeleton off", {"--object", "Arm", "--no-skeleton", "--all-takes"},
         {"--all-takes", "disabled", "(it is enabled only while \"Export skeleton\" or \"Export poses\" is on)"}},
    };
    // Beyond the status and the reason, it checks that no file was written and that the run never
    // came to choosing a target file, so a refusal leaves nothing half done.
    auto check = [&](const std::string& on, const Case& c) {
        SCOPED_TRACE(c.what);
        Outcome run = Umbrix(on, c.args);
        EXPECT_EQ(run.status, 2) << run.err;
        for (const std::string& part : c.reasonParts)
            EXPECT_NE(run.err.find(part), std::string::npos) << part << " not in: " << run.err;
        EXPECT_TRUE(OutputFiles().empty());
        EXPECT_TRUE(run.Of("select").empty());
    };
    for (const Case& c : cases)
        check(scene, c);
    for (const Case& c : withTakesCases)
        check(withTakes, c);

    // The fixture's Umbrix() would write a scene file first, so the program is run directly to be
    // given a path that does not exist, and below one that is a folder.
    testing_support::ProgramResult missingScene = testing_support::RunUmbrix({dir / "missing.json"}, out());
    EXPECT_EQ(missingScene.status, 2);
    EXPECT_NE(missingScene.err.find("missing.json"), std::string::npos) << missingScene.err;

    testing_support::ProgramResult folderScene = testing_support::RunUmbrix({out(), "--all"}, out());
    EXPECT_EQ(folderScene.status, 2);
    EXPECT_NE(folderScene.err.find("\"" + out() + "\" is a folder, not a scene file"), std::string::npos)
        << folderScene.err;
}

TEST_F(ProgramTest, HelpDescribesTheCommandLine)
{
    testing_support::ProgramResult help = testing_support::RunUmbrix({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: umbrix [SCENE] [OPTIONS]"), std::string::npos);
    // Looks for each exit status at the start of a line, indented by two spaces and followed by
    // two, so a digit elsewhere in the help does not count.
    for (const char* status : {"  0  ", "  1  ", "  2  ", "  3  "})
        EXPECT_NE(help.out.find(std::string("\n") + status), std::string::npos) << status;
    // The ranges the parser and the host take.
    EXPECT_NE(help.out.find("--fps N                 frame rate of an imported document, 1 to 1000"),
              std::string::npos);
    EXPECT_NE(help.out.find("native or imported"), std::string::npos);
    EXPECT_NE(help.out.find("default 4000000"), std::string::npos);
}

TEST_F(ProgramTest, PluginWhoseIconIsMissingIsNotRegistered)
{
    // The library alone, without its "res" folder: the registration fails
    // and the plug-in releases its command object (a leak shows under ASan).
    const std::string plugins = dir / "plugins";
    // The program expects each plug-in in a folder of its own below the plug-ins folder, so the
    // library is copied into the same layout as in the build.
    fs::create_directories(plugins + "/umbrix");
    fs::copy_file(std::string(UMBRIX_PLUGINS_DIR) + "/umbrix/umbrix.so", plugins + "/umbrix/umbrix.so");
    testing_support::ProgramResult run =
        testing_support::RunProgram({UMBRIX_PROGRAM, "--plugins", plugins, "--list"}, out());
    // With its one plug-in not registered there is no command to list: nothing on standard output,
    // and status 2 in place of an empty success.
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST(JsonStringTest, EscapesWhatJsonRequires)
{
    struct Case {
        std::string text;
        std::string json;
    };
    // The text with a zero byte is given its length, 9, because a string built from the literal
    // alone would end at that byte after "nul".
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"quote \" and \\", "\"quote \\\" and \\\\\""},
        {"line\nbreak\ttab\r", "\"line\\nbreak\\ttab\\r\""},
        {std::string("nul\0bell\a", 9), "\"nul\\u0000bell\\u0007\""},
        {"Würfel 立方体 🎲", "\"Würfel 立方体 🎲\""},
        {"bad \xff byte", "\"bad \\ufffd byte\""},
        {"cut \xe4\xb8", "\"cut \\ufffd\\ufffd\""},
        {"overlong \xc0\xaf", "\"overlong \\ufffd\\ufffd\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::JsonString(c.text), c.json);
}

}  // namespace
