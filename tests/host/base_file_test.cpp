// The host's binary file: the length-prefixed string layout, byte orders,
// reads of broken files, buffered writes with progress, failures that never
// destroy an earlier file nor leave anything behind, targets whose links are
// replaced rather than followed, and temporary files that signals and later
// runs remove.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "c4d_file.h"
#include "fault_injection.h"
#include "signal_handling.h"
#include "test_support.h"

namespace {

using testing_support::ReadFile;
using testing_support::ScriptedUi;
using testing_support::TempDir;
using testing_support::WriteFile;

// Drives BaseFile through whole open, write or read, and close cycles, then judges it from
// outside: by the raw bytes on disk, the names left in the folder and the messages and progress
// that ProgressUi records. The BaseFileTest fixture gives each test its own folder and recorder
// and clears injected faults on both sides of it. Many tests ignore the results of single calls,
// because a failure sticks to the file and Close reports it at the end. FilePtr returns each file
// through BaseFile::Free, and the signal test runs its writer in a forked child, talking to it
// over a pipe.
struct FileDeleter {
    // Free sets the pointer it is given to null, as FreeWithoutCloseFinishesTheFile checks. Here
    // that touches only the local parameter.
    void operator()(BaseFile* file) const { BaseFile::Free(file); }
};
using FilePtr = std::unique_ptr<BaseFile, FileDeleter>;

FilePtr NewFile()
{
    FilePtr file(BaseFile::Alloc());
    EXPECT_TRUE(file);
    return file;
}

Filename NameOf(const std::string& path)
{
    return Filename(String::FromUtf8(path));
}

// Lists hidden names too, so a temporary file left behind shows up as an extra entry. A set makes
// comparisons independent of the directory's order.
std::set<std::string> Entries(const TempDir& dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.insert(entry.path().filename().string());
    return names;
}

// Records file progress as well as messages.
class ProgressUi : public ScriptedUi {
public:
    struct Step {
        std::uint64_t bytes;
        bool done;
    };
    // Kept in the order of arrival, which the buffered-write test relies on to check that progress
    // never goes backwards.
    std::vector<Step> steps;
    void FileProgress(const std::string&, std::uint64_t bytes, bool done) override { steps.push_back({bytes, done}); }
};

class BaseFileTest : public testing::Test {
protected:
    // Injected faults outlive the code that sets them: the unnamed-file test switches one on for
    // good and leaves it to TearDown to clear it.
    void SetUp() override { host::ResetFaults(); }
    void TearDown() override { host::ResetFaults(); }

    // Writes `text` with WriteString into `path`; the result of Close.
    bool WriteStringFile(const std::string& path, const std::string& text, LONG byteOrder = GeGetByteOrder())
    {
        FilePtr file = NewFile();
        // The results of Open and WriteString are dropped on purpose: once either has failed,
        // Close returns false as well.
        file->Open(NameOf(path), GE_WRITE, FILEDIALOG_ANY, byteOrder);
        file->WriteString(String::FromUtf8(text));
        return file->Close();
    }

