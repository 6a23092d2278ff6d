// The --transcript file: every host event of a run as one JSON object a line.
#include "transcript.h"

#include <sys/stat.h>
#include <unistd.h>

#include "json_text.h"
#include "replaced_file.h"
#include "reserved_files.h"

namespace app {

namespace {

// Turns host events into JSON lines and appends them to one file. Event starts an object and Field
// adds a member with its comma, so a handler chains the two and hands the text to WriteLine, which
// adds the closing brace and flushes. Events that arrive while no file is open are dropped. A
// failed write does not interrupt the run: failed_ remembers it until Close turns it into an
// error.
std::string Field(const char* name, const std::string& jsonValue)
{
    return std::string(",\"") + name + "\":" + jsonValue;
}

// Leaves the object open: Event("result") + Field("value", "5") is {"event":"result","value":5 and
// still needs the brace from WriteLine.
std::string Event(const char* name)
{
    return std::string("{\"event\":") + JsonString(name);
}

}  // namespace

// A write failure found only here is lost, so a caller that wants to report it must call Close
// itself.
Transcript::~Transcript()
{
    std::string ignored;
    Close(&ignored);
}

bool Transcript::Open(const std::string& path, const std::optional<std::string>& scene, std::string* error)
{
    const std::string refused = "cannot write the transcript \"" + path + "\": ";
    struct stat existing {}, sceneFile {};
    // stat follows links, so a link to a device or a folder is judged by its target. A path that
    // leads nowhere passes on to the creation below.
    if (stat(path.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            *error = refused + "not a regular file";
            return false;
        }
        // Device and inode together identify a file, so the scene is recognised under another
        // spelling of its path or through a link.
        if (scene && stat(scene->c_str(), &sceneFile) == 0 && sceneFile.st_dev == existing.st_dev &&
            sceneFile.st_ino == existing.st_ino) {
            *error = refused + "it is the scene";
            return false;
        }
    }
    // A new file in place of whatever entry has the name (a link planted
    // there is replaced, not written through); close-on-exec, so the
    // converters the launcher starts do not inherit it.
    std::string reason;
    const int fd = host::CreateInPlaceOf(path, &reason);
    // On success the stream owns the descriptor; when fdopen fails the descriptor is still open
    // and is closed by hand below.
    file_ = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (file_ == nullptr) {
        if (fd >= 0)
            close(fd);
        *error = refused + (fd >= 0 ? "out of memory" : reason);
        return false;
    }
    host::ReserveFile(fileno(file_), "the transcript of this run");
    path_ = path;
    failed_ = false;
    return true;
}

bool Transcript::Close(std::string* error)
{
    if (file_ == nullptr)
        return true;
    // fclose writes out what is still buffered, so it can fail too. The stream is gone either way,
    // hence file_ is cleared before the result is looked at.
    bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed_ || !closed) {
        *error = "the transcript \"" + path_ + "\" could not be written completely";
        return false;
    }
    return true;
}

void Transcript::WriteLine(const std::string& fields)
{
    if (file_ == nullptr)
        return;
    std::string line = fields + "}\n";
    // Flushed at once, so the transcript is complete up to a crash.
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0)
        failed_ = true;
}

void Transcript::OnDialog(const std::string& title, LONG result)
{
    WriteLine(Event("dialog") + Field("title", JsonString(title)) + Field("result", std::to_string(result)));
}

// No path becomes a bare null, which a reader can tell from an empty path, written as "".
void Transcript::OnSelect(const std::string& title, LONG mode, const std::optional<std::string>& path)
{
    WriteLine(Event("select") + Field("title", JsonString(title)) + Field("mode", std::to_string(mode)) +
              Field("path", path ? JsonString(*path) : "null"));
}

void Transcript::OnMessage(const std::string& text)
{
    WriteLine(Event("message") + Field("text", JsonString(text)));
}

void Transcript::OnConsole(const std::string& text)
{
    WriteLine(Event("console") + Field("text", JsonString(text)));
}

void Transcript::OnLaunch(const std::string& program, const std::string& argument, bool ok)
{
    WriteLine(Event("launch") + Field("program", JsonString(program)) + Field("argument", JsonString(argument)) +
              Field("ok", ok ? "true" : "false"));
}

void Transcript::OnResult(LONG value)
{
    WriteLine(Event("result") + Field("value", std::to_string(value)));
}

void Transcript::OnStatus(const std::string& text)
{
    WriteLine(Event("status") + Field("text", JsonString(text)));
}

// An empty program or log is written as null; the other members stay strings even when empty.
void Transcript::OnFailure(const host::HostFailure& failure)
{
    WriteLine(Event("failure") + Field("file", JsonString(failure.file)) +
              Field("program", failure.program.empty() ? "null" : JsonString(failure.program)) +
              Field("what", JsonString(failure.what)) +
              Field("detail", JsonString(failure.detail)) +
              Field("log", failure.log.empty() ? "null" : JsonString(failure.log)));
}

}  // namespace app
