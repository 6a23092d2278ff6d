// Failure injection over whole runs of the demo export: the N-th file open,
// write, close, program launch or allocation fails, for every N the run
// reaches. Each run must end without a crash or leak, every file in the
// target directory must be either the earlier export's whole file or the
// new whole file, and no success is reported for a file that is not whole.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "c4d.h"
#include "demo_versions.h"
#include "export_checks.h"
#include "export_run.h"
#include "fault_injection.h"
#include "host_ui.h"
#include "scene_loader.h"
#include "test_support.h"

namespace {

using reliability::DemoVersions;
using reliability::DirectoryContents;
using reliability::ExportChoices;
using reliability::CountStarting;
using reliability::ExportRun;
using testing_support::TempDir;

// Writes NAME for NAME.xml, as OgreXMLConverter does.
const char* const kConverter = UMBRIX_FAKE_CONVERTER;

constexpr LONG kBodyEntry = 1;

const char* FaultName(host::Fault fault)
{
    switch (fault) {
    case host::Fault::allocation: return "allocation";
    case host::Fault::fileOpen: return "file open";
    case host::Fault::fileWrite: return "file write";
    case host::Fault::fileClose: return "file close";
    case host::Fault::launch: return "launch";
    case host::Fault::unnamedFile: return "unnamed file";
    case host::Fault::scratchBeside: return "scratch folder beside the file";
    case host::Fault::hardLink: return "hard link";
    case host::Fault::count: break;
    }
    return "?";
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A file fault is told by the host, or by the plug-in for the files it
// reads and copies quietly: the folder's scripts and the images.
bool FileFailureReported(const ExportRun& run)
{
    return std::any_of(run.messages.begin(), run.messages.end(), [](const std::string& message) {
        return StartsWith(message, "Cannot write \"") || StartsWith(message, "Cannot read \"") ||
               message.find("\" could not be read, so the materials it defines are unknown.") != std::string::npos ||
               message.find("\" could not be copied.") != std::string::npos;
    });
}

std::string CountMessage(int count)
{
    return std::to_string(count) + (count <= 1 ? " object successfully exported." : " objects successfully exported.");
}

// The preferences file that remembers kConverter, as the dialog writes it.
std::string RememberedConverter()
{
    const std::string path = kConverter;
    std::string bytes(4, '\0');
    auto count = static_cast<ULONG>(path.size() + 1);
    for (int i = 0; i < 4; ++i) {
        int shift = GeGetByteOrder() == BYTEORDER_INTEL ? 8 * i : 8 * (3 - i);
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((count >> shift) & 0xff);
    }
    return bytes + path + std::string(1, '\0');
}

bool IsCountMessage(const std::string& message)
{
    return !message.empty() && std::isdigit(static_cast<unsigned char>(message[0])) &&
           message.find(" successfully exported.") != std::string::npos;
}

void WriteAll(const std::string& directory, const std::map<std::string, std::string>& files)
{
    for (const auto& [name, content] : files)
        testing_support::WriteFile(directory + "/" + name, content);
}

class DemoFaultTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        host::ResetFaults();
        // What a clean run writes, and what an earlier run with other
        // choices of an earlier version of the document left behind: the
        // two differ in every file, so that each file after a faulted run
        // can be told apart.
        ExportChoices old = Choices();
        old.uv = false;
        old.normals = false;
        old.animation = "earlier";
        versions = new DemoVersions(old, Choices());
    }
    static void TearDownTestSuite()
    {
        delete versions;
        versions = nullptr;
    }
    void TearDown() override { host::ResetFaults(); }

    static ExportChoices Choices()
    {
        ExportChoices choices;
        choices.converter = kConverter;
        choices.convert = true;
        return choices;
    }

    // One run with the n-th operation of `fault` failing (0: none), into a
    // directory that holds the earlier export. Returns how many operations
    // of that kind the run reached.
    std::uint64_t FaultedRun(host::Fault fault, std::uint64_t n, const ExportChoices& choices, ExportRun* run,
                             DirectoryContents* after)
    {
        TempDir home, out;
        WriteAll(out.Path(), versions->Earlier());
        // A remembered converter, so that the run reads the preferences too.
        testing_support::WriteFile(home / "preferences.txt", RememberedConverter());
        host::DocumentPtr document = host::MakeDemoDocument();
        host::ResetFaults();
        host::FailNth(fault, n);
        std::string target = choices.exportAll ? out.Path() : out / "Body";
        *run = reliability::RunExport(document.get(), target, choices, home.Path());
        std::uint64_t reached = host::Count(fault);
        host::ResetFaults();
        *after = reliability::ReadDirectory(out.Path());
        return reached;
    }

