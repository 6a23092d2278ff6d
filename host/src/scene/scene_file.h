// The bytes of a scene file, read to its end (a regular file in one read
// of its size, a pipe in chunks up to 1 GiB; a device is refused).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host::scene {

class SceneFile {
public:
    SceneFile() = default;
    SceneFile(const SceneFile&) = delete;
    SceneFile& operator=(const SceneFile&) = delete;

    // Opens and reads `path`; false with the reason in `problem`.
    bool Open(const std::string& path, std::string* problem);
    std::string_view Text() const { return read_; }

private:
    std::string read_;
};

}  // namespace host::scene
