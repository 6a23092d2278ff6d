// Reading an XML skeleton or mesh with libxml2's streaming reader as far as
// its first animation (after the bones or submeshes, which may be many).
#include "first_animation.h"

#include <libxml/xmlreader.h>

#include <cstring>
#include <memory>

namespace app {

namespace {

constexpr char kAnimationElement[] = "animation";
constexpr char kNameAttribute[] = "name";
constexpr int kAnimationDepth = 2;  // skeleton (or mesh) > animations > animation

using Reader = std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)>;

bool IsAnimation(xmlTextReaderPtr reader)
{
    const xmlChar* name = xmlTextReaderConstName(reader);
    return xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT && xmlTextReaderDepth(reader) == kAnimationDepth &&
           name && std::strcmp(reinterpret_cast<const char*>(name), kAnimationElement) == 0;
}

}  // namespace

std::string FirstAnimation(const std::string& xmlFile)
{
    // No network, no entities from elsewhere; errors are the reader's to
    // keep, not to print.
    Reader reader(xmlReaderForFile(xmlFile.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR |
                                                                   XML_PARSE_NOWARNING),
                  xmlFreeTextReader);
    if (!reader)
        return "";
    while (xmlTextReaderRead(reader.get()) == 1) {
        if (!IsAnimation(reader.get()))
            continue;
        xmlChar* name = xmlTextReaderGetAttribute(reader.get(), reinterpret_cast<const xmlChar*>(kNameAttribute));
        std::string found = name ? reinterpret_cast<const char*>(name) : "";
        xmlFree(name);
        return found;
    }
    return "";
}

}  // namespace app
