// A file the export meant to write and gives up before writing it (no
// memory to make it, a folder whose scripts cannot be read, a stop asked
// for): the host learns of a file it was never given only from a file
// opened and given up, which it counts as not written.
#pragma once

#include "c4d.h"
#include "write_outcome.h"

// Says `reason` in a message, with `name` opened for writing and then given
// up, so that the target stays as it was and the host notes the file with
// that message. Always failed.
WriteOutcome GiveUpFile(const Filename& name, const String& reason);
