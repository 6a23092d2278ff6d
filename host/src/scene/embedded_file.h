// A file the build puts into the host: its name and its bytes.
#pragma once

#include <string_view>
#include <vector>

namespace host {

struct EmbeddedFile {
    std::string_view name;
    std::string_view bytes;
};

// The images beside examples/demo.json, which its materials name.
std::vector<EmbeddedFile> DemoTextureFiles();

}  // namespace host
