// File names that the export derives from object names.
#include "file_names.h"

#include <limits>
#include <string>

#include "file_name_rule.h"

namespace {

// The name's bytes (UTF-8), through the host's C-string interface.
std::string BytesOf(const String& text)
{
    LONG length = text.GetCStringLen(STRINGENCODING_XBIT);
    // One spare byte for the terminating zero, so 5 bytes of text get a buffer of 6; at the
    // largest LONG, adding 1 would overflow, so the length is kept.
    LONG capacity = length < std::numeric_limits<LONG>::max() ? length + 1 : length;
    std::string bytes(static_cast<std::size_t>(capacity), '\0');
    LONG copied = text.GetCString(bytes.data(), capacity, STRINGENCODING_XBIT);
    // Cut to the count GetCString returned, so unused bytes at the end do not join the name.
    bytes.resize(static_cast<std::size_t>(copied));
    return bytes;
}

}  // namespace

String SafeFileName(const String& name)
{
    const std::string safe = common::SafeBaseName(BytesOf(name));
    return String(safe.data(), static_cast<LONG>(safe.size()), STRINGENCODING_XBIT);
}

String ObjectFileBase(const String& objectName, bool* shortened)
{
    const std::string base = common::ObjectBaseName(BytesOf(objectName), shortened);
    // The same encoding as in BytesOf, so the bytes are read back as they were taken.
    return String(base.data(), static_cast<LONG>(base.size()), STRINGENCODING_XBIT);
}
