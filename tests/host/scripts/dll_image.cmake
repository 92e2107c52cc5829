# The plug-in file as a host's loader sees it: a DLL of the build's architecture (ARCH
# x86 or x64) that imports only system libraries and exports exactly VSTPluginMain and
# main, both at one address.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")

if(ARCH STREQUAL "x64")
  set(kind_form "^PE32\\+ executable \\(DLL\\).*x86-64")
else()
  set(kind_form "^PE32 executable \\(DLL\\).*Intel 80386")
endif()
execute_process(COMMAND file -b "${PLUGIN}" OUTPUT_VARIABLE kind RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT kind MATCHES "${kind_form}")
  message(FATAL_ERROR "not a DLL for ${ARCH} ('${kind_form}'): ${kind}")
endif()
message(STATUS "ok: ${kind}")

execute_process(COMMAND "${OBJDUMP}" -p "${PLUGIN}" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p failed")
endif()

# Imports: the system DLLs every Windows has; a runtime DLL here would fail to load on
# a machine without the toolchain.
set(system_dlls kernel32.dll user32.dll gdi32.dll msvcrt.dll)
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
if(NOT imports)
  message(FATAL_ERROR "no import table found")
endif()
foreach(line IN LISTS imports)
  string(REGEX REPLACE "DLL Name: *" "" dll "${line}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" lower)
  if(NOT lower IN_LIST system_dlls)
    message(FATAL_ERROR "imports ${dll}, which is not a system DLL (allowed: ${system_dlls})")
  endif()
  # Spelled as the system's file: Wine scans its system directory for any other spelling.
  if(NOT dll STREQUAL lower)
    message(FATAL_ERROR "imports ${dll}, not spelled ${lower} (tools/lowercase-imports.py did not run)")
  endif()
  message(STATUS "ok: imports ${dll}")
endforeach()

# Sections aligned in the file as in memory: Wine maps them from the file rather than
# reading the whole file into fresh memory on every load.
if(NOT dump MATCHES "FileAlignment[ \t]+0*1000\n")
  string(REGEX MATCH "FileAlignment[^\n]*" alignment "${dump}")
  message(FATAL_ERROR "sections are not page-aligned in the file: ${alignment}")
endif()
message(STATUS "ok: sections page-aligned in the file")

# Exports: the name table, then the addresses it points to.
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)+" names_block "${dump}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [A-Za-z_][A-Za-z0-9_@]*" names "${names_block}")
list(TRANSFORM names REPLACE "^.* " "")
list(SORT names)
if(NOT names STREQUAL "VSTPluginMain;main")
  message(FATAL_ERROR "exports are '${names}', expected exactly VSTPluginMain and main")
endif()
string(REGEX MATCH "Export Address Table -- Ordinal Base[^\n]*\n([^\n]+\n)+" address_block "${dump}")
string(REGEX MATCHALL "[0-9a-fA-F]+ Export RVA" addresses "${address_block}")
list(TRANSFORM addresses REPLACE " Export RVA" "")
list(REMOVE_DUPLICATES addresses)
list(LENGTH addresses distinct)
if(NOT distinct EQUAL 1)
  message(FATAL_ERROR "VSTPluginMain and main are at different addresses: ${addresses}\n${address_block}")
endif()
message(STATUS "ok: exports exactly VSTPluginMain and main, both at RVA ${addresses}")
