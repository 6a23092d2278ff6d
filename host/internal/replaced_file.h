// A file the host program writes as it goes (the transcript), made as the
// host makes every output: a new file that takes the place of whatever
// entry has the name, so that a link planted there is replaced, never
// written through.
#pragma once

#include <string>

namespace host {

// A new, empty regular file at `path`, open for writing: its descriptor
// (close-on-exec), or -1 with the reason in `error`. A regular file it
// replaces passes on its permissions, less set-user, set-group and sticky
// bits; a directory or device there is refused.
int CreateInPlaceOf(const std::string& path, std::string* error);

}  // namespace host
