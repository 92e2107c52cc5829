# Writes a C++ source that holds the given files as byte arrays and registers them
# with the portable platform under the same names and types a resource script gives
# them, in a function FUNCTION declared by HEADER (the tuner's by default).
#   cmake -DOUT=file.cpp -DENTRIES="name|type|path;..." [-DFUNCTION=f -DHEADER=h.h] -P embed.cmake
if(NOT FUNCTION)
  set(FUNCTION registerOrvaneResources)
endif()
if(NOT HEADER)
  set(HEADER OrvaneResources.h)
endif()
set(body "")
set(calls "")
set(index 0)
foreach(entry IN LISTS ENTRIES)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 type)
  list(GET parts 2 path)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # Keep the generated lines short enough for editors and compilers alike.
  string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
  string(APPEND body "const unsigned char kData${index}[${size}] = {\n${bytes}\n};\n")
  string(APPEND calls "    jt::platform::registerResource(\"${name}\", \"${type}\", kData${index}, sizeof kData${index});\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUT}.tmp"
"// Generated at build time from the files a resource script names; do not edit.
#include \"${HEADER}\"
#include \"platform/Platform.h\"

namespace {
${body}}  // namespace

void ${FUNCTION}() {
${calls}}
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
