// The host's String (UTF-8 text) and its number formatting.
#pragma once

#include <string>

#include "c4d_memory.h"
#include "c4d_types.h"

// Encoding selectors. Both selectors this host knows are UTF-8, so ASCII
// passes unchanged.
using StringEncoding = LONG;
constexpr StringEncoding STRINGENCODING_XBIT = 0;
constexpr StringEncoding STRINGENCODING_8BIT = 1;

class String {
public:
    C4D_HOST_ALLOCATED

    String() = default;
    String(const char* text, StringEncoding encoding = STRINGENCODING_XBIT);
    String(const char* text, LONG byteCount, StringEncoding encoding);
    String(const String&) = default;
    String(String&&) noexcept = default;
    String& operator=(const String&) = default;
    String& operator=(String&&) noexcept = default;
    ~String() = default;

    String& operator+=(const String& tail);
    friend String operator+(const String& a, const String& b);
    friend String operator+(String&& a, const String& b);
    friend bool operator==(const String& a, const String& b) { return a.text_ == b.text_; }
    friend bool operator!=(const String& a, const String& b) { return a.text_ != b.text_; }

    // Length in characters (code points).
    LONG GetLength() const;
    bool Content() const { return !text_.empty(); }

    // Byte length of the text in `encoding`, without the terminating zero.
    LONG GetCStringLen(StringEncoding encoding = STRINGENCODING_XBIT) const;
    // Copies at most max - 1 bytes and a terminating zero; returns the bytes copied.
    LONG GetCString(char* buffer, LONG max, StringEncoding encoding = STRINGENCODING_XBIT) const;

#ifdef C4D_HOST_SIDE
    // Host side: the UTF-8 bytes.
    const std::string& Utf8() const { return text_; }
    static String FromUtf8(std::string text);
#endif

private:
    std::string text_;
};

String LongToString(LONG value);
// Shortest decimal text that reads back as the same 32-bit float: a point
// only where there is a fraction, never an exponent, never a decimal comma.
// The digit arguments are those of the host's signature and are not used.
String RealToString(Real value, LONG leadingDigits = -1, LONG fractionDigits = -1, Bool exponent = 0,
                    UWORD fillChar = '0');
