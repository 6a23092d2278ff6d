# Writes a C++ source that holds a scene file's text as a string literal.
#   cmake -DINPUT=scene.json -DOUTPUT=out.cpp -DFUNCTION=name -P embed_scene_text.cmake
# The source defines `std::string_view host::FUNCTION()` returning the text
# byte for byte.
foreach(setting INPUT OUTPUT FUNCTION)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "embed_scene_text.cmake: ${setting} is not set")
  endif()
endforeach()

set(delimiter "umbrix_scene")
file(READ "${INPUT}" text)
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the literal's delimiter )${delimiter}\"")
endif()
get_filename_component(name "${INPUT}" NAME)

file(WRITE "${OUTPUT}.new"
"// Generated at build time from ${name} by embed_scene_text.cmake; edit ${name} instead.
#include <string_view>

namespace host {

std::string_view ${FUNCTION}()
{
    static constexpr std::string_view kText = R\"${delimiter}(${text})${delimiter}\";
    return kText;
}

}  // namespace host
")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
