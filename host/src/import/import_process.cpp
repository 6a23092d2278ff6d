// The child process of an import and the host's side of it. The host makes
// the folder for the images the file holds inside it before the child
// starts, so that whatever becomes of the child, the folder is the host's
// to keep or remove. The child writes one answer to a pipe and exits: a
// kind byte ('D' a document, 'E' a refusal), the notes and the folder the
// document keeps for the images it wrote out (each as an 8-byte
// little-endian length and the bytes), then to the end the scene text or
// the refusal. The host reads it while watching the time limit and the
// break request; the document it reads from the text takes over the image
// folder when images are in it, and has the model's folder as its own, as
// the importer gives it.
#include "import_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "assimp_importer.h"
#include "files/document_path.h"
#include "files/kept_folder.h"
#include "files/write_all.h"
#include "memory/no_throw.h"
#include "scene_writer.h"
#include "signal_handling.h"

namespace host {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSpaceLimited = false;
#else
constexpr bool kAddressSpaceLimited = true;
#endif
#else
constexpr bool kAddressSpaceLimited = true;
#endif

constexpr char kDocumentAnswer = 'D';
constexpr char kRefusalAnswer = 'E';
constexpr std::size_t kLengthBytes = 8;
constexpr std::size_t kReadChunkBytes = std::size_t{1} << 16;
// How often the host looks at the break request while the child works.
constexpr int kBreakCheckMilliseconds = 100;
constexpr int kChildFailed = 1;

using Clock = std::chrono::steady_clock;

void LimitChild(const ImportOptions& options, pid_t hostPid)
{
    // The child ends with the host (which may have ended already), and dies
    // of the signals a shell sends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != hostPid)
        _exit(kChildFailed);
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ})
        signal(number, SIG_DFL);
    struct rlimit stack {};
    if (getrlimit(RLIMIT_STACK, &stack) == 0) {
        stack.rlim_cur = std::min<rlim_t>(stack.rlim_max, kImportStackBytes);
        setrlimit(RLIMIT_STACK, &stack);
    }
    const std::uint64_t memory = options.memoryLimitBytes != 0 ? options.memoryLimitBytes : DefaultImportMemoryBytes();
    if (kAddressSpaceLimited && memory != 0) {
        struct rlimit space {static_cast<rlim_t>(memory), static_cast<rlim_t>(memory)};
        setrlimit(RLIMIT_AS, &space);
    }
}

// One answer of the child, as sent and as read.
struct Answer {
    char kind = kRefusalAnswer;
    std::string notes;
    std::string keptFolder;
    std::string payload;  // the scene text or the refusal
};

void AppendField(std::string* header, const std::string& field)
{
    for (std::size_t i = 0; i < kLengthBytes; ++i)
        *header += static_cast<char>(static_cast<std::uint64_t>(field.size()) >> (8 * i));
    *header += field;
}

[[noreturn]] void RunChild(const std::string& path, const ImportOptions& options, int answer, pid_t hostPid)
{
    LimitChild(options, hostPid);
    Answer sent;
    std::string error, header;
    bool ok = WithoutThrowing([&] {
        DocumentPtr document = ImportWithAssimp(path, options, &error, &sent.notes);
        if (document && WriteSceneText(*document, &sent.payload, &error)) {
            sent.kind = kDocumentAnswer;
            // The host's document keeps the images; this one must not take them along.
            sent.keptFolder = document->GetKeptFolder();
            document->KeepFolder("");
        } else if (document) {
            error = path + ": " + error;
        }
        if (sent.kind == kRefusalAnswer)
            sent.payload = error;
        header = std::string(1, sent.kind);
        AppendField(&header, sent.notes);
        AppendField(&header, sent.keptFolder);
    });
    if (!ok) {
        header = std::string(1, kRefusalAnswer);
        AppendField(&header, "");
        AppendField(&header, "");
        sent.payload = path + ": out of memory";
    }
    const bool whole =
        WriteAll(answer, header.data(), header.size()) && WriteAll(answer, sent.payload.data(), sent.payload.size());
    _exit(whole ? 0 : kChildFailed);
}

// The host's folder for one import's images: removed when it goes, unless
// a document took it over.
class ImageFolder {
public:
    // Without a folder (none could be made) the child keeps one of its own.
    ImageFolder()
    {
        std::string problem;
        path_ = MakeKeptFolder(&problem);
    }
    ~ImageFolder()
    {
        if (!path_.empty())
            RemoveKeptFolder(path_);
    }
    ImageFolder(const ImageFolder&) = delete;
    ImageFolder& operator=(const ImageFolder&) = delete;

    const std::string& Path() const { return path_; }

    // Hands the folder to `document` when the import wrote images into it.
    void GiveTo(BaseDocument* document)
    {
        std::error_code error;
        if (path_.empty() || std::filesystem::is_empty(path_, error) || error)
            return;
        document->KeepFolder(std::move(path_));
        path_.clear();
    }

private:
    std::string path_;
};

// What the host saw of the child.
struct ChildRun {
    std::string answer;
    bool timedOut = false;
    bool interrupted = false;
    bool outOfMemory = false;
    int status = 0;  // from waitpid
};