    // Sweeps every n up to the operations a clean run performs (and one
    // beyond, which must change nothing).
    template <typename Check>
    int Sweep(host::Fault fault, const ExportChoices& choices, Check check)
    {
        ExportRun run;
        DirectoryContents after;
        std::uint64_t total = FaultedRun(fault, 0, choices, &run, &after);
        EXPECT_GT(total, 0u) << FaultName(fault);
        for (std::uint64_t n = 1; n <= total + 1; ++n) {
            SCOPED_TRACE(std::string(FaultName(fault)) + " #" + std::to_string(n) + " of " + std::to_string(total));
            std::uint64_t reached = FaultedRun(fault, n, choices, &run, &after);
            EXPECT_EQ(versions->Losses(after), std::vector<std::string>{});
            check(run, after, reached >= n);
            if (::testing::Test::HasFailure())
                break;  // one failing run tells enough; the rest would repeat it
        }
        EXPECT_TRUE(reliability::NoLeaksSoFar()) << FaultName(fault);
        return static_cast<int>(total);
    }

    static DemoVersions* versions;
};

DemoVersions* DemoFaultTest::versions = nullptr;

TEST_F(DemoFaultTest, EarlierAndNewExportsDifferInEveryFile)
{
    // Three XML files, the converter's binary of each, two material
    // scripts and, in the new export only, the skin's image.
    const std::map<std::string, std::string>& fresh = versions->New();
    const std::map<std::string, std::string>& earlier = versions->Earlier();
    ASSERT_EQ(fresh.size(), 9u);
    ASSERT_EQ(earlier.size(), 8u);
    for (const auto& [name, content] : fresh) {
        if (name != reliability::kSkinImage) {
            EXPECT_NE(content, earlier.at(name)) << name;
        }
    }
    EXPECT_FALSE(earlier.count(reliability::kSkinImage));
    EXPECT_NE(versions->SkinScriptWithoutImage(), fresh.at(reliability::kSkinScript));
    EXPECT_NE(versions->SkinScriptWithoutImage(), earlier.at(reliability::kSkinScript));
}

// Export-all: the count names exactly the objects whose files are whole,
// and a file fault that happened is reported by the host.
TEST_F(DemoFaultTest, FailedFileOperationsInExportAllLoseNothing)
{
    for (host::Fault fault : {host::Fault::fileOpen, host::Fault::fileWrite, host::Fault::fileClose}) {
        int runs = Sweep(fault, Choices(), [](const ExportRun& run, const DirectoryContents& after, bool happened) {
            EXPECT_EQ(run.result, 1);
            ASSERT_FALSE(run.messages.empty());
            EXPECT_EQ(run.messages.back(), CountMessage(versions->WholeObjects(after)));
            if (happened) {
                EXPECT_TRUE(FileFailureReported(run));
            } else {
                EXPECT_EQ(versions->WholeObjects(after), 2);
            }
        });
        RecordProperty(std::string("runs_") + FaultName(fault), runs);
    }
}

// Single object: "exported successfully" only for a file that is whole.
TEST_F(DemoFaultTest, FailedFileOperationsForOneObjectAreNeverReportedAsSuccess)
{
    ExportChoices choices = Choices();
    choices.exportAll = false;
    choices.entry = kBodyEntry;
    choices.convert = false;
    for (host::Fault fault : {host::Fault::fileOpen, host::Fault::fileWrite, host::Fault::fileClose}) {
        int runs = Sweep(fault, choices, [](const ExportRun& run, const DirectoryContents& after, bool happened) {
            auto shown = [&](const char* message) {
                return std::count(run.messages.begin(), run.messages.end(), std::string(message)) == 1;
            };
            EXPECT_EQ(shown("Object exported successfully."),
                      versions->IsNew(after, "Body.mesh.xml") && versions->IsNew(after, reliability::kSkinScript));
            EXPECT_EQ(shown("Skeleton exported successfully."), versions->IsNew(after, "Body.skeleton.xml"));
            for (const char* props : {"Props.mesh.xml", "Props.material"})
                EXPECT_EQ(after.files.at(props), versions->Earlier().at(props));
            if (happened) {
                EXPECT_TRUE(FileFailureReported(run));
            }
        });
        RecordProperty(std::string("runs_single_") + FaultName(fault), runs);
    }
}

