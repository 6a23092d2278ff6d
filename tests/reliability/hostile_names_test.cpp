// Hostile names: object, material and animation names with XML's special
// characters, control characters, path separators, dots, non-ASCII text
// and lengths beyond the file system's limit (whose file names are cut to
// fit, the names in the files whole). The written files stay well-formed,
// OgreXMLConverter takes them, OGRE reads the names back, nothing is
// written outside the chosen directory, and the host program derives the
// same file names as the plug-in.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export_checks.h"
#include "export_run.h"
#include "files/file_names.h"
#include "ogre_support.h"
#include "file_name_rule.h"
#include "test_support.h"

#include <OgreAnimation.h>

namespace {

using testing_support::TempDir;

// Names that are kept whole in the files (no C0 control character but tab).
const std::vector<std::string> kKeptNames = {
    "quote\"d",
    "amp&amp;&",
    "<tag attr=\"x\">",
    "apos'trophe",
    "tab\there",
    "a/b",
    "back\\slash",
    "del\x7F" "ete",
    "c1 nel\xC2\x85" "csi\xC2\x9B" "end",
    "..",
    ".",
    "",
    "../escape",
    "../../../../../../tmp/outside",
    "/absolute/path",
    "Ünïcödé 立方体 🙂",
    "ends with space ",
    std::string(241, 'k'),  // the longest base kept whole: "-1000.material" after it fits in 255 bytes
};
// Names whose control characters cannot stand in an XML name.
const std::vector<std::string> kControlNames = {
    "new\nline",
    "carriage\rreturn",
    std::string("nul\x01" "bell\x07", 9),
};
// File names of these would exceed the file system's limit of 255 bytes:
// their files are named after a base cut to 241 bytes, in whole characters.
const std::vector<std::string> kTooLongNames = {
    std::string(242, 'q'),
    std::string(300, 'x'),
    [] {
        std::string name;
        for (int i = 0; i < 100; ++i)
            name += "立";  // 300 bytes of UTF-8
        return name;
    }(),
};

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// One rigged triangle per name; the material of each bears the name too.
std::string SceneWithNames(const std::vector<std::string>& names)
{
    std::string materials, objects;
    for (const std::string& name : names) {
        std::string quoted = JsonString(name);
        materials += std::string(materials.empty() ? "" : ",") + "{\"name\": " + quoted + "}";
        objects += std::string(objects.empty() ? "" : ",") + R"({"type": "polygon", "name": )" + quoted +
                   R"(, "points": [[0,0,0],[1,0,0],[0,1,0]], "polygons": [[0,1,2]],
              "tags": [{"type": "texture", "material": )" + quoted + R"(},
                       {"type": "vertexmap", "name": "W", "values": [1, 0.5, 0]}],
              "children": [{"type": "bone", "name": )" + quoted + R"(,
                            "tags": [{"type": "restriction", "names": ["W"]}],
                            "tracks": {"rotation": [{"frame": 0, "value": [0,0,0]},
                                                    {"frame": 10, "value": [1,0,0]}]}}]})";
    }
    return "{\"fps\": 30, \"length\": 1, \"materials\": [" + materials + "], \"objects\": [" + objects + "]}";
}

std::vector<std::string> Concat(std::initializer_list<const std::vector<std::string>*> lists)
{
    std::vector<std::string> all;
    for (const auto* list : lists)
        all.insert(all.end(), list->begin(), list->end());
    return all;
}

std::string BaseOf(const std::string& name)
{
    bool shortened = false;
    return ObjectFileBase(String::FromUtf8(name), &shortened).Utf8();
}

bool XmllintAccepts(const std::string& path, std::string* output)
{
    testing_support::ProgramResult result = testing_support::RunProgram({"/usr/bin/xmllint", "--noout", path});
    *output = result.err;
    return result.status == 0;
}

class HostileNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        target = root / "chosen";
        ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
    }

    // Every path below the temporary root lies in the chosen directory,
    // which holds nothing but files.
    void ExpectNothingOutside() const
    {
        for (const std::string& path : reliability::TreeBelow(root.Path())) {
            EXPECT_TRUE(path == "chosen" || path.rfind("chosen/", 0) == 0) << "written outside: " << path;
            EXPECT_EQ(path.find('/', std::string("chosen/").size()), std::string::npos) << "a folder inside: " << path;
        }
        EXPECT_TRUE(reliability::ReadDirectory(target).others.empty());
    }

    TempDir root;
    TempDir home;
    std::string target;
};

// The host program's default single-object target and the plug-in's
// export-all files have the same name for every object: both layers take
// the one rule of common/file_name_rule.h.
TEST(HostileNames, ProgramAndPlugInDeriveTheSameFileName)
{
    for (const std::string& name : Concat({&kKeptNames, &kControlNames, &kTooLongNames}))
        EXPECT_EQ(common::ObjectBaseName(name), BaseOf(name)) << "object \"" << name << "\"";
}

const char* const kHostileAnimation = "anim \"<&>' \xC3\xA9 \t end";

