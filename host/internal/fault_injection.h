// Failure injection through the host: fail the N-th allocation, file open,
// write or close, or every program launch; or write as on a file system
// without unnamed temporary files, convert as in a folder that takes no
// scratch folder or on a file system without hard links.
#pragma once

#include <cstdint>

namespace host {

// allocation: GeAlloc and BaseFile::Alloc. fileWrite: each system write of a
// file's buffer (a flush, the last one at Close), not each Write call.
// fileClose: Close of a file opened for writing. unnamedFile: each attempt
// at an unnamed temporary file (O_TMPFILE), refused as such a file system
// refuses it, so the write goes to a named one. scratchBeside: each
// conversion's scratch folder beside its file, refused, so it goes below
// $TMPDIR. hardLink: each hard link of a conversion's input into its
// scratch folder, refused as a file system without them refuses it, so
// the input is copied.
enum class Fault { allocation, fileOpen, fileWrite, fileClose, launch, unnamedFile, scratchBeside, hardLink, count };

// Fails the n-th operation of that kind from now on (1 the next); 0 disarms.
void FailNth(Fault fault, std::uint64_t n);
// Fails every operation of that kind while on.
void FailAlways(Fault fault, bool on);
// How many operations of that kind ran since the last Reset.
std::uint64_t Count(Fault fault);
void ResetFaults();

// Called by the host before each operation: true when it must fail.
bool ShouldFail(Fault fault);

}  // namespace host
