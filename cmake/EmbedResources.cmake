# Script mode: writes OUTPUT, a C++ source that registers every file of FILES
# (separated by "|") with UIKit::UIResourceBundle under its file name.
string(REPLACE "|" ";" files "${FILES}")
set(arrays "")
set(registrations "")
set(index 0)
foreach(file IN LISTS files)
  get_filename_component(name ${file} NAME)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const std::uint8_t kResource${index}[] = {${bytes}0};\n")
  string(APPEND registrations
         "    UIKit::UIResourceBundle::Register(\"${name}\", std::span<const std::uint8_t>(kResource${index}, ${size}));\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.tmp
"// Generated from resource files; do not edit.
#include <cstdint>
#include <span>

#include \"Platform/UIKit/UIResourceBundle.h\"

namespace {

${arrays}
struct Registrar {
  Registrar() {
${registrations}  }
};

const Registrar registrar;

}  // namespace
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