// The n-th converter start fails: that file's conversion error is shown,
// and the files themselves are whole and counted.
TEST_F(DemoFaultTest, FailedConverterStartIsReportedForThatFileOnly)
{
    auto check = [](const ExportRun& run, const DirectoryContents& after, bool happened) {
        EXPECT_EQ(versions->WholeObjects(after), 2);
        ASSERT_FALSE(run.messages.empty());
        EXPECT_EQ(run.messages.back(), CountMessage(2));
        EXPECT_EQ(CountStarting(run.messages, "An error occured while converting \""), happened ? 1u : 0u);
    };
    int runs = Sweep(host::Fault::launch, Choices(), check);
    RecordProperty("runs_launch", runs);
}

TEST_F(DemoFaultTest, ConverterThatNeverStartsIsReportedForEveryFile)
{
    TempDir home, out;
    host::DocumentPtr document = host::MakeDemoDocument();
    host::FailAlways(host::Fault::launch, true);
    ExportRun run = reliability::RunExport(document.get(), out.Path(), Choices(), home.Path());
    const std::vector<std::string> expected = {
        "An error occured while converting \"" + out / "Body.mesh.xml" + "\" to binary mesh.",
        "An error occured while converting \"" + out / "Body.skeleton.xml" + "\" to binary skeleton.",
        "An error occured while converting \"" + out / "Props.mesh.xml" + "\" to binary mesh.",
        CountMessage(2),
    };
    EXPECT_EQ(run.messages, expected);
}

// Allocations fail one at a time, over the whole run including the dialog:
// whatever is refused, nothing crashes, leaks or is counted without its
// whole files.
TEST_F(DemoFaultTest, FailedAllocationsLoseNothing)
{
    ExportChoices choices = Choices();
    choices.convert = false;  // one run per allocation: no converter processes
    ExportChoices single = choices;
    single.exportAll = false;
    single.entry = kBodyEntry;
    auto checkSingle = [](const ExportRun& run, const DirectoryContents& after, bool) {
        auto shown = [&](const char* message) {
            return std::count(run.messages.begin(), run.messages.end(), std::string(message)) == 1;
        };
        if (shown("Object exported successfully.")) {
            EXPECT_TRUE(versions->IsNew(after, "Body.mesh.xml"));
            EXPECT_TRUE(versions->IsNew(after, reliability::kSkinScript));
        }
        if (shown("Skeleton exported successfully.")) {
            EXPECT_TRUE(versions->IsNew(after, "Body.skeleton.xml"));
        }
    };
    int singleRuns = Sweep(host::Fault::allocation, single, checkSingle);
    int runs = Sweep(host::Fault::allocation, choices,
                     [](const ExportRun& run, const DirectoryContents& after, bool happened) {
                         if (!happened) {
                             EXPECT_EQ(versions->WholeObjects(after), 2);
                         }
                         // An object may go uncounted although its files are
                         // whole (the memory to find out whether it needs a
                         // skeleton ran out), but never the other way round.
                         for (const std::string& message : run.messages) {
                             if (IsCountMessage(message)) {
                                 int counted = std::stoi(message);
                                 EXPECT_LE(counted, versions->WholeObjects(after)) << message;
                                 if (counted < versions->WholeObjects(after)) {
                                     EXPECT_GE(CountStarting(run.messages, "There is not enough memory to write \""),
                                               1u);
                                 }
                             }
                         }
                     });
    RecordProperty("runs_allocation", runs);
    RecordProperty("runs_single_allocation", singleRuns);
}

// What the writers rely on to keep an earlier file when the new one turns
// out incomplete; the host counts the file given up as not written.
TEST(AbandonedFileTest, EarlierFileStaysWholeAndNothingElseRemains)
{
    TempDir dir;
    testing_support::WriteFile(dir / "model.mesh.xml", "earlier whole file");
    host::TakeFailures();
    BaseFile* file = BaseFile::Alloc();
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->Open(Filename((dir / "model.mesh.xml").c_str()), GE_WRITE, FILEDIALOG_ANY));
    ASSERT_TRUE(file->WriteBytes("half a new", 10));
    file->Abandon();
    EXPECT_FALSE(file->Close()) << "nothing is left to close";
    BaseFile::Free(file);
    DirectoryContents contents = reliability::ReadDirectory(dir.Path());
    EXPECT_EQ(contents.files, (std::map<std::string, std::string>{{"model.mesh.xml", "earlier whole file"}}));
    EXPECT_TRUE(contents.others.empty());
    const std::vector<host::HostFailure> failures = host::TakeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].file, dir / "model.mesh.xml");
    EXPECT_EQ(failures[0].what, "was not written");
    EXPECT_EQ(failures[0].detail, "given up before it was whole");
}

}  // namespace