    TempDir dir;
    ProgressUi ui;
};

TEST_F(BaseFileTest, PreferencesLayoutWritesAndReadsBack)
{
    const std::string path = dir / "preferences.txt";
    ASSERT_TRUE(WriteStringFile(path, "/opt/tools/xmlconv"));
    std::string bytes = ReadFile(path);
    // Four bytes of count, 18 of text and a closing zero make 23. The stored count includes the
    // zero, hence 19 below.
    ASSERT_EQ(bytes.size(), 23u);
    LONG count = 0;
    std::memcpy(&count, bytes.data(), 4);  // written in the host's own order
    EXPECT_EQ(count, 19);
    EXPECT_EQ(bytes.substr(4, 18), "/opt/tools/xmlconv");
    EXPECT_EQ(bytes[22], '\0');

    FilePtr file = NewFile();
    ASSERT_TRUE(file->Open(NameOf(path), GE_READ, FILEDIALOG_ANY, GeGetByteOrder()));
    // A value that differs from the file's text, so a read that reports success without storing
    // anything is noticed.
    String value("old");
    EXPECT_TRUE(file->ReadString(&value));
    EXPECT_EQ(value.Utf8(), "/opt/tools/xmlconv");
    EXPECT_TRUE(file->Close());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(Entries(dir), std::set<std::string>{"preferences.txt"});
}

TEST_F(BaseFileTest, ByteOrderOfTheCount)
{
    // The count for "abc" is 4, three letters and the zero. Only its byte order differs between
    // the two cases. The strings carry an explicit length because a plain literal would end at its
    // first zero byte.
    const struct {
        LONG order;
        std::string count;
    } cases[] = {{BYTEORDER_MOTOROLA, std::string("\0\0\0\x04", 4)}, {BYTEORDER_INTEL, std::string("\x04\0\0\0", 4)}};
    for (const auto& c : cases) {
        // Both cases use the same path, so the second also replaces an existing file.
        const std::string path = dir / "ordered";
        ASSERT_TRUE(WriteStringFile(path, "abc", c.order));
        EXPECT_EQ(ReadFile(path), c.count + std::string("abc\0", 4));
        FilePtr file = NewFile();
        ASSERT_TRUE(file->Open(NameOf(path), GE_READ, FILEDIALOG_NONE, c.order));
        String value;
        EXPECT_TRUE(file->ReadString(&value));
        EXPECT_EQ(value.Utf8(), "abc");
    }
}

TEST_F(BaseFileTest, BrokenStringsFailAndLeaveTheValue)
{
    // Counts are in Intel order and include the closing zero. "Truncated text" promises 5 bytes
    // but has 2, the huge count is 2147483647 and the negative one is -2. Counts 0 and 1 both mean
    // an empty string. The literals before "abc" are split, since a hex escape would otherwise
    // take the letters as further digits.
    const struct {
        const char* what;
        std::string bytes;
        bool ok;
        const char* value;
    } cases[] = {
        {"empty file", "", false, "old"},
        {"truncated count", std::string("\x05\0", 2), false, "old"},
        {"count 0", std::string("\0\0\0\0", 4), true, ""},
        {"count 1", std::string("\x01\0\0\0\0", 5), true, ""},
        {"truncated text", std::string("\x05\0\0\0ab", 6), false, "old"},
        {"huge count", std::string("\xff\xff\xff\x7f" "abc", 7), false, "old"},
        {"negative count", std::string("\xfe\xff\xff\xff" "abc", 7), false, "old"},
        {"exact text", std::string("\x03\0\0\0ab\0", 7), true, "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / "broken";
        WriteFile(path, c.bytes);
        ui.messages.clear();
        FilePtr file = NewFile();
        ASSERT_TRUE(file->Open(NameOf(path), GE_READ, FILEDIALOG_ANY, BYTEORDER_INTEL));
        String value("old");
        EXPECT_EQ(file->ReadString(&value) != 0, c.ok);
        EXPECT_EQ(value.Utf8(), c.value);
        EXPECT_EQ(file->IsOk() != 0, c.ok);
        if (!c.ok) {
            // A failed file stays failed: nothing more is read or reported.
            WriteFile(path, std::string("\x03\0\0\0ab\0", 7));
            EXPECT_FALSE(file->ReadString(&value));
            EXPECT_EQ(value.Utf8(), "old");
            // One message for the two failed reads together: the second read must fail quietly.
            ASSERT_EQ(ui.messages.size(), 1u);
            // rfind with position 0 tests for a prefix. The reason after the colon differs from
            // row to row and is left open.
            EXPECT_EQ(ui.messages[0].rfind("Cannot read \"" + path + "\": ", 0), 0u) << ui.messages[0];
        } else {
            EXPECT_TRUE(ui.messages.empty());
        }
        EXPECT_EQ(file->Close() != 0, c.ok);
    }
}

TEST_F(BaseFileTest, BufferedWritesAcrossFlushesReadBackWhole)
{
    const std::string path = dir / "big.bin";
    std::string expected;
    FilePtr file = NewFile();
    ASSERT_TRUE(file->Open(NameOf(path), GE_WRITE, FILEDIALOG_ANY, BYTEORDER_INTEL));
    // A round writes 1000 single bytes, this block of 300000 and a 4-byte number, 301004 bytes in
    // all, so small and large writes meet the buffer's end at varying places.
    const std::string block(300000, 'b');
    for (int round = 0; round < 12; ++round) {
        for (int i = 0; i < 1000; ++i) {
            // The alphabet shifts by one letter per round (round 0 starts with 'a', round 1 with
            // 'b'), so chunks written twice or in the wrong order do not compare equal.
            char c = static_cast<char>('a' + (i + round) % 26);
            file->WriteChar(c);
            expected += c;
        }
        file->WriteBytes(block.data(), static_cast<LONG>(block.size()));
        expected += block;
        file->WriteLong(round);
        // The file was opened in Intel order, so on a little-endian host the number's own bytes
        // are what must appear.
        expected += std::string(reinterpret_cast<const char*>(&round), 4);
    }
    const std::string huge(3 << 20, 'h');  // larger than the buffer
    file->WriteBytes(huge.data(), static_cast<LONG>(huge.size()));
    expected += huge;
    EXPECT_FALSE(testing_support::FileExists(path)) << "the target appears only at Close";
    ASSERT_TRUE(file->Close());
    // Compared inside EXPECT_TRUE so that a mismatch does not print several megabytes.
    EXPECT_TRUE(ReadFile(path) == expected);

    ASSERT_GE(ui.steps.size(), 3u);
    EXPECT_LT(ui.steps.size(), 20u) << "progress now and then, not per write";
    // Equal neighbours pass, and only a falling byte count fails.
    EXPECT_TRUE(std::is_sorted(ui.steps.begin(), ui.steps.end(),
                               [](const auto& a, const auto& b) { return a.bytes < b.bytes; }));
    // Exactly one step is marked done. The next checks pin it to the last place and to the full
    // size of the file.
    EXPECT_EQ(std::count_if(ui.steps.begin(), ui.steps.end(), [](const auto& s) { return s.done; }), 1);
    EXPECT_TRUE(ui.steps.back().done);
    EXPECT_EQ(ui.steps.back().bytes, expected.size());
}

TEST_F(BaseFileTest, FailedOverwriteKeepsTheEarlierFileAndReportsOnce)
{
    const std::string path = dir / "model.mesh.xml";
    const std::string earlier = "<mesh>earlier</mesh>";
    const struct {
        const char* what;
        host::Fault fault;
        // Which occurrence of the fault fails, counted from 1: fileWrite with 2 lets the first
        // flush through and fails the second.
        std::uint64_t nth;
    } cases[] = {
        {"open", host::Fault::fileOpen, 1},
        {"first flush", host::Fault::fileWrite, 1},
        {"second flush", host::Fault::fileWrite, 2},
        {"close", host::Fault::fileClose, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path, earlier);
        ui.messages.clear();
        host::FailNth(c.fault, c.nth);
        FilePtr file = NewFile();
        // The result is not checked because it depends on the row: only the "open" case is meant
        // to fail this early.
        file->Open(NameOf(path), GE_WRITE, FILEDIALOG_ANY, GeGetByteOrder());
        // With count and closing zero each string takes 700005 bytes, so three make 2100015, and
        // the second-flush row gets as far as its fault.
        const std::string line(700000, 'x');  // two lines fill more than one buffer
        for (int i = 0; i < 3; ++i)
            file->WriteString(String::FromUtf8(line));
        EXPECT_FALSE(file->Close());
        EXPECT_FALSE(file->IsOk());
        // Close does not make a failed file usable again.
        EXPECT_FALSE(file->WriteChar('x'));
        EXPECT_EQ(ReadFile(path), earlier);
        EXPECT_EQ(Entries(dir), std::set<std::string>{"model.mesh.xml"});
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].rfind("Cannot write \"" + path + "\": ", 0), 0u) << ui.messages[0];
        // Clears the fault before the next row writes the earlier file and arms its own.
        host::ResetFaults();
    }
}

