// The XML attribute escaper: one pass over the value's bytes, copying the
// runs between the bytes that need a replacement.
#include "xml_escape.h"

#include <utility>

#include "text_bytes.h"

namespace {

// The replacement of one byte inside an attribute value, or null when the
// byte stands for itself. OGRE's binary files end every name with a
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
    constexpr unsigned char firstPrintable = 0x20;
    if (byte < firstPrintable)
        return "\xEF\xBF\xBD";
    return nullptr;
}

}  // namespace

bool EscapeXmlAttribute(const String& value, String* escaped)
{
    TextBytes bytes;
    if (!bytes.Fill(value))
        return false;
    const char* data = bytes.Data();
    String result;
    LONG runStart = 0;
    for (LONG i = 0; i < bytes.Size(); ++i) {
        const char* replacement = AttributeReplacement(static_cast<unsigned char>(data[i]));
        if (replacement == nullptr)
            continue;
        if (i > runStart)
            result += String(data + runStart, i - runStart, STRINGENCODING_8BIT);
        result += String(replacement);
        runStart = i + 1;
    }
    if (runStart == 0) {
        *escaped = value;
        return true;
    }
    if (bytes.Size() > runStart)
        result += String(data + runStart, bytes.Size() - runStart, STRINGENCODING_8BIT);
    *escaped = std::move(result);
    return true;
}
