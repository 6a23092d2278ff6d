// The host's own folders below $TMPDIR: the first one a run makes sweeps
// away what killed runs left there an hour ago or more, and leaves what a
// live run holds, what a failed conversion kept for its logs and what is
// not the host's.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "scene_loader.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::WriteFile;

constexpr uid_t kNobody = 65534;
// Older than the hour after which an unlocked folder counts as left over.
constexpr time_t kLongAgoSeconds = 2 * 3600;

std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(TemporaryFolders, LeftoversOfKilledRunsAreSweptAndNothingElse)
{
    testing_support::ScratchRoot scratch;
    auto folder = [&](const std::string& name, const std::string& file, bool old = true) {
        const std::string path = scratch.Path() + "/" + name;
        fs::create_directory(path);
        WriteFile(path + "/" + file, "content");
        const timespec longAgo{time(nullptr) - kLongAgoSeconds, 0};
        const timespec times[] = {longAgo, longAgo};
        if (old)
            utimensat(AT_FDCWD, path.c_str(), times, 0);
        return path;
    };
    folder("umbrix-document-Stale1", "Skin-0.png");
    folder("umbrix-convert-Stale2", "Body.mesh.xml");
    folder("umbrix-convert-Kept34", "converter-output.log");
    const std::string held = folder("umbrix-document-Held56", "Skin-0.png");
    folder("umbrix-documents-other", "notes.txt");
    folder("umbrix-document-Fresh8", "Skin-0.png", false);  // perhaps a run that locks nothing
    const std::string foreign = folder("umbrix-document-Other7", "Skin-0.png");
    std::set<std::string> staying = {"umbrix-convert-Kept34", "umbrix-document-Held56", "umbrix-documents-other",
                                     "umbrix-document-Fresh8"};
    if (geteuid() == 0) {
        ASSERT_EQ(chown(foreign.c_str(), kNobody, kNobody), 0);  // another user's
        staying.insert("umbrix-document-Other7");
    }
    // A live run holds its folder locked.
    const int live = open(held.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(flock(live, LOCK_EX), 0);

    host::DocumentPtr demo = host::MakeDemoDocument();  // keeps its image in a folder of its own
    ASSERT_TRUE(demo);
    const std::string own = fs::path(demo->GetKeptFolder()).filename().string();
    std::set<std::string> expected = staying;
    expected.insert(own);
    EXPECT_EQ(Entries(scratch.Path()), expected);
    demo.reset();
    close(live);
    EXPECT_EQ(Entries(scratch.Path()), staying);
}

}  // namespace
