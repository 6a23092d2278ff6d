// The bytes of a host String in the host's encoding 1, as the XML writers
// put them into files.
#pragma once

#include <cstddef>
#include <string>

#include "c4d.h"

// Texts up to this many bytes are converted on the stack.
constexpr LONG kTextBytesStackCapacity = 512;

// The bytes of a String with a terminating zero: on the stack when they
// fit, else in a block from the host's allocator, released with this.
class TextBytes {
public:
    TextBytes() = default;
    ~TextBytes() { GeFree(heap_); }
    TextBytes(const TextBytes&) = delete;
    TextBytes& operator=(const TextBytes&) = delete;

    // False when the block for a long text could not be allocated.
    bool Fill(const String& text)
    {
        size_ = text.GetCStringLen(STRINGENCODING_8BIT);
        if (size_ < 0)
            return false;
        data_ = stack_;
        if (size_ + 1 > kTextBytesStackCapacity) {
            heap_ = GeAllocType<char>(static_cast<std::size_t>(size_) + 1);
            if (heap_ == nullptr)
                return false;
            data_ = heap_;
        }
        text.GetCString(data_, size_ + 1, STRINGENCODING_8BIT);
        return true;
    }

    const char* Data() const { return data_; }
    LONG Size() const { return size_; }

private:
    char stack_[kTextBytesStackCapacity];
    char* heap_ = nullptr;
    char* data_ = stack_;
    LONG size_ = 0;
};

// The bytes of a String as a std::string; empty when there was no memory.
inline std::string BytesOf(const String& text)
{
    TextBytes bytes;
    if (!bytes.Fill(text))
        return std::string();
    return std::string(bytes.Data(), static_cast<std::size_t>(bytes.Size()));
}

// A String of UTF-8 bytes.
inline String StringOf(const std::string& bytes)
{
    return String(bytes.data(), static_cast<LONG>(bytes.size()), STRINGENCODING_8BIT);
}
