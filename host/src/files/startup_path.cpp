// GeGetStartupPath: the folder of the running host program, which the
// kernel names (the program's own file, its links followed).
#include "c4d_file.h"

#include <filesystem>
#include <string>

Filename GeGetStartupPath()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return Filename();
    return Filename(String::FromUtf8(program.parent_path().string()));
}