TEST_F(HostileNamesTest, ExportAllKeepsFilesWellFormedAndInsideTheDirectory)
{
    const std::vector<std::string> names = Concat({&kKeptNames, &kControlNames, &kTooLongNames});
    host::DocumentPtr document = testing_support::SceneFromJson(SceneWithNames(names));
    reliability::ExportChoices choices;
    choices.uv = false;
    choices.animation = kHostileAnimation;
    reliability::ExportRun run = reliability::RunExport(document.get(), target, choices, home.Path());

    EXPECT_EQ(run.result, 1);
    ASSERT_FALSE(run.messages.empty());
    EXPECT_EQ(run.messages.back(), std::to_string(names.size()) + " objects successfully exported.");
    for (const std::string& name : kTooLongNames) {
        SCOPED_TRACE(std::to_string(name.size()) + "-byte name");
        EXPECT_LE(BaseOf(name).size(), 241u);
        const std::string said = "The name \"" + name + "\" is too long for a file name; its files are named like \"" +
                                 target + "/" + BaseOf(name) + ".mesh.xml\".";
        EXPECT_EQ(std::count(run.messages.begin(), run.messages.end(), said), 1);
    }
    ExpectNothingOutside();

    // Each mesh's material script beside it, but for the object whose
    // material has no name.
    std::set<std::string> expected;
    for (const std::string& name : names) {
        expected.insert(BaseOf(name) + ".mesh.xml");
        expected.insert(BaseOf(name) + ".skeleton.xml");
        if (!name.empty())
            expected.insert(BaseOf(name) + ".material");
    }
    std::set<std::string> found;
    for (const auto& [file, content] : reliability::ReadDirectory(target).files)
        found.insert(file);
    EXPECT_EQ(found, expected);

    for (const std::string& name : names) {
        SCOPED_TRACE("object \"" + name + "\"");
        std::string mesh = target + "/" + BaseOf(name) + ".mesh.xml";
        std::string skeleton = target + "/" + BaseOf(name) + ".skeleton.xml";
        std::string lint;
        EXPECT_TRUE(XmllintAccepts(mesh, &lint)) << lint;
        EXPECT_TRUE(XmllintAccepts(skeleton, &lint)) << lint;
        EXPECT_EQ(testing_support::ExportProblems(mesh, skeleton), std::vector<std::string>{});
        std::vector<std::string> images;
        if (!name.empty()) {
            EXPECT_EQ(testing_support::ScriptProblems(target + "/" + BaseOf(name) + ".material", &images),
                      std::vector<std::string>{});
        }
        EXPECT_TRUE(images.empty());
    }
}

// OGRE's converter takes every file, and the names read back from the
// binary files are the names given (control characters aside), whole
// where the file names are cut; the skeleton link names the skeleton's
// file.
TEST_F(HostileNamesTest, OgreReadsTheNamesBack)
{
    const std::vector<std::string> names = Concat({&kKeptNames, &kTooLongNames});
    host::DocumentPtr document = testing_support::SceneFromJson(SceneWithNames(names));
    reliability::ExportChoices choices;
    choices.animation = kHostileAnimation;
    reliability::RunExport(document.get(), target, choices, home.Path());

    for (const std::string& name : names) {
        SCOPED_TRACE("object \"" + name + "\"");
        std::string base = target + "/" + BaseOf(name);
        ogre_support::Conversion mesh = ogre_support::Convert(base + ".mesh.xml", base + ".mesh");
        ogre_support::Conversion skeleton = ogre_support::Convert(base + ".skeleton.xml", base + ".skeleton");
        ASSERT_TRUE(mesh.ok) << mesh.output;
        ASSERT_TRUE(skeleton.ok) << skeleton.output;

        std::string error;
        std::vector<std::string> materials;
        Ogre::MeshPtr loaded = ogre_support::LoadMesh(base + ".mesh", &error, &materials);
        ASSERT_TRUE(loaded) << error;
        EXPECT_EQ(materials, std::vector<std::string>{name}) << "material name";
        EXPECT_EQ(loaded->getSkeletonName(), BaseOf(name) + ".skeleton");
        Ogre::SkeletonPtr bones = ogre_support::LoadSkeleton(base + ".skeleton", &error);
        ASSERT_TRUE(bones) << error;
        ASSERT_EQ(bones->getNumAnimations(), 1u);
        EXPECT_EQ(bones->getAnimation(0)->getName(), kHostileAnimation);
    }
    ExpectNothingOutside();
}

// The whole program, with the converter started by the host's launcher:
// every file is written and converted.
TEST_F(HostileNamesTest, ProgramConvertsEveryFileOfHostileNames)
{
    TempDir scene;
    const std::vector<std::string> names = Concat({&kKeptNames, &kControlNames, &kTooLongNames});
    testing_support::WriteFile(scene / "hostile.json", SceneWithNames(names));
    testing_support::ProgramResult result = testing_support::RunUmbrix(
        {scene / "hostile.json", "--all", "--material", "--animation", kHostileAnimation, "--converter",
         UMBRIX_OGRE_CONVERTER, "--plugin-home", home.Path(), "-o", target});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("An error occured"), std::string::npos) << result.out;
    for (const std::string& name : names) {
        std::string base = target + "/" + BaseOf(name);
        EXPECT_TRUE(testing_support::FileExists(base + ".mesh")) << "\"" << name << "\"";
        EXPECT_TRUE(testing_support::FileExists(base + ".skeleton")) << "\"" << name << "\"";
    }
    ExpectNothingOutside();

    // OGRE parses every script, quoted names among them, and finds the
    // material of every submesh. Its folders pass over hidden files, so
    // meshes and scripts whose names begin with a dot are not looked for;
    // nor is the material without a name.
    std::vector<std::string> meshes;
    for (const std::string& name : names)
        if (!name.empty() && BaseOf(name)[0] != '.')
            meshes.push_back(BaseOf(name) + ".mesh");
    const ogre_support::FolderLoad load = ogre_support::LoadFolder(target, meshes);
    EXPECT_EQ(load.status, 0) << load.output;
    EXPECT_EQ(load.submeshes.size(), meshes.size()) << load.output;
    EXPECT_EQ(load.materials.size(), meshes.size()) << load.output;
}

}  // namespace
