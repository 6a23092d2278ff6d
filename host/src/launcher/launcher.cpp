// The host's program launcher (GeExecuteProgram, GeRewriteFile): runs a
// program on a copy of one file in a scratch folder, without a shell, and
// puts what it wrote beside the file only when the run succeeded and its
// output is whole. Every failure is noted with the program's own error line
// and where its output and log were kept. GeFindProgram looks a program up
// on the search path.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "c4d_general.h"
#include "fault_injection.h"
#include "host_ui.h"
#include "launcher.h"
#include "process_run.h"
#include "program_output.h"
#include "scratch_folder.h"

namespace host {
namespace {

double launchTimeLimit = kDefaultLaunchTimeLimitSeconds;

// Why `program` cannot be started, or empty when it can.
std::string UnstartableReason(const std::string& program)
{
    if (program.empty())
        return "no program given";
    struct stat info {};
    if (stat(program.c_str(), &info) != 0)
        return std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return std::strerror(EISDIR);
    if (!S_ISREG(info.st_mode) || access(program.c_str(), X_OK) != 0)
        return std::strerror(EACCES);
    return {};
}

std::string BaseName(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder `file` lies in ("." for a bare name).
std::string FolderOf(const std::string& file)
{
    std::string::size_type slash = file.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : file.substr(0, slash);
}

// The program's output, without terminal codes, into its log in the
// scratch folder and, at its end, in memory.
class OutputRecord {
public:
    explicit OutputRecord(const std::string& logPath)
        : log_(logPath, std::ios::binary), tail_(kLaunchOutputKeptBytes)
    {
    }
    void Append(const char* data, std::size_t count)
    {
        std::string plain = filter_.Feed(data, count);
        log_.write(plain.data(), static_cast<std::streamsize>(plain.size()));
        tail_.Append(plain);
    }
    std::string ErrorLine() const { return host::ErrorLine(tail_.Text()); }
    void Close() { log_.close(); }

private:
    std::ofstream log_;
    TerminalCodeFilter filter_;
    TextTail tail_;
};

// The name of a file's copy that a program rewrites: its output takes the
// file's own name.
constexpr const char* kRewrittenInputPrefix = "source-";

// One conversion: what it is run on and how it ended. A rewrite gives the
// program the copy under a name of its own and the file's name to write.
class Conversion {
public:
    Conversion(std::string program, std::string file, std::vector<std::string> options, bool rewrite)
        : program_(std::move(program)), file_(std::move(file)), options_(std::move(options)), rewrite_(rewrite)
    {
    }

    // False when it failed, with the failure kept for Failure().
    bool Run()
    {
        if (ShouldFail(Fault::launch))
            return Fail("could not start", "injected launch failure");
        std::string reason = UnstartableReason(program_);
        const std::string copyName = rewrite_ ? kRewrittenInputPrefix + BaseName(file_) : "";
        bool prepared = reason.empty() && scratch_.Prepare(file_, &reason, copyName);
        if (!prepared)
            return Fail("could not start", reason);

        OutputRecord output(scratch_.OutputLogPath());
        ProcessOutcome outcome = RunInScratch(output);
        if (!outcome.started)
            return Fail("could not start", outcome.failure);
        std::string failure = DescribeFailure(outcome, launchTimeLimit);
        if (failure.empty() && scratch_.InputChanged())
            failure = "wrote into the file it was given";
        if (failure.empty())
            failure = CheckWritten();
        if (!failure.empty())
            return FailKeepingLogs(failure, output.ErrorLine());
        std::string error;
        if (!scratch_.PutInPlace(scratch_.WrittenFiles(), FolderOf(file_), &error))
            return FailKeepingLogs("wrote its output, which could not be put in place", error);
        return true;
    }

    const HostFailure& Failure() const { return failure_; }

private:
    ProcessOutcome RunInScratch(OutputRecord& output)
    {
        ProcessRequest request{program_, scratch_.InputName(), scratch_.Path(), launchTimeLimit, options_,
                               rewrite_ ? BaseName(file_) : ""};
        ProcessOutcome outcome = RunProcess(
            request, [&](const char* data, std::size_t count) { output.Append(data, count); },
            [&](double seconds, bool done) { GetHostUi().ProgramProgress(program_, file_, seconds, done); });
        output.Close();
        return outcome;
    }

    // What is wrong with what the program wrote, or empty when it wrote at
    // least one file and none of them is empty.
    std::string CheckWritten() const
    {
        std::vector<std::string> written = scratch_.WrittenFiles();
        if (written.empty())
            return "wrote nothing";
        if (rewrite_ && std::find(written.begin(), written.end(), BaseName(file_)) == written.end())
            return "did not write " + BaseName(file_);
        for (const std::string& name : written) {
            struct stat info {};
            if (stat((scratch_.Path() + "/" + name).c_str(), &info) != 0 || info.st_size == 0)
                return "wrote an empty " + name;
        }
        return "";
    }

    bool Fail(const std::string& what, const std::string& detail, const std::string& log = "")
    {
        failure_ = {file_, program_, BaseName(program_) + " " + what, detail, log};
        return false;
    }
    bool FailKeepingLogs(const std::string& what, const std::string& detail)
    {
        scratch_.KeepLogs();
        return Fail(what, detail, scratch_.Path());
    }

    std::string program_, file_;
    std::vector<std::string> options_;
    bool rewrite_;
    ScratchFolder scratch_;
    HostFailure failure_;
};

}  // namespace

double SetLaunchTimeLimit(double seconds)
{
    double previous = launchTimeLimit;
    launchTimeLimit = seconds;
    return previous;
}

double GetLaunchTimeLimit()
{
    return launchTimeLimit;
}

bool RunHelperProgram(const std::string& program, const std::vector<std::string>& options, const std::string& file,
                      std::string* error)
{
    std::string unstartable = UnstartableReason(program);
    if (!unstartable.empty()) {
        *error = BaseName(program) + " could not start: " + unstartable;
        return false;
    }
    TerminalCodeFilter filter;
    TextTail tail(kLaunchOutputKeptBytes);
    ProcessOutcome outcome = RunProcess(
        {program, file, "", launchTimeLimit, options, ""},
        [&](const char* data, std::size_t count) { tail.Append(filter.Feed(data, count)); },
        [&](double seconds, bool done) { GetHostUi().ProgramProgress(program, file, seconds, done); });
    std::string failure = DescribeFailure(outcome, launchTimeLimit);
    if (failure.empty())
        return true;
    std::string line = ErrorLine(tail.Text());
    *error = BaseName(program) + " " + failure + (line.empty() ? "" : ": " + line);
    return false;
}

}  // namespace host

namespace {

std::vector<std::string> OptionWords(const String* options, LONG optionCount)
{
    std::vector<std::string> words;
    for (LONG i = 0; options != nullptr && i < optionCount; ++i)
        words.push_back(options[i].Utf8());
    return words;
}

Bool Launch(const Filename& program, const Filename& file, std::vector<std::string> options, bool rewrite)
{
    const std::string programPath = program.GetString().Utf8();
    const std::string argument = file.GetString().Utf8();
    host::Conversion conversion(programPath, argument, std::move(options), rewrite);
    bool ok = conversion.Run();
    if (host::EventListener* listener = host::GetEventListener())
        listener->OnLaunch(programPath, argument, ok);
    if (!ok)
        host::NoteFailure(conversion.Failure());
    return ok;
}

// A regular file the user may run.
bool IsProgram(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

Bool GeExecuteProgram(const Filename& program, const Filename& file)
{
    return Launch(program, file, {}, false);
}

Bool GeExecuteProgram(const Filename& program, const Filename& file, const String* options, LONG optionCount)
{
    return Launch(program, file, OptionWords(options, optionCount), false);
}

Bool GeRewriteFile(const Filename& program, const Filename& file, const String* options, LONG optionCount)
{
    return Launch(program, file, OptionWords(options, optionCount), true);
}

Bool GeFindProgram(const String& name, Filename* found)
{
    const std::string program = name.Utf8();
    const char* path = std::getenv("PATH");
    if (program.empty() || program.find('/') != std::string::npos || path == nullptr)
        return 0;
    std::string folders = path;
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        // An empty entry is the current folder, as a shell has it.
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + program;
        if (IsProgram(candidate)) {
            found->SetString(String::FromUtf8(candidate.c_str()));
            return 1;
        }
        start = end + 1;
    }
    return 0;
}
