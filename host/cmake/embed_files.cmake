# Writes a C++ source that holds files' bytes, each under its file name.
#   cmake -DINPUTS="a.png;b.png" -DOUTPUT=out.cpp -DFUNCTION=name -P embed_files.cmake
# The source defines `std::vector<host::EmbeddedFile> host::FUNCTION()`
# (embedded_file.h) with the files in the order given.
foreach(setting INPUTS OUTPUT FUNCTION)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "embed_files.cmake: ${setting} is not set")
  endif()
endforeach()

set(arrays "")
set(entries "")
set(index 0)
foreach(input IN LISTS INPUTS)
  get_filename_component(name "${input}" NAME)
  file(READ "${input}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "constexpr unsigned char kFile${index}[] = {${bytes}};\n")
  string(APPEND entries "        {\"${name}\", std::string_view(reinterpret_cast<const char*>(kFile${index}), sizeof kFile${index})},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}.new"
"// Generated at build time by embed_files.cmake; edit the files themselves instead.
#include \"scene/embedded_file.h\"

namespace host {

namespace {

${arrays}
}  // namespace

std::vector<EmbeddedFile> ${FUNCTION}()
{
    return {
${entries}    };
}

}  // namespace host
")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
