// What umbrix-convert cannot convert it refuses: exit status 1, the reason
// with the file and line on standard error, no file written and an
// earlier one left as it was. OgreXMLConverter writes most of these,
// with zeros for what is missing or with indices beyond the vertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "convert_support.h"
#include "test_support.h"

namespace {

using convert_testing::RunConvert;
using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Builds small documents, each with something the converter must refuse, and checks the reason
// given and the state of the output afterwards. Submesh, Mesh and Skeleton wrap a fragment in an
// otherwise plain document, so that a case spells out little more than its own defect. The table
// from Refusals feeds one loop; two further tests cover the reported line number and inputs that
// cannot be read as files.
const std::string kTriangle = R"(<vertexbuffer positions="true">
<vertex><position x="0" y="0" z="0"/></vertex>
<vertex><position x="1" y="0" z="0"/></vertex>
<vertex><position x="0" y="1" z="0"/></vertex>
</vertexbuffer>)";

// A submesh of three vertices; `faces` and `more` change it.
std::string Submesh(const std::string& faces = R"(<face v1="0" v2="1" v3="2"/>)", const std::string& more = "",
                    const std::string& attributes = R"(material="M")")
{
    // The counts are fixed: `vertexcount` fits kTriangle's 3 vertices, while `count="1"` stays
    // whatever `faces` holds. A caller passing `{}` for `faces` gets an empty string, not the
    // default triangle, so that submesh has no face at all. A wrong face count is a warning and
    // not a refusal, so it does not hide the defect a case is about.
    return "<submesh " + attributes + "><faces count=\"1\">" + faces + "</faces><geometry vertexcount=\"3\">\n" +
           kTriangle + "</geometry>" + more + "</submesh>";
}

std::string Mesh(const std::string& submeshes, const std::string& after = "")
{
    return "<mesh>\n<submeshes>" + submeshes + "</submeshes>" + after + "\n</mesh>\n";
}

// `after` takes the `<bonehierarchy>`, which names bones declared in `bones`.
std::string Skeleton(const std::string& bones, const std::string& after = "")
{
    return "<skeleton><bones>" + bones + "</bones>" + after + "</skeleton>";
}

// A complete bone with no rotation, so a case using it can fail on its hierarchy alone.
const std::string kBone = R"(<bone id="0" name="Root"><position x="0" y="0" z="0"/><rotation angle="0"><axis x="1" y="0" z="0"/></rotation></bone>)";

// One row of the table: `name` labels the case in a failure, `document` is written out as the
// input, and `reason` need only occur somewhere in the error output.
struct Refusal {
    const char* name;
    std::string document;
    std::string reason;  // on standard error
};

// The table is built on the first call and kept, so the reference stays valid for the caller's
// loop.
const std::vector<Refusal>& Refusals()
{
    // Where a document breaks two rules, the reason fixes which one is reported. Index 70000 is
    // beyond both the 3 vertices and the 16-bit limit of 65535, and the limit must be named; index
    // 7 fits 16 bits and gets the vertex message. Vertex 3 of 3 is the first one out of range,
    // since they count from 0. Two default submeshes clash because both use material M.
    static const std::vector<Refusal> refusals = {
        {"malformed XML", "<mesh><submeshes>", "malformed XML: no element found"},
        {"an undefined entity", Mesh(Submesh({}, {}, R"(material="&wood;")")), "malformed XML: undefined entity"},
        {"a document type of its own", "<!DOCTYPE mesh [<!ENTITY m \"M\">]>" + Mesh(Submesh()),
         "the document type declares entities or attributes of its own"},
        {"another root", "<model/>", "the root element <model> is neither <mesh> nor <skeleton>"},
        {"text among faces", Mesh(Submesh(R"(<face v1="0" v2="1" v3="2"/>three)")), "text among elements"},
        {"a missing attribute", Mesh(Submesh(R"(<face v1="0" v3="2"/>)")), "<face> has no attribute v2"},
        {"a word for a number", Mesh(Submesh(R"(<face v1="0" v2="one" v3="2"/>)")),
         "<face> v2=\"one\" is not a number"},
        {"a missing element", Mesh("<submesh material=\"M\"><geometry vertexcount=\"1\"><vertexbuffer positions=\"true\" "
                                   "normals=\"true\"><vertex><position x=\"0\" y=\"0\" z=\"0\"/></vertex></vertexbuffer>"
                                   "</geometry></submesh>"),
         "Missing <normal> element."},
        {"a face beyond the vertices", Mesh(Submesh(R"(<face v1="0" v2="1" v3="7"/>)")),
         "a face refers to vertex 7, beyond its 3 vertices"},
        {"a negative index", Mesh(Submesh(R"(<face v1="0" v2="-1" v3="2"/>)")), "v2=\"-1\" is not a vertex index"},
        {"an index beyond 16 bits", Mesh(Submesh(R"(<face v1="0" v2="1" v3="70000"/>)")),
         "v3=\"70000\" does not fit the submesh's 16-bit indices"},
        {"a weight beyond the vertices",
         Mesh(Submesh({}, R"(<boneassignments><vertexboneassignment vertexindex="3" boneindex="0" weight="1"/></boneassignments>)")),
         "a bone assignment refers to vertex 3, beyond its 3 vertices"},
        {"a bone beyond 65535",
         Mesh(Submesh({}, R"(<boneassignments><vertexboneassignment vertexindex="0" boneindex="70000" weight="1"/></boneassignments>)")),
         "boneindex=\"70000\" is not a bone"},
        {"shared vertices that are not there", Mesh(R"(<submesh material="M" usesharedvertices="true"><faces count="0"/></submesh>)"),
         "refers to shared vertices, but the mesh has no <sharedgeometry>"},
        {"a submesh without vertices", Mesh(R"(<submesh material="M" usesharedvertices="false"><faces count="0"/></submesh>)"),
         "has no vertices"},
        {"buffers of different lengths",
         Mesh("<submesh material=\"M\"><geometry vertexcount=\"3\">" + kTriangle +
              "<vertexbuffer normals=\"true\"><vertex><normal x=\"0\" y=\"0\" z=\"1\"/></vertex></vertexbuffer></geometry></submesh>"),
         "the vertex buffers of one geometry hold 3 and 1 vertices"},
        {"nine texture coordinate sets", Mesh("<submesh material=\"M\"><geometry vertexcount=\"1\"><vertexbuffer texture_coords=\"9\"/></geometry></submesh>"),
         "texture_coords=\"9\": OGRE takes 0 to 8 sets"},
        {"two submeshes of one material", Mesh(Submesh() + Submesh()), "Material with the name M already exists."},
        {"a pose of a vertex beyond", Mesh(Submesh(), R"(<poses><pose target="submesh" index="0"><poseoffset index="5" x="1" y="0" z="0"/></pose></poses>)"),
         "a pose offset of vertex 5, beyond its 3 vertices"},
        {"a pose that is not there",
         Mesh(Submesh(), R"(<animations><animation name="A" length="1"><tracks><track target="submesh" index="0" type="pose"><keyframes><keyframe time="0"><poseref poseindex="0"/></keyframe></keyframes></track></tracks></animation></animations>)"),
         "poseindex=\"0\": the mesh has 0 poses"},
        {"a track of no known type",
         Mesh(Submesh(), R"(<animations><animation name="A" length="1"><tracks><track target="submesh" index="0" type="bend"/></tracks></animation></animations>)"),
         "Unrecognised animation track type 'bend'"},
        {"more levels than numlevels",
         Mesh(Submesh(), R"(<levelofdetail numlevels="1"><lodmanual value="10" meshname="far.mesh"/></levelofdetail>)"),
         "is one level more than numlevels=\"1\""},
        {"a scale of x alone", Skeleton(R"(<bone id="0" name="Root"><position x="0" y="0" z="0"/><rotation angle="0"><axis x="1" y="0" z="0"/></rotation><scale x="2"/></bone>)", "<bonehierarchy/>"),
         "<scale> has no attribute y"},
        {"a parent that is not there", Skeleton(kBone, R"(<bonehierarchy><boneparent bone="Root" parent="Hip"/></bonehierarchy>)"),
         "Hip"},
    };
    return refusals;
}

