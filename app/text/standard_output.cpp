// Standard output written line by line, its first failure remembered.
#include "standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace app {
namespace {

// Sends text to stdout and keeps the errno of the first failure for the whole process, for
// StandardOutputFailure to turn into a message.
int firstError = 0;

void Note(bool failed)
{
    // Callers zero errno first, so a stale value is not blamed; a failure that sets none becomes
    // EIO.
    if (failed && firstError == 0)
        firstError = errno != 0 ? errno : EIO;
}

}  // namespace

void WriteStandardOutput(const std::string& text)
{
    errno = 0;
    Note(std::fwrite(text.data(), 1, text.size(), stdout) != text.size());
    errno = 0;
    Note(std::fflush(stdout) != 0);
}

std::optional<std::string> StandardOutputFailure()
{
    errno = 0;
    // The stream's error flag also reveals earlier failures of writes that did not go through
    // Note.
    Note(std::fflush(stdout) != 0 || std::ferror(stdout));
    if (firstError == 0)
        return std::nullopt;
    return std::string(std::strerror(firstError));
}

}  // namespace app
