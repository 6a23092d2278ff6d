// Plug-in loading and command registration: icons, refused registrations,
// the plug-in folder while a command runs, the order of unloading, and
// loading the built plug-in folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "c4d.h"
#include "plugin_host.h"
#include "test_support.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

constexpr LONG kTestId = 1000001;

// A 2 x 2 grey, uncompressed little-endian TIFF: the smallest honest icon.
std::string TinyTiff()
{
    // The header gives the byte order, the number 42 and the offset of the directory, which
    // follows at once at byte 8.
    std::string bytes = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto put16 = [&](std::uint16_t v) { bytes += {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)}; };
    auto put32 = [&](std::uint32_t v) {
        put16(static_cast<std::uint16_t>(v & 0xffff));
        put16(static_cast<std::uint16_t>(v >> 16));
    };
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t value;
    };
    // Header, entry count, nine entries of 12 bytes and the link to a next directory come first: 8
    // + 2 + 108 + 4 = 122. Adding an entry means changing the 9 both here and in put16 below.
    const std::uint32_t pixelOffset = 8 + 2 + 9 * 12 + 4;
    // TIFF wants the entries in ascending order of tag.
    const Entry entries[] = {{256, 3, 2}, {257, 3, 2}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                             {273, 4, pixelOffset}, {277, 3, 1}, {278, 3, 2}, {279, 4, 4}};
    put16(9);
    for (const Entry& e : entries) {
        put16(e.tag);
        put16(e.type);
        put32(1);
        // A 16-bit value sits in the low half of the field, which little-endian order puts first,
        // so writing 32 bits suits both types.
        put32(e.value);
    }
    // No further directory follows.
    put32(0);
    bytes += {0, 64, static_cast<char>(128), static_cast<char>(255)};
    return bytes;
}

// A plug-in folder with res/ and, when given, an icon file.
std::string MakePluginFolder(const TempDir& dir, const std::string& icon, const std::string& content)
{
    // The name is fixed, so each TempDir can hold one such folder. The caller still has to make it
    // the current folder.
    std::string folder = dir / "plugin";
    std::filesystem::create_directories(folder + "/res");
    if (!icon.empty())
        WriteFile(folder + "/res/" + icon, content);
    return folder;
}

// Shared by all tests here and cleared in SetUp, not in TearDown, because a fixture's host can
// still destroy commands after TearDown has run.
std::vector<std::string> events;

// Records its destruction and, when run, the plug-in path it sees.
class RecordingCommand : public CommandData {
public:
    // This entry is how a test sees when the host lets go of a command it owns.
    ~RecordingCommand() override { events.push_back("destroyed"); }
    Bool Execute(BaseDocument*) override
    {
        events.push_back("execute in " + GeGetPluginPath().GetString().Utf8());
        return 1;
    }
};

// Who owns `command` depends on `registered`: when true the host deletes it, and the pointer
// dangles once the host unloads. When false the caller must delete it.
struct Registration {
    Bool registered;
    RecordingCommand* command;
};

Registration Register(const std::string& icon)
{
    auto* command = new (std::nothrow) RecordingCommand();
    Bool registered = RegisterCommandPlugin(kTestId, "Test", 0, String(icon.c_str()), "Help", command);
    return {registered, command};
}

class Registering : public testing::Test {
protected:
    void SetUp() override { events.clear(); }
    void TearDown() override { host::SetCurrentPluginFolder(""); }
    // Members are destroyed in reverse order, so the host unloads while the temporary directory
    // still exists.
    TempDir dir;
    host::PluginHost pluginHost;
};

