// Fuzzes the native scene reader: any bytes either load into a document or
// are refused with a message; nothing crashes or leaks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    host::DocumentPtr document =
        host::LoadSceneText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", &error);
    if (!document && error.empty())
        __builtin_trap();  // a refused scene always says why
    return 0;
}
