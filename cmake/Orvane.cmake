# Helpers every subsystem, tool and test uses, so no target re-lists another's sources.

# The Windows architecture by the names hosts and installers give them; 64-bit
# products sit apart under that name.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ORVANE_ARCH x64)
else()
  set(ORVANE_ARCH x86)
endif()
if(WIN32 AND ORVANE_ARCH STREQUAL "x64")
  set(ORVANE_BIN_DIR "${CMAKE_SOURCE_DIR}/build/bin/x64")
else()
  set(ORVANE_BIN_DIR "${CMAKE_SOURCE_DIR}/build/bin")
endif()

# Exact floating point everywhere: the analysis must be bit-for-bit the same on
# every build, so no fused or reassociated arithmetic.
add_compile_options(-ffp-contract=off -fno-fast-math)
# 32-bit x86: SSE2 doubles, since 80-bit x87 intermediates would round differently, and
# a realigned stack, because hosts may call us on a 4-byte-aligned one. A 64-bit host
# compiling with -m32 (the instruction counter's build) gets the same.
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86|x86_64|AMD64)$")
  add_compile_options(-msse2 -mfpmath=sse -mstackrealign)
endif()
# Windows plug-ins ship without symbols: the static runtime would bring its debug
# sections along and more than double the file.
if(WIN32)
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:-s>)
endif()
add_compile_options(-Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
if(ORVANE_WERROR)
  add_compile_options(-Werror)
endif()

if(ORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
if(ORVANE_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(ORVANE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

if(WIN32)
  set(ORVANE_TEST_PATH_PREFIX "Z:")
else()
  set(ORVANE_TEST_PATH_PREFIX "")
endif()

# orvane_library(name [DEPS libs...] [LINK libs...])
# Sources: every .cpp of the calling folder, plus win32/ on Windows or portable/ elsewhere.
function(orvane_library name)
  cmake_parse_arguments(A "" "" "DEPS;LINK" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(WIN32)
    file(GLOB extra CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/win32/*.cpp")
  else()
    file(GLOB extra CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/portable/*.cpp")
  endif()
  add_library(${name} STATIC ${srcs} ${extra})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${A_DEPS} ${A_LINK})
endfunction()

# orvane_product(target): the products a person uses land in build/bin.
function(orvane_product target)
  if(ORVANE_PRODUCTS)
    set_target_properties(${target} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY "${ORVANE_BIN_DIR}"
      LIBRARY_OUTPUT_DIRECTORY "${ORVANE_BIN_DIR}")
  endif()
endfunction()

# orvane_effect_dll(target SOURCES files... [DEPS libs...] [RESOURCES rc_object_library])
# A VST 2.4 effect library <target>.dll: the framework's shared entry, the effect's
# sources (one defines kEffectDefinition), its compiled resource script, and a .def
# exporting exactly VSTPluginMain and main. The runtime is linked statically (the
# toolchain's flags), so it imports only system DLLs. The property ORVANE_WITH_EDITOR
# tells the host tests whether to expect the editor flag.
function(orvane_effect_dll target)
  cmake_parse_arguments(A "" "RESOURCES" "SOURCES;DEPS" ${ARGN})
  set(def "${CMAKE_CURRENT_BINARY_DIR}/${target}.def")
  file(CONFIGURE OUTPUT "${def}" CONTENT "LIBRARY ${target}.dll\nEXPORTS\n    VSTPluginMain\n    main = VSTPluginMain\n")
  add_library(${target} SHARED ${A_SOURCES} "${def}")
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${target})
  target_link_libraries(${target} PRIVATE orvane_dll_entry ${A_DEPS} orvane_shell orvane_platform)
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  if(ORVANE_DLL_WITH_EDITOR)
    set_target_properties(${target} PROPERTIES ORVANE_WITH_EDITOR ON)
    target_link_libraries(${target} PRIVATE orvane_controls orvane_editor orvane_controls_input
                          orvane_controls_display orvane_skin)
    if(A_RESOURCES)
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:${A_RESOURCES}>)
    endif()
  endif()
  orvane_windows_library_layout(${target})
  orvane_product(${target})
endfunction()

# orvane_windows_library_layout(target): a Windows library of ours, with its unwind
# tables always registered with its own runtime, and laid out for Wine's loader, which
# hosts under Wine go through for every plug-in they load:
# - sections aligned in the file as in memory, so that Wine maps them from the file
#   instead of reading the whole file into fresh memory;
# - imports spelled as the system's files are, which spares Wine a scan of its system
#   directory per import (tools/lowercase-imports.py; without Python the library is
#   only slower to load).
function(orvane_windows_library_layout target)
  if(NOT WIN32)
    return()
  endif()
  # Our unwind tables registered with our own unwinder (shell/win32/dll/UnwindRegistration.cpp).
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:orvane_dll_runtime>)
  target_link_options(${target} PRIVATE -Wl,--file-alignment,4096)
  find_package(Python3 COMPONENTS Interpreter QUIET)
  if(Python3_Interpreter_FOUND)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/tools/lowercase-imports.py" "$<TARGET_FILE:${target}>"
      VERBATIM)
  endif()
endfunction()

# orvane_test(name SOURCES files... [DEPS libs...] [NATIVE_ONLY] [WIN32_ONLY] [NO_MAIN])
# One GoogleTest binary, registered with ctest (under Wine when cross-compiling).
function(orvane_test name)
  cmake_parse_arguments(A "NATIVE_ONLY;WIN32_ONLY;NO_MAIN" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(A_NATIVE_ONLY AND WIN32)
    return()
  endif()
  if(A_WIN32_ONLY AND NOT WIN32)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE
    ORVANE_FIXTURES_DIR="${ORVANE_TEST_PATH_PREFIX}${CMAKE_SOURCE_DIR}/tests/fixtures"
    ORVANE_SOURCE_DIR="${ORVANE_TEST_PATH_PREFIX}${CMAKE_SOURCE_DIR}")
  if(A_NO_MAIN)
    target_link_libraries(${name} PRIVATE ${A_DEPS} orvane_gtest)
  else()
    target_link_libraries(${name} PRIVATE ${A_DEPS} orvane_gtest_main)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT})
endfunction()

# orvane_benchmark(name SOURCES files... [DEPS libs...]): Google Benchmark natively;
# the 32-bit build links a small compatible runner (tools/bench/shim) because Debian
# ships Google Benchmark only as a native library.
function(orvane_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(ORVANE_SANITIZE OR ORVANE_TSAN OR ORVANE_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tools")
  target_compile_definitions(${name} PRIVATE
    ORVANE_FIXTURES_DIR="${ORVANE_TEST_PATH_PREFIX}${CMAKE_SOURCE_DIR}/tests/fixtures")
  if(WIN32)
    target_link_libraries(${name} PRIVATE ${A_DEPS} orvane_benchshim)
  else()
    find_package(benchmark REQUIRED)
    target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark_main)
  endif()
  set_property(GLOBAL APPEND PROPERTY ORVANE_BENCHMARKS ${name})
endfunction()

# orvane_fuzzer(name SOURCES files... [DEPS libs...]): libFuzzer target, fuzz preset only.
function(orvane_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ORVANE_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/tests")
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY ORVANE_FUZZERS ${name})
endfunction()