TEST(Refusal, EachWithItsReasonAndNoFile)
{
    // One directory serves all the cases, so the listing after the loop catches a leftover from
    // any of them.
    TempDir dir;
    for (const Refusal& refusal : Refusals()) {
        SCOPED_TRACE(refusal.name);
        const std::string input = dir / "refused.xml", output = dir / "refused.bin";
        WriteFile(input, refusal.document);
        // Written afresh for each case, so the check below shows that this refusal left the
        // earlier output alone.
        WriteFile(output, "earlier binary");
        testing_support::ProgramResult run = RunConvert({input, output});
        EXPECT_EQ(run.status, 1);
        // Searched for anywhere, not just at the start, because warnings go to standard error too.
        EXPECT_NE(run.err.find("umbrix-convert: error: " + input), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(refusal.reason), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile(output), "earlier binary");
        EXPECT_EQ(run.out, "");
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        left.push_back(entry.path().filename().string());
    // `directory_iterator` gives entries in no set order, so the names are sorted before they are
    // compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"refused.bin", "refused.xml"})) << "no temporary file is left";
}

TEST(Refusal, NamesTheLineOfTheElement)
{
    TempDir dir;
    WriteFile(dir / "lines.mesh.xml", Mesh(Submesh(R"(
        <face v1="0" v2="1" v3="2"/>
        <face v1="0" v3="2"/>)")));
    testing_support::ProgramResult run = RunConvert({dir / "lines.mesh.xml"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(dir / "lines.mesh.xml:4: <face> has no attribute v2"), std::string::npos) << run.err;
    // No output was named, so this is the file a successful run would have written.
    EXPECT_FALSE(FileExists(dir / "lines.mesh"));
}

TEST(Refusal, FilesItCannotRead)
{
    TempDir dir;
    WriteFile(dir / "binary.mesh", "not XML");
    // Three ways to fail before any parsing: no such file, a name without .xml, and a directory.
    // The second goes by the name, and the third has a name that passes as .xml, so the refusal
    // must come from reading it.
    const struct {
        std::string input;
        std::string reason;
    } cases[] = {
        {dir / "missing.mesh.xml", "missing.mesh.xml: cannot read: No such file or directory"},
        {dir / "binary.mesh", "binary.mesh: not an .xml file"},
        {dir.Path() + "/.xml", "cannot read: Is a directory"},
    };
    // The table holds just the path; the directory has to exist before the loop, or the third case
    // would report a missing file.
    std::filesystem::create_directory(dir.Path() + "/.xml");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        testing_support::ProgramResult run = RunConvert({c.input, dir / "out.bin"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        // Nothing creates out.bin beforehand, so its absence shows that the refused run wrote no
        // output.
        EXPECT_FALSE(FileExists(dir / "out.bin"));
    }
}

}  // namespace
