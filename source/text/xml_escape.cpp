// The XML attribute escaper: one pass over the value's bytes, copying the
// runs between the bytes that need a replacement.
#include "xml_escape.h"

#include <utility>

#include "lists/text_bytes.h"
#include "utf8.h"

namespace {

constexpr unsigned char kAsciiEnd = 0x80;

// The replacement of one ASCII byte inside an attribute value, or null when
// the byte stands for itself. OGRE's binary files end every name with a
// newline, so no control character but the tab may reach a name: the
// others become U+FFFD (in UTF-8, the host's encoding 1).
const char* AttributeReplacement(unsigned char byte)
{
    switch (byte) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\t': return "&#9;";
    default: break;
    }
    constexpr unsigned char kFirstPrintable = 0x20;
    if (byte < kFirstPrintable)
        return common::kUtf8Replacement;
    return nullptr;
}

}  // namespace

bool EscapeXmlAttribute(const String& value, String* escaped)
{
    TextBytes bytes;
    if (!bytes.Fill(value))
        return false;
    const char* data = bytes.Data();
    const LONG size = bytes.Size();
    String result;
    LONG runStart = 0;
    for (LONG i = 0; i < size;) {
        const auto byte = static_cast<unsigned char>(data[i]);
        const char* replacement = nullptr;
        LONG length = 1;
        if (byte < kAsciiEnd) {
            replacement = AttributeReplacement(byte);
        } else {
            // A byte that is not part of a well-formed sequence, or a
            // character XML does not know, would make the file no XML.
            length = static_cast<LONG>(
                common::NameCharacterLength(data, static_cast<std::size_t>(size), static_cast<std::size_t>(i)));
            if (length == 0) {
                replacement = common::kUtf8Replacement;
                length = 1;
            }
        }
        if (replacement != nullptr) {
            if (i > runStart)
                result += String(data + runStart, i - runStart, STRINGENCODING_8BIT);
            result += String(replacement);
            runStart = i + length;
        }
        i += length;
    }
    if (runStart == 0) {
        *escaped = value;
        return true;
    }
    if (size > runStart)
        result += String(data + runStart, size - runStart, STRINGENCODING_8BIT);
    *escaped = std::move(result);
    return true;
}
