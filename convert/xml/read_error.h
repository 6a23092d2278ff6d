// A refusal: why a document cannot be converted, and where in the file.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace convert {

constexpr std::uint64_t kNowhere = std::numeric_limits<std::uint64_t>::max();

class ReadError : public std::runtime_error {
public:
    explicit ReadError(const std::string& reason, std::uint64_t offset = kNowhere)
        : std::runtime_error(reason), offset_(offset)
    {
    }
    // The byte of the file the reason is about, or kNowhere.
    std::uint64_t Offset() const { return offset_; }

private:
    std::uint64_t offset_;
};

}  // namespace convert
