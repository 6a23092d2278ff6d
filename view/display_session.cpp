// Opening the display: DISPLAY as it is, or an Xvfb started for the run,
// its cookie in a memory file. The server is ended by the session's
// destructor, by the handler of the signals that end a program, and by the
// kernel (the parent-death signal) when umbrix-view dies any other way.
#include "display_session.h"

#include <X11/Xauth.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "helper_processes.h"

namespace view {

namespace {

constexpr int kStartTimeoutMs = 10000;  // Xvfb is up in well under a second
constexpr int kCookieBytes = 16;
constexpr int kExecFailed = 127;
// The screen is never shown: OGRE draws into a texture of its own.
constexpr char kScreenGeometry[] = "320x240x24";
constexpr char kCookieProtocol[] = "MIT-MAGIC-COOKIE-1";
constexpr char kCookieFileName[] = "umbrix-view-cookie";

// The cookie file's name for this process and every other that reads it
// while this one lives: /proc/PID/fd/N opens the memory file afresh.
std::string CookiePath(int cookie)
{
    return "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(cookie);
}

// A memory file holding one random cookie, valid for any display number
// (the number is the server's choice, known only later); -1 with `error`.
int WriteCookie(std::string* error)
{
    int cookie = memfd_create(kCookieFileName, MFD_CLOEXEC);
    if (cookie < 0) {
        *error = "cannot make a memory file for the display's cookie: " + std::string(std::strerror(errno));
        return -1;
    }
    unsigned char secret[kCookieBytes];
    if (getrandom(secret, sizeof secret, 0) != static_cast<ssize_t>(sizeof secret)) {
        close(cookie);
        *error = "no random bytes for the display's cookie";
        return -1;
    }
    int copy = dup(cookie);
    std::FILE* out = copy >= 0 ? fdopen(copy, "wb") : nullptr;
    Xauth entry{};
    entry.family = FamilyWild;  // any address, and an empty number: any display
    entry.name = const_cast<char*>(kCookieProtocol);
    entry.name_length = sizeof kCookieProtocol - 1;
    entry.data = reinterpret_cast<char*>(secret);
    entry.data_length = sizeof secret;
    bool written = out && XauWriteAuth(out, &entry) == 1;
    if (out)
        written = std::fclose(out) == 0 && written;
    else if (copy >= 0)
        close(copy);
    if (!written) {
        close(cookie);
        *error = "cannot write the display's cookie";
        return -1;
    }
    return cookie;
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
    StopProcess(server);
    return "Xvfb did not report a display within " + std::to_string(kStartTimeoutMs / 1000) + " s";
}

// The child's side: only async-signal-safe calls between fork and exec.
[[noreturn]] void RunServer(pid_t parent, int channel, const char* channelText, const char* cookiePath, bool verbose)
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
    execl(UMBRIX_XVFB, "Xvfb", "-displayfd", channelText, "-auth", cookiePath, "-nolisten", "tcp", "-screen", "0",
          kScreenGeometry, static_cast<char*>(nullptr));
    _exit(kExecFailed);
}

// Starts the server on the cookie; its pid, or 0 with `error` set.
pid_t StartServer(const std::string& cookiePath, bool verbose, std::string* number, std::string* error)
{
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) {
        *error = "cannot make a pipe for Xvfb: " + std::string(std::strerror(errno));
        return 0;
    }
    std::string channelText = std::to_string(channel[1]);
    pid_t parent = getpid();
    pid_t server = fork();
    if (server == 0)
        RunServer(parent, channel[1], channelText.c_str(), cookiePath.c_str(), verbose);
    close(channel[1]);
    if (server < 0) {
        close(channel[0]);
        *error = "cannot start Xvfb: " + std::string(std::strerror(errno));
        return 0;
    }
    EndOnEndingSignals(Helper::kServer, server);
    bool ready = ReadDisplayNumber(channel[0], number);
    close(channel[0]);
    if (!ready) {
        *error = ServerFailure(server);  // the server is ended and reaped by then
        EndOnEndingSignals(Helper::kServer, 0);
        return 0;
    }
    return server;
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
    session->cookie_ = WriteCookie(error);
    if (session->cookie_ < 0)
        return nullptr;
    std::string cookiePath = CookiePath(session->cookie_), number;
    session->server_ = StartServer(cookiePath, verbose, &number, error);
    if (!session->server_)
        return nullptr;
    session->name_ = ":" + number;
    if (const char* authority = std::getenv("XAUTHORITY")) {
        session->hadAuthority_ = true;
        session->previousAuthority_ = authority;
    }
    setenv("DISPLAY", session->name_.c_str(), 1);
    setenv("XAUTHORITY", cookiePath.c_str(), 1);
    if (verbose)
        std::fprintf(stderr, "umbrix-view: started Xvfb on display %s (process %d)\n", session->name_.c_str(),
                     static_cast<int>(session->server_));
    return session;
}

DisplaySession::~DisplaySession()
{
    if (server_) {
        EndOnEndingSignals(Helper::kServer, 0);
        StopProcess(server_);
        unsetenv("DISPLAY");
        if (hadAuthority_)
            setenv("XAUTHORITY", previousAuthority_.c_str(), 1);
        else
            unsetenv("XAUTHORITY");
    }
    if (cookie_ >= 0)
        close(cookie_);
}

}  // namespace view
