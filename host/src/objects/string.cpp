// The host's String: UTF-8 text, cheap appending, and the number formatting
// of LongToString and RealToString.
#include "c4d_string.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

// Longest fixed-notation float: 39 integer digits, or "0." and 44 zeros
// before the digits of the smallest denormal, plus a sign.
constexpr std::size_t kRealTextCapacity = 64;
constexpr std::size_t kLongTextCapacity = 16;

bool IsContinuationByte(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The largest byte count up to `limit` that does not cut a character.
std::size_t CharacterBoundary(const std::string& text, std::size_t limit)
{
    if (limit >= text.size())
        return text.size();
    while (limit > 0 && IsContinuationByte(static_cast<unsigned char>(text[limit])))
        --limit;
    return limit;
}

}  // namespace

String::String(const char* text, StringEncoding) : text_(text == nullptr ? "" : text) {}

String::String(const char* text, LONG byteCount, StringEncoding)
{
    if (text == nullptr)
        return;
    if (byteCount < 0)
        text_ = text;
    else
        text_.assign(text, static_cast<std::size_t>(byteCount));
}

String String::FromUtf8(std::string text)
{
    String result;
    result.text_ = std::move(text);
    return result;
}

String& String::operator+=(const String& tail)
{
    text_ += tail.text_;
    return *this;
}

String operator+(const String& a, const String& b)
{
    String result;
    result.text_.reserve(a.text_.size() + b.text_.size());
    result.text_ += a.text_;
    result.text_ += b.text_;
    return result;
}

String operator+(String&& a, const String& b)
{
    a.text_ += b.text_;
    return std::move(a);
}

LONG String::GetLength() const
{
    LONG characters = 0;
    for (char byte : text_)
        if (!IsContinuationByte(static_cast<unsigned char>(byte)))
            ++characters;
    return characters;
}

LONG String::GetCStringLen(StringEncoding) const
{
    constexpr std::size_t kMaxLong = static_cast<std::size_t>(std::numeric_limits<LONG>::max());
    return static_cast<LONG>(text_.size() < kMaxLong ? text_.size() : kMaxLong);
}

LONG String::GetCString(char* buffer, LONG max, StringEncoding) const
{
    if (buffer == nullptr || max <= 0)
        return 0;
    std::size_t count = CharacterBoundary(text_, static_cast<std::size_t>(max) - 1);
    std::memcpy(buffer, text_.data(), count);
    buffer[count] = '\0';
    return static_cast<LONG>(count);
}

String LongToString(LONG value)
{
    char text[kLongTextCapacity];
    std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return String::FromUtf8(std::string(text, end.ptr));
}

String RealToString(Real value, LONG, LONG, Bool, UWORD)
{
    // No number to write: the texts std::to_chars uses, without the sign of a NaN.
    if (std::isnan(value))
        return String::FromUtf8("nan");
    // Shortest round-trip digits in fixed notation; -0 keeps its sign.
    char text[kRealTextCapacity];
    std::to_chars_result end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (end.ec != std::errc())
        return String::FromUtf8("0");
    return String::FromUtf8(std::string(text, end.ptr));
}
