// Opening the display: DISPLAY as it is, or an Xvfb started for the run.
// The server is ended by the session's destructor, by a handler of the
// signals that end a program, and by the kernel (the parent-death signal)
// when umbrix-view dies any other way.
#include "display_session.h"

#include <X11/Xauth.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace view {

namespace {

constexpr int kStartTimeoutMs = 10000;  // Xvfb is up in well under a second
constexpr int kStopTimeoutMs = 2000;    // then SIGKILL
constexpr int kStopPollMs = 5;
constexpr int kCookieBytes = 16;
constexpr int kExecFailed = 127;
// The screen is never shown: OGRE draws into a texture of its own.
constexpr char kScreenGeometry[] = "320x240x24";
constexpr char kCookieProtocol[] = "MIT-MAGIC-COOKIE-1";
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the signal handler needs: the running server and its cookie's place.
volatile sig_atomic_t runningServer = 0;
char cookieFile[PATH_MAX];
char cookieFolder[PATH_MAX];

// Async-signal-safe: used by the handler as well as the destructor.
void StopServer(pid_t server)
{
    kill(server, SIGTERM);
    const timespec pause{0, kStopPollMs * 1000000L};
    for (int waited = 0; waited < kStopTimeoutMs; waited += kStopPollMs) {
        pid_t ended = waitpid(server, nullptr, WNOHANG);
        if (ended == server || (ended < 0 && errno != EINTR))
            return;
        nanosleep(&pause, nullptr);
    }
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
}

void RemoveCookie()
{
    if (cookieFile[0])
        unlink(cookieFile);
    if (cookieFolder[0])
        rmdir(cookieFolder);
    cookieFile[0] = cookieFolder[0] = '\0';
}

void EndOnSignal(int signal)
{
    pid_t server = runningServer;
    runningServer = 0;
    if (server)
        StopServer(server);
    RemoveCookie();
    std::signal(signal, SIG_DFL);
    raise(signal);
}

void HandleEndingSignals(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigfillset(&action.sa_mask);
    for (int signal : kEndingSignals)
        sigaction(signal, &action, nullptr);
}

bool CopyPath(const std::string& path, char* into)
{
    if (path.size() >= PATH_MAX)
        return false;
    std::memcpy(into, path.c_str(), path.size() + 1);
    return true;
}

// A private folder with a file holding one random cookie, valid for any
// display number (the number is the server's choice, known only later).
bool WriteCookie(std::string* error)
{
    std::error_code ignored;
    std::string pattern = (std::filesystem::temp_directory_path(ignored) / "umbrix-view-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        *error = "cannot make a temporary folder for the display's cookie: " + std::string(std::strerror(errno));
        return false;
    }
    std::string file = pattern + "/Xauthority";
    if (!CopyPath(pattern, cookieFolder) || !CopyPath(file, cookieFile)) {
        rmdir(pattern.c_str());
        *error = "the temporary folder's path is too long";
        return false;
    }
    unsigned char cookie[kCookieBytes];
    if (getrandom(cookie, sizeof cookie, 0) != static_cast<ssize_t>(sizeof cookie)) {
        RemoveCookie();
        *error = "no random bytes for the display's cookie";
        return false;
    }
    int descriptor = open(cookieFile, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    std::FILE* out = descriptor >= 0 ? fdopen(descriptor, "wb") : nullptr;
    Xauth entry{};
    entry.family = FamilyWild;  // any address, and an empty number: any display
    entry.name = const_cast<char*>(kCookieProtocol);
    entry.name_length = sizeof kCookieProtocol - 1;
    entry.data = reinterpret_cast<char*>(cookie);
    entry.data_length = sizeof cookie;
    bool written = out && XauWriteAuth(out, &entry) == 1;
    if (out)
        written = std::fclose(out) == 0 && written;
    else if (descriptor >= 0)
        close(descriptor);
    if (!written) {
        RemoveCookie();
        *error = "cannot write the display's cookie";
        return false;
    }
    return true;
}

// Reads the display number Xvfb writes to `channel` once it is ready.
bool ReadDisplayNumber(int channel, std::string* number)
{
    char text[32];
    std::size_t length = 0;
    while (length < sizeof text) {
        pollfd waiting{channel, POLLIN, 0};
        int ready = poll(&waiting, 1, kStartTimeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        ssize_t got = read(channel, text + length, sizeof text - length);
        if (got <= 0)
            return false;
        length += static_cast<std::size_t>(got);
        const char* end = static_cast<const char*>(std::memchr(text, '\n', length));
        if (end) {
            number->assign(static_cast<const char*>(text), end);
            return !number->empty() && number->find_first_not_of("0123456789") == std::string::npos;
        }
    }
    return false;
}

// Why the server did not get ready; it is ended and reaped when this returns.
std::string ServerFailure(pid_t server)
{
    int status = 0;
    pid_t ended = waitpid(server, &status, WNOHANG);
    if (ended == server && WIFEXITED(status) && WEXITSTATUS(status) == kExecFailed)
        return std::string("cannot run ") + UMBRIX_XVFB + " (Debian's xvfb package)";
    if (ended == server && WIFEXITED(status))
        return "Xvfb exited with status " + std::to_string(WEXITSTATUS(status)) +
               " before it was ready (--verbose shows its messages)";
    if (ended == server && WIFSIGNALED(status))
        return "Xvfb was ended by signal " + std::to_string(WTERMSIG(status)) + " before it was ready";
    StopServer(server);
    return "Xvfb did not report a display within " + std::to_string(kStartTimeoutMs / 1000) + " s";
}

// The child's side: only async-signal-safe calls between fork and exec.
[[noreturn]] void RunServer(pid_t parent, int channel, const char* channelText, bool verbose)
{
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(kExecFailed);
    fcntl(channel, F_SETFD, 0);
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(verbose ? STDERR_FILENO : null, STDOUT_FILENO);
    if (!verbose)
        dup2(null, STDERR_FILENO);
    execl(UMBRIX_XVFB, "Xvfb", "-displayfd", channelText, "-auth", cookieFile, "-nolisten", "tcp", "-screen", "0",
          kScreenGeometry, static_cast<char*>(nullptr));
    _exit(kExecFailed);
}

}  // namespace

std::unique_ptr<DisplaySession> DisplaySession::Open(bool verbose, std::string* error)
{
    std::unique_ptr<DisplaySession> session(new DisplaySession);
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
        session->name_ = display;
        return session;
    }
    if (!WriteCookie(error))
        return nullptr;
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) {
        RemoveCookie();
        *error = "cannot make a pipe for Xvfb: " + std::string(std::strerror(errno));
        return nullptr;
    }
    std::string channelText = std::to_string(channel[1]);
    pid_t parent = getpid();
    pid_t server = fork();
    if (server == 0)
        RunServer(parent, channel[1], channelText.c_str(), verbose);
    close(channel[1]);
    if (server < 0) {
        close(channel[0]);
        RemoveCookie();
        *error = "cannot start Xvfb: " + std::string(std::strerror(errno));
        return nullptr;
    }
    runningServer = server;
    session->server_ = server;
    HandleEndingSignals(EndOnSignal);
    std::string number;
    bool ready = ReadDisplayNumber(channel[0], &number);
    close(channel[0]);
    if (!ready) {
        *error = ServerFailure(server);  // the server is ended and reaped by then
        runningServer = 0;
        session->server_ = 0;
        RemoveCookie();
        HandleEndingSignals(SIG_DFL);
        return nullptr;
    }
    session->name_ = ":" + number;
    if (const char* authority = std::getenv("XAUTHORITY")) {
        session->hadAuthority_ = true;
        session->previousAuthority_ = authority;
    }
    setenv("DISPLAY", session->name_.c_str(), 1);
    setenv("XAUTHORITY", cookieFile, 1);
    if (verbose)
        std::fprintf(stderr, "umbrix-view: started Xvfb on display %s (process %d)\n", session->name_.c_str(),
                     static_cast<int>(server));
    return session;
}

DisplaySession::~DisplaySession()
{
    if (!server_)
        return;
    runningServer = 0;
    StopServer(server_);
    RemoveCookie();
    HandleEndingSignals(SIG_DFL);
    unsetenv("DISPLAY");
    if (hadAuthority_)
        setenv("XAUTHORITY", previousAuthority_.c_str(), 1);
    else
        unsetenv("XAUTHORITY");
}

}  // namespace view
