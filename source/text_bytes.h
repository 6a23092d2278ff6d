// The bytes of a host String in the host's encoding 1, as the XML writers
// put them into files.
#pragma once

#include <cstddef>

#include "c4d.h"

// Texts up to this many bytes are converted on the stack.
constexpr LONG TEXT_BYTES_STACK_CAPACITY = 512;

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
        if (size_ + 1 > TEXT_BYTES_STACK_CAPACITY) {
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
    char stack_[TEXT_BYTES_STACK_CAPACITY];
    char* heap_ = nullptr;
    char* data_ = stack_;
    LONG size_ = 0;
};
