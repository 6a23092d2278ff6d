// An element's attribute values read as OGRE's XML readers read them, for
// elements being read (ElementView) and kept ones (Element) alike.
//
// OGRE reads a missing attribute as "" and a number it cannot read as 0.
// Here a number or name that OGRE reads without asking whether it is there
// is required: missing, or not a number, it refuses the document instead of
// giving it a silent 0. Flags keep OGRE's reading (missing is false).
#pragma once

#include <OgreStringConverter.h>
#include <OgreVector.h>

#include <cstdint>
#include <string>

#include "names.h"
#include "numbers.h"
#include "read_error.h"

namespace convert {

template <class E>
std::string Described(const E& element)
{
    return std::string("<") + element.Spelling() + ">";
}

template <class E>
[[noreturn]] void RefuseAttribute(const E& element, Name name, const std::string& problem)
{
    throw ReadError(Described(element) + " " + problem + " " + NameSpelling(name), element.Offset());
}

template <class E>
const Attribute& RequiredAttribute(const E& element, Name name)
{
    const Attribute* attribute = element.Find(name);
    if (attribute == nullptr)
        RefuseAttribute(element, name, "has no attribute");
    return *attribute;
}

template <class E>
[[noreturn]] void RefuseNumber(const E& element, const Attribute& attribute)
{
    throw ReadError(Described(element) + " " + NameSpelling(attribute.name) + "=\"" + element.Text(attribute) +
                        "\" is not a number",
                    element.Offset());
}

template <class E>
float RequiredReal(const E& element, Name name)
{
    const Attribute& attribute = RequiredAttribute(element, name);
    float value = 0;
    if (!ReadReal(element.Text(attribute), attribute.number, &value))
        RefuseNumber(element, attribute);
    return value;
}

template <class E>
std::int32_t RequiredInt(const E& element, Name name)
{
    const Attribute& attribute = RequiredAttribute(element, name);
    std::int32_t value = 0;
    if (!ReadInt(element.Text(attribute), attribute.number, &value))
        RefuseNumber(element, attribute);
    return value;
}

template <class E>
std::uint32_t RequiredUnsigned(const E& element, Name name)
{
    const Attribute& attribute = RequiredAttribute(element, name);
    std::uint32_t value = 0;
    if (!ReadUnsigned(element.Text(attribute), attribute.number, &value))
        RefuseNumber(element, attribute);
    return value;
}

// Three required numbers, read (and refused) in their order.
template <class E>
Ogre::Vector3 RequiredVector(const E& element, Name x = Name::x, Name y = Name::y, Name z = Name::z)
{
    const float first = RequiredReal(element, x), second = RequiredReal(element, y), third = RequiredReal(element, z);
    return Ogre::Vector3(first, second, third);
}

// A number that may be left out: `absent` then; present, it must be a number.
template <class E>
float OptionalReal(const E& element, Name name, float absent)
{
    return element.Find(name) != nullptr ? RequiredReal(element, name) : absent;
}

template <class E>
std::string RequiredText(const E& element, Name name)
{
    return element.Text(RequiredAttribute(element, name));
}

// The text, or null where it is missing (pugixml's as_string(NULL)).
template <class E>
const char* OptionalText(const E& element, Name name)
{
    const Attribute* attribute = element.Find(name);
    return attribute == nullptr ? nullptr : element.Text(*attribute);
}

// OGRE's parseBool of the text ("" where it is missing: false).
template <class E>
bool Flag(const E& element, Name name)
{
    const char* text = OptionalText(element, name);
    return Ogre::StringConverter::parseBool(text == nullptr ? "" : text);
}

// OGRE's parseInt of the text, 0 where it is missing or no number: for
// counts OGRE only compares with what it finds.
template <class E>
std::int32_t LenientInt(const E& element, Name name)
{
    const Attribute* attribute = element.Find(name);
    std::int32_t value = 0;
    if (attribute == nullptr || !ReadInt(element.Text(*attribute), attribute->number, &value))
        return 0;
    return value;
}

}  // namespace convert
