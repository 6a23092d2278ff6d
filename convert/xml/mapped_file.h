// A file mapped into memory for one reading from start to end; the pages
// read are handed back as the reading passes them, so that a file of
// gigabytes costs little resident memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace convert {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // False with the reason.
    bool Open(const std::string& path, std::string* error);

    const char* Data() const { return data_; }
    std::size_t Size() const { return size_; }

    // The pages wholly inside [begin, end) are no longer needed.
    void Release(std::size_t begin, std::size_t end) const;

    // The line (from 1) that holds byte `offset`.
    std::uint64_t LineOf(std::uint64_t offset) const;

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace convert