TEST_F(BaseFileTest, WriteIntoAMissingDirectoryReportsOnceAndLeavesNothing)
{
    const std::string path = dir / "missing/model.mesh.xml";
    FilePtr file = NewFile();
    EXPECT_FALSE(file->Open(NameOf(path), GE_WRITE, FILEDIALOG_ANY, GeGetByteOrder()));
    // None of these thousand writes nor the two closes may add a message to the one from Open.
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE(file->WriteString(String("\t\t<face v1=\"0\" v2=\"1\" v3=\"2\" />\n")));
    EXPECT_FALSE(file->Close());
    EXPECT_FALSE(file->Close());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Cannot write \"" + path + "\": No such file or directory");
    EXPECT_TRUE(Entries(dir).empty());
}

TEST_F(BaseFileTest, ErrorsAreSilentWithoutTheErrorDialog)
{
    FilePtr file = NewFile();
    EXPECT_FALSE(file->Open(NameOf(dir / "missing/x"), GE_WRITE, FILEDIALOG_NONE, GeGetByteOrder()));
    // The same object is opened again after a failed Open. Neither the write nor the read side may
    // report anything with FILEDIALOG_NONE.
    EXPECT_FALSE(file->Open(NameOf(dir / "missing.txt"), GE_READ, FILEDIALOG_NONE, GeGetByteOrder()));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(BaseFileTest, UnopenedAndMisusedFilesAreHarmless)
{
    FilePtr never = NewFile();
    // The variables start with values of their own so the checks below can tell that a failed read
    // left them alone.
    String value("kept");
    LONG number = 5;
    char byte = 'k';
    EXPECT_FALSE(never->WriteChar('x'));
    EXPECT_FALSE(never->WriteString(value));
    EXPECT_FALSE(never->ReadString(&value));
    EXPECT_FALSE(never->ReadLong(&number));
    EXPECT_FALSE(never->ReadBytes(&byte, 1));
    EXPECT_FALSE(never->IsOk());
    EXPECT_FALSE(never->Close());
    EXPECT_EQ(value.Utf8(), "kept");
    EXPECT_EQ(number, 5);

    // A directory is neither written over nor read.
    FilePtr folder = NewFile();
    EXPECT_FALSE(folder->Open(NameOf(dir.Path()), GE_WRITE, FILEDIALOG_ANY, GeGetByteOrder()));
    EXPECT_FALSE(folder->Open(NameOf(dir.Path()), GE_READ, FILEDIALOG_ANY, GeGetByteOrder()));
    // One message per Open: a new Open reports its own failure even though the one before it had
    // failed.
    EXPECT_EQ(ui.messages.size(), 2u);

    // Reading a file opened for writing, or a negative count, fails.
    FilePtr file = NewFile();
    ASSERT_TRUE(file->Open(NameOf(dir / "out"), GE_WRITE, FILEDIALOG_NONE, GeGetByteOrder()));
    // Writing nothing succeeds even from a null pointer, and the file stays good.
    EXPECT_TRUE(file->WriteBytes(nullptr, 0));
    EXPECT_FALSE(file->ReadString(&value));
    EXPECT_FALSE(file->WriteBytes("abc", -1));
    // A wrong call fails the file as a whole, so Close returns false and "out" never appears.
    EXPECT_FALSE(file->Close());
    EXPECT_FALSE(testing_support::FileExists(dir / "out"));
}

TEST_F(BaseFileTest, ReplacesTheEntryNeverWhatItLinksTo)
{
    // Whatever a name links to stays as it was: the name becomes the new file.
    TempDir outside;
    WriteFile(outside / "victim.txt", "victim");
    std::filesystem::create_symlink(outside / "victim.txt", dir / "link.xml");
    std::filesystem::create_symlink(outside / "missing.txt", dir / "dangling.xml");
    // Opening a FIFO for writing would wait for a reader, so the write can only finish if the name
    // is replaced and not opened.
    ASSERT_EQ(mkfifo((dir / "fifo.xml").c_str(), 0600), 0);
    for (const char* name : {"link.xml", "dangling.xml", "fifo.xml"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(WriteStringFile(dir / name, "new"));
        // symlink_status does not follow links, so this holds only if the name itself has become a
        // regular file.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir / name)));
        EXPECT_EQ(ReadFile(dir / name).substr(4), std::string("new\0", 4));
    }
    EXPECT_EQ(ReadFile(outside / "victim.txt"), "victim");
    // Writing through dangling.xml would have created missing.txt here.
    EXPECT_EQ(Entries(outside), std::set<std::string>{"victim.txt"});

    // The permissions of a replaced file stay.
    WriteFile(dir / "real.xml", "old");
    std::filesystem::permissions(dir / "real.xml", std::filesystem::perms(0640));
    EXPECT_TRUE(WriteStringFile(dir / "real.xml", "newer"));
    EXPECT_EQ(std::filesystem::status(dir / "real.xml").permissions(), std::filesystem::perms(0640));

    // A device is not replaced by a file.
    ui.messages.clear();
    // Unlike the FIFO above, a device is refused, and the message says why.
    EXPECT_FALSE(WriteStringFile("/dev/null", "x"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "Cannot write \"/dev/null\": not a regular file");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

    if (geteuid() != 0) {  // root may write anything
        // Replacing a directory entry needs write permission on the folder only, so the refusal
        // shows that BaseFile respects the mode of the file itself.
        std::filesystem::permissions(dir / "real.xml", std::filesystem::perms(0444));
        EXPECT_FALSE(WriteStringFile(dir / "real.xml", "refused"));
        EXPECT_EQ(ReadFile(dir / "real.xml").substr(4), std::string("newer\0", 6));
    }
    EXPECT_EQ(Entries(dir), (std::set<std::string>{"dangling.xml", "fifo.xml", "link.xml", "real.xml"}));
}

TEST_F(BaseFileTest, ReadsOnlyRegularFiles)
{
    ASSERT_EQ(mkfifo((dir / "preferences.txt").c_str(), 0600), 0);
    FilePtr file = NewFile();
    // A FIFO without a writer would block an open for reading forever.
    EXPECT_FALSE(file->Open(NameOf(dir / "preferences.txt"), GE_READ, FILEDIALOG_ANY, GeGetByteOrder()));
    // /dev/zero never ends, so it must be turned away at Open and not during a read.
    EXPECT_FALSE(file->Open(NameOf("/dev/zero"), GE_READ, FILEDIALOG_ANY, GeGetByteOrder()));
    EXPECT_EQ(ui.messages, (std::vector<std::string>{
                               "Cannot read \"" + dir / "preferences.txt" + "\": not a regular file",
                               "Cannot read \"/dev/zero\": not a regular file"}));
}

// The temporary files of the writes in progress: none with a name where the
// file system has unnamed ones, else one hidden name each.
std::set<std::string> EntriesWhileWriting(const std::string& path)
{
    FilePtr file = NewFile();
    EXPECT_TRUE(file->Open(NameOf(path), GE_WRITE, FILEDIALOG_ANY, GeGetByteOrder()));
    const std::string block(3 << 20, 'x');  // past several flushes
    EXPECT_TRUE(file->WriteBytes(block.data(), static_cast<LONG>(block.size())));
    std::set<std::string> names;
    // Looks into the folder after the writes but before Close, the only time a temporary file
    // could be seen.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        names.insert(entry.path().filename().string());
    EXPECT_TRUE(file->Close());
    return names;
}

bool FolderHasUnnamedFiles(const std::string& folder)
{
    // Asks by trying: O_TMPFILE creates a file without a name, which vanishes when the descriptor
    // is closed. Where the file system lacks the feature, open fails.
    int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0)
        close(fd);
    return fd >= 0;
}

TEST_F(BaseFileTest, TemporaryFilesAreUnnamedWhereTheFileSystemAllows)
{
    if (!FolderHasUnnamedFiles(dir.Path()))
        GTEST_SKIP() << "the temporary folder's file system has no unnamed files";
    WriteFile(dir / "model.mesh.xml", "earlier");
    EXPECT_EQ(EntriesWhileWriting(dir / "model.mesh.xml"), std::set<std::string>{"model.mesh.xml"});

    // Makes the unnamed kind fail, which forces the fallback to a hidden name, so both ways are
    // tested on one file system.
    host::FailAlways(host::Fault::unnamedFile, true);
    std::set<std::string> named = EntriesWhileWriting(dir / "model.mesh.xml");
    ASSERT_EQ(named.size(), 2u);
    // Takes out the target itself, so the one name left at begin() is the temporary file.
    named.erase("model.mesh.xml");
    // A dot, the target's name and a fixed marker, followed by a part that varies and is not
    // compared.
    EXPECT_EQ(named.begin()->rfind(".model.mesh.xml.umbrix-part-", 0), 0u) << *named.begin();
    EXPECT_EQ(Entries(dir), std::set<std::string>{"model.mesh.xml"});
    EXPECT_EQ(ReadFile(dir / "model.mesh.xml").size(), std::size_t{3} << 20);
}

TEST_F(BaseFileTest, LeftoversOfKilledRunsGoAtTheNextWriteIntoTheFolder)
{
    const std::string stale = ".Body.mesh.xml.umbrix-part-AbC123";
    const std::string held = ".Arm.mesh.xml.umbrix-part-XyZ789";
    const std::string foreign = ".Body.mesh.xml.part-AbC123";  // not this program's
    const std::string earlier = ".umbrix-part-QwE456";          // as earlier versions named converted binaries
    for (const std::string& name : {stale, held, foreign, earlier})
        WriteFile(dir / name, "partial");
    // A live writer holds its temporary file locked.
    int writer = open((dir / held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // The lock belongs to this open descriptor and lasts until close at the end, so it is still
    // held while the next write clears the folder.
    ASSERT_EQ(flock(writer, LOCK_EX), 0);
    // Leg.mesh.xml matches none of the leftovers: a write to any target clears the folder of them.
    // Of the four, only the locked one and the one with a foreign name stay.
    EXPECT_TRUE(WriteStringFile(dir / "Leg.mesh.xml", "new"));
    EXPECT_EQ(Entries(dir), (std::set<std::string>{held, foreign, "Leg.mesh.xml"}));
    close(writer);
}

// A child process that writes a named temporary file and then, at each
// signal it survives, another block; it stops at the first failed write
// when `stopsWhenFailed`. Its exit status says it ended by itself.
constexpr int kChildEnded = 3;
// Above the two signals that the longest case sends, so the child does not run out of rounds
// before the last one arrives.
constexpr int kChildWakeups = 8;

// The parent gets the child's id, or -1 when fork fails. The child never returns: it leaves
// through _exit, so neither the fixture's destructors nor the exit handlers inherited from the
// parent run in it.
pid_t StartSignalledWriter(const std::string& path, int readyPipe, bool stopsWhenFailed)
{
    pid_t child = fork();
    if (child != 0)
        return child;
    // Installed after the fork, so the test process keeps its own signal handling.
    host::InstallSignalHandling();
    host::FailAlways(host::Fault::unnamedFile, true);
    // Signals wait until sigsuspend, so none comes between a check and the wait.
    sigset_t blocked, waiting;
    sigemptyset(&blocked);
    for (int number : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&blocked, number);
    // `waiting` receives the mask from before the block. sigsuspend puts it back and sleeps in one
    // step, so a signal sent earlier stays pending until then.
    sigprocmask(SIG_BLOCK, &blocked, &waiting);
    BaseFile* file = BaseFile::Alloc();
    file->Open(NameOf(path), GE_WRITE, FILEDIALOG_NONE, GeGetByteOrder());
    const std::string block(1 << 20, 'x');
    file->WriteBytes(block.data(), static_cast<LONG>(block.size()));
    // Tells the parent that the temporary file exists and signals may be sent.
    if (write(readyPipe, "r", 1) != 1)
        _exit(1);
    for (int wakeup = 0; wakeup < kChildWakeups; ++wakeup) {
        sigsuspend(&waiting);
        // The write is tried after every signal, and only then does stopsWhenFailed decide. A
        // child that carries on despite the failure is what the second Ctrl-C has to end.
        if (!file->WriteBytes(block.data(), static_cast<LONG>(block.size())) && stopsWhenFailed)
            break;
        // Reports a signal that was survived, which the parent waits for before sending the next.
        if (write(readyPipe, "w", 1) != 1)
            break;
    }
    // Closing the failed file is what has to remove the temporary one when the child ends by
    // itself.
    file->Close();
    _exit(kChildEnded);
}

TEST_F(BaseFileTest, SignalsLeaveNoTemporaryFileBehind)
{
    // endsBySignal tells how the child must die: from the signal itself, or by leaving its loop
    // and exiting with kChildEnded. The first Ctrl-C only makes writes fail, while a second ends
    // the process.
    const struct {
        const char* what;
        std::vector<int> signals;
        bool stopsWhenFailed;
        bool endsBySignal;
    } cases[] = {
        {"SIGTERM", {SIGTERM}, true, true},
        {"SIGHUP", {SIGHUP}, true, true},
        {"Ctrl-C: the next write fails as interrupted", {SIGINT}, true, false},
        {"Ctrl-C twice ends what does not stop", {SIGINT, SIGINT}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = StartSignalledWriter(dir / "Body.mesh.xml", ready[1], c.stopsWhenFailed);
        ASSERT_GT(child, 0);
        // With the parent's copy of the write end closed, a read returns 0 if the child dies
        // early, where it would otherwise block forever.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        EXPECT_EQ(Entries(dir).size(), 1u);  // the named temporary file
        for (std::size_t i = 0; i < c.signals.size(); ++i) {
            kill(child, c.signals[i]);
            if (i + 1 < c.signals.size()) {  // the next once this one is handled
                // Standard signals do not queue: a second SIGINT sent while the first is pending
                // would merge with it, and the child would see one.
                ASSERT_EQ(read(ready[0], &byte, 1), 1);
            }
        }
        close(ready[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (c.endsBySignal) {
            ASSERT_TRUE(WIFSIGNALED(status));
            // The child must end from the very signal sent, as a shell or other parent process
            // expects, and not through an exit code.
            EXPECT_EQ(WTERMSIG(status), c.signals.back());
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), kChildEnded);
        }
        // Neither the temporary file nor the target exists, since an interrupted write never gets
        // its final name.
        EXPECT_TRUE(Entries(dir).empty());
    }
}

TEST_F(BaseFileTest, FreeWithoutCloseFinishesTheFile)
{
    const std::string path = dir / "unclosed";
    BaseFile* file = BaseFile::Alloc();
    ASSERT_NE(file, nullptr);
    file->Open(NameOf(path), GE_WRITE, FILEDIALOG_ANY, BYTEORDER_INTEL);
    file->WriteString(String("ab"));
    // Freeing an open file completes it as Close would. The count on disk is 3, two letters and
    // the zero, in Intel order.
    BaseFile::Free(file);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(ReadFile(path), std::string("\x03\0\0\0ab\0", 7));
}

TEST_F(BaseFileTest, AllocationFaultGivesNoFile)
{
    host::FailNth(host::Fault::allocation, 1);
    BaseFile* file = BaseFile::Alloc();
    EXPECT_EQ(file, nullptr);
    // Alloc gave null, and Free has to accept that.
    BaseFile::Free(file);
}

}  // namespace