// Reads the child's answer to its end, or until the time limit passes or
// the person asks to stop (the child is then killed), telling `progress`.
void Collect(pid_t child, int answer, double seconds, const ImportOptions& options, ChildRun* run)
{
    const Clock::time_point started = Clock::now();
    const auto tell = [&](bool done) {
        if (options.progress)
            options.progress(std::chrono::duration<double>(Clock::now() - started).count(), seconds, done);
    };
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    char chunk[kReadChunkBytes];
    for (;;) {
        if (BreakRequested()) {
            run->interrupted = true;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (seconds > 0 && left <= 0) {
            run->timedOut = true;
            break;
        }
        pollfd watched{answer, POLLIN, 0};
        const int wait = seconds > 0 ? static_cast<int>(std::min<long long>(left, kBreakCheckMilliseconds))
                                     : kBreakCheckMilliseconds;
        if (poll(&watched, 1, wait) <= 0) {
            tell(false);
            continue;
        }
        ssize_t got = read(answer, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (!WithoutThrowing([&] { run->answer.append(chunk, static_cast<std::size_t>(got)); })) {
            run->outOfMemory = true;
            break;
        }
    }
    tell(true);
    if (run->interrupted || run->timedOut || run->outOfMemory)
        kill(child, SIGKILL);
    while (waitpid(child, &run->status, 0) < 0 && errno == EINTR) {
    }
}

std::string SecondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

// Why the child gave no answer, or empty when it exited cleanly.
std::string ChildFailure(const ChildRun& run, double seconds)
{
    if (run.timedOut)
        return "the import took longer than the limit of " + SecondsText(seconds) + " s";
    if (run.outOfMemory)
        return "out of memory for the imported document";
    if (WIFSIGNALED(run.status)) {
        const int number = WTERMSIG(run.status);
        if (number == SIGXCPU)
            return "the import took longer than the limit of " + SecondsText(seconds) + " s";
        return std::string("the importer crashed (") + strsignal(number) + ")";
    }
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0)
        return "the importer stopped with status " + std::to_string(WEXITSTATUS(run.status));
    return "";
}

// The length-prefixed field at `*at` of `bytes`; false when it is cut short.
bool TakeField(const std::string& bytes, std::size_t* at, std::string* field)
{
    if (bytes.size() - *at < kLengthBytes)
        return false;
    std::uint64_t length = 0;
    for (std::size_t i = 0; i < kLengthBytes; ++i)
        length |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[*at + i])) << (8 * i);
    *at += kLengthBytes;
    if (length > bytes.size() - *at)
        return false;
    *field = bytes.substr(*at, length);
    *at += length;
    return true;
}

// Splits the child's bytes into its answer (the payload takes the bytes
// themselves, moved); false when they are cut short.
bool ParseAnswer(std::string& bytes, Answer* answer)
{
    if (bytes.empty() || (bytes[0] != kDocumentAnswer && bytes[0] != kRefusalAnswer))
        return false;
    answer->kind = bytes[0];
    std::size_t at = 1;
    if (!TakeField(bytes, &at, &answer->notes) || !TakeField(bytes, &at, &answer->keptFolder))
        return false;
    bytes.erase(0, at);
    answer->payload = std::move(bytes);
    return true;
}

}  // namespace

std::uint64_t DefaultImportMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageBytes = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageBytes <= 0)
        return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageBytes) / 2;
}

DocumentPtr ImportInChildProcess(const std::string& path, const ImportOptions& options, std::string* error,
                                 std::string* notes)
{
    notes->clear();
    const std::string refused = "assimp could not read " + path + ": ";
    int answer[2];
    if (pipe2(answer, O_CLOEXEC) != 0) {
        *error = refused + std::strerror(errno);
        return nullptr;
    }
    ImageFolder images;
    ImportOptions childOptions = options;
    childOptions.imageFolder = images.Path();
    const pid_t hostPid = getpid();
    pid_t child = fork();
    if (child < 0) {
        *error = refused + std::strerror(errno);
        close(answer[0]);
        close(answer[1]);
        return nullptr;
    }
    if (child == 0) {
        close(answer[0]);
        RunChild(path, childOptions, answer[1], hostPid);
    }
    close(answer[1]);
    ChildRun run;
    const double seconds = options.timeLimitSeconds ? *options.timeLimitSeconds : ImportSecondsFor(path);
    Collect(child, answer[0], seconds, options, &run);
    close(answer[0]);
    if (run.interrupted) {
        *error = path + ": the import was interrupted";
        return nullptr;
    }
    std::string failure = ChildFailure(run, seconds);
    Answer given;
    if (failure.empty() && !ParseAnswer(run.answer, &given))
        failure = "the importer's answer was cut short";
    if (!failure.empty()) {
        *error = refused + failure;
        return nullptr;
    }
    *notes = std::move(given.notes);
    if (given.kind == kRefusalAnswer) {
        *error = std::move(given.payload);
        return nullptr;
    }
    DocumentPtr document = LoadSceneText(given.payload, path, error);
    if (!document) {
        if (!given.keptFolder.empty())
            RemoveKeptFolder(given.keptFolder);
        return nullptr;
    }
    PlaceDocument(document.get(), path);
    if (!given.keptFolder.empty())
        document->KeepFolder(std::move(given.keptFolder));
    else
        images.GiveTo(document.get());
    return document;
}

}  // namespace host