TEST_F(Registering, AnIconThatCannotBeLoadedRegistersNothingAndPrintsNothing)
{
    struct Case {
        const char* what;
        std::string fileName;
        std::string content;
    };
    const Case cases[] = {
        {"missing", "", ""},
        {"text named .tif", "icon.tif", "this is not an image\n"},
        {"truncated TIFF", "icon.tif", TinyTiff().substr(0, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory per case keeps one case's icon.tif from being found by the next.
        TempDir folder;
        host::SetCurrentPluginFolder(MakePluginFolder(folder, c.fileName, c.content));
        // Capturing covers just the registration, so messages written by image decoding would be
        // caught too.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        Registration r = Register("icon.tif");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(r.registered);
        EXPECT_TRUE(pluginHost.Commands().empty());
        delete r.command;  // not taken by the host
    }
}

TEST_F(Registering, AValidIconRegistersAndTheHostOwnsTheCommand)
{
    std::string folder = MakePluginFolder(dir, "icon.tif", TinyTiff());
    host::SetCurrentPluginFolder(folder);
    Registration r = Register("icon.tif");
    ASSERT_TRUE(r.registered);
    ASSERT_EQ(pluginHost.Commands().size(), 1u);
    const host::RegisteredCommand& command = pluginHost.Commands()[0];
    EXPECT_EQ(command.id, kTestId);
    EXPECT_EQ(command.name, "Test");
    EXPECT_EQ(command.help, "Help");
    EXPECT_EQ(command.pluginFolder, folder);
    EXPECT_EQ(command.iconWidth, 2);
    EXPECT_EQ(command.iconHeight, 2);
    EXPECT_EQ(pluginHost.FindCommand("Test"), &command);
    EXPECT_EQ(pluginHost.GetState(command, nullptr), CMD_ENABLED) << "CommandData's default state";

    pluginHost.UnloadAll();
    EXPECT_EQ(events, std::vector<std::string>{"destroyed"});
    EXPECT_TRUE(pluginHost.Commands().empty());
}

TEST_F(Registering, ANullCommandOrATakenIdIsRefused)
{
    host::SetCurrentPluginFolder(MakePluginFolder(dir, "", ""));
    EXPECT_FALSE(RegisterCommandPlugin(kTestId, "Null", 0, String(), "", nullptr));
    Registration first = Register("");  // no icon asked for: none needed
    EXPECT_TRUE(first.registered);
    Registration second = Register("");
    EXPECT_FALSE(second.registered);
    delete second.command;
    EXPECT_EQ(pluginHost.Commands().size(), 1u);
}

TEST_F(Registering, ACommandRunsWithItsPluginFolderUnlessTheHomeIsOverridden)
{
    std::string folder = MakePluginFolder(dir, "", "");
    host::SetCurrentPluginFolder(folder);
    ASSERT_TRUE(Register("").registered);
    // Changed after the registration, so the runs below show that the folder stored with the
    // command counts, not the one current at the time.
    host::SetCurrentPluginFolder("/elsewhere");
    const host::RegisteredCommand& command = pluginHost.Commands()[0];

    EXPECT_TRUE(pluginHost.Execute(command, nullptr));
    host::SetPluginHomeOverride("/home/override");
    EXPECT_TRUE(pluginHost.Execute(command, nullptr));
    // The override has to go before the next line, which checks the current folder itself.
    host::SetPluginHomeOverride("");
    EXPECT_EQ(GeGetPluginPath().GetString().Utf8(), "/elsewhere") << "restored after the run";
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(events, (std::vector<std::string>{"execute in " + folder, "execute in /home/override"}));
}

// A plug-in entry linked into the test: registers one command, logs the
// host's calls and can be told to refuse.
LONG refuseAction = 0;

// A return of 0 refuses the action. Each call is logged before the answer, so a refused one shows
// up in `events` as well.
LONG TestEntry(LONG action, void* p1, void*, void*)
{
    switch (action) {
    case C4DPL_INIT_SYS:
        events.push_back("init sys " + std::to_string(reinterpret_cast<std::intptr_t>(p1)));
        return refuseAction == C4DPL_INIT_SYS ? 0 : 1;
    case C4DPL_INIT:
        events.push_back("start in " + GeGetPluginPath().GetString().Utf8());
        // Registers before a possible refusal, so a refused start leaves behind a command that the
        // host has to release.
        Register("");
        return refuseAction == C4DPL_INIT ? 0 : 1;
    case C4DPL_END:
        events.push_back("end");
        return 1;
    default:
        return 0;
    }
}

// Unlike Registering, this fixture holds no host: each test creates its own and so decides when it
// is destroyed.
class LinkedPlugin : public testing::Test {
protected:
    void SetUp() override
    {
        events.clear();
        refuseAction = 0;
    }
    TempDir dir;
};

TEST_F(LinkedPlugin, StartsWithItsFolderAndUnloadsCommandsBeforeItsEnd)
{
    {
        host::PluginHost pluginHost;
        std::string error;
        ASSERT_TRUE(pluginHost.StartLinked(TestEntry, dir.Path(), &error)) << error;
        EXPECT_EQ(pluginHost.Commands().size(), 1u);
        EXPECT_EQ(pluginHost.Commands()[0].pluginFolder, dir.Path());
    }  // the destructor unloads
    // The entry receives the host version as p1 and then runs with its folder current. "destroyed"
    // must precede "end", so commands are gone before the plug-in is told to finish.
    EXPECT_EQ(events, (std::vector<std::string>{"init sys " + std::to_string(C4D_HOST_VERSION),
                                                "start in " + dir.Path(), "destroyed", "end"}));
}

TEST_F(LinkedPlugin, ARefusedStartIsAFailureWithAReason)
{
    for (LONG refused : {C4DPL_INIT_SYS, C4DPL_INIT}) {
        events.clear();
        refuseAction = refused;
        host::PluginHost pluginHost;
        std::string error;
        EXPECT_FALSE(pluginHost.StartLinked(TestEntry, dir.Path(), &error));
        // The message must name the folder, so that a user can tell which plug-in failed.
        EXPECT_NE(error.find(dir.Path()), std::string::npos) << error;
        EXPECT_TRUE(pluginHost.Commands().empty());
        if (refused == C4DPL_INIT) {  // what it registered is released, and it is ended
            EXPECT_EQ(events.back(), "end");
            // The host is still alive here, so the clean-up happened inside StartLinked and not in
            // the destructor. A refusal of C4DPL_INIT_SYS comes before any registration and leaves
            // nothing to check.
            EXPECT_EQ(events[events.size() - 2], "destroyed");
        }
    }
}

TEST(PluginFolder, BrokenLibrariesFailWithTheFileAndFoldersWithoutOneAreSkipped)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "empty/res");
    host::PluginHost pluginHost;
    std::string error;
    // A subfolder without a library is no error; it just adds no command.
    EXPECT_TRUE(pluginHost.LoadFolder(dir.Path(), &error)) << error;
    EXPECT_TRUE(pluginHost.Commands().empty());

    std::filesystem::create_directories(dir / "broken");
    WriteFile(dir / "broken/broken.so", "not a library");
    EXPECT_FALSE(pluginHost.LoadFolder(dir.Path(), &error));
    EXPECT_NE(error.find(dir / "broken/broken.so"), std::string::npos) << error;

    EXPECT_FALSE(pluginHost.LoadFolder(dir / "missing", &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST(PluginFolder, LoadsTheBuiltUmbrixPlugin)
{
    host::PluginHost pluginHost;
    std::string error;
    // ASSERT and not EXPECT, as the checks below mean nothing without the loaded plug-in.
    ASSERT_TRUE(pluginHost.LoadFolder(UMBRIX_PLUGINS_DIR, &error)) << error;
    const host::RegisteredCommand* command = pluginHost.FindCommand("Umbrix");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->id, 1019493);
    EXPECT_EQ(command->help, "An Umbrix");
    // A positive width shows that the icon was read from the plug-in's own folder.
    EXPECT_GT(command->iconWidth, 0);
    EXPECT_EQ(pluginHost.GetState(*command, nullptr), CMD_ENABLED);
}

}  // namespace
