// The bytes of a scene file: a regular file mapped into memory (read in
// place, with no copy), anything else (a pipe, a device) read to its end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host::scene {

class SceneFile {
public:
    SceneFile() = default;
    ~SceneFile();
    SceneFile(const SceneFile&) = delete;
    SceneFile& operator=(const SceneFile&) = delete;

    // Opens and reads `path`; false with the reason in `problem`.
    bool Open(const std::string& path, std::string* problem);
    std::string_view Text() const { return mapped_ ? std::string_view(mapped_, size_) : std::string_view(read_); }

private:
    const char* mapped_ = nullptr;
    std::size_t size_ = 0;
    std::string read_;
};

}  // namespace host::scene
