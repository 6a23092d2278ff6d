// The host's temporary names: their templates and how a sweep tells them.
#include "temporary_names.h"

#include <cstdlib>
#include <cstring>

namespace host {
namespace {

constexpr const char* kDefaultTemporaryFolder = "/tmp";

bool IsUniqueLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool Matches(const TemporaryName& name, const char* entry)
{
    const std::size_t length = std::strlen(entry), start = std::strlen(name.start),
                      marker = std::strlen(name.marker);
    // A name for a target has at least one byte of that name.
    const std::size_t shortest = start + marker + kUniqueLetters + (name.namedForTarget ? 1 : 0);
    // Both parts of this test matter: a fixed name must have exactly the shortest length, and no
    // entry may be shorter, or the pointers below would step before its start.
    // ".umbrix-part-a1B2c3" has 19 bytes, so kPartFile, needing 1 + 13 + 6 + 1 = 21, passes it on
    // to kUnnamedPartFile.
    if (length < shortest || (!name.namedForTarget && length != shortest))
        return false;
    const char* letters = entry + length - kUniqueLetters;
    for (std::size_t i = 0; i < kUniqueLetters; ++i)
        if (!IsUniqueLetter(letters[i]))
            return false;
    return std::strncmp(entry, name.start, start) == 0 && std::strncmp(letters - marker, name.marker, marker) == 0;
}

}  // namespace

std::string TemporaryTemplate(const TemporaryName& name, const std::string& base)
{
    // For kPartFile and the base "a.obj" this gives ".a.obj.umbrix-part-XXXXXX"; other names
    // ignore the base.
    return std::string(name.start) + (name.namedForTarget ? base : std::string()) + name.marker +
           std::string(kUniqueLetters, 'X');
}

const TemporaryName* TemporaryNameOf(const char* entry)
{
    for (const TemporaryName* name : kTemporaryNames)
        if (Matches(*name, entry))
            return name;
    return nullptr;
}

std::string SystemTemporaryFolder()
{
    const char* configured = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, since MakeTemporaryFolderIn appends "/" and would otherwise
    // make its folders in the root.
    return configured != nullptr && *configured != '\0' ? configured : kDefaultTemporaryFolder;
}

}  // namespace host
