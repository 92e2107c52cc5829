# The 32-bit libraries' own exceptions in a host that has the toolchain's shared
# runtime loaded (64-bit code unwinds with the system's tables, so only 32-bit).
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND TARGET orvane_dll_runtime)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_dw2-1.dll
                  OUTPUT_VARIABLE shared_runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                  OUTPUT_VARIABLE shared_threads OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(IS_ABSOLUTE "${shared_runtime}" AND EXISTS "${shared_runtime}" AND IS_ABSOLUTE "${shared_threads}"
     AND EXISTS "${shared_threads}")
    add_library(unwind_library SHARED ${CMAKE_CURRENT_LIST_DIR}/unwind_library.cpp)
    set_target_properties(unwind_library PROPERTIES PREFIX "")
    orvane_windows_library_layout(unwind_library)
    orvane_test(unwind_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/unwind_test.cpp WIN32_ONLY)
    get_filename_component(shared_runtime "${shared_runtime}" ABSOLUTE)
    get_filename_component(shared_threads "${shared_threads}" ABSOLUTE)
    target_compile_definitions(unwind_test PRIVATE
      ORVANE_SHARED_RUNTIME="${ORVANE_TEST_PATH_PREFIX}${shared_runtime}"
      ORVANE_SHARED_THREADS="${ORVANE_TEST_PATH_PREFIX}${shared_threads}"
      ORVANE_UNWIND_LIBRARY="${ORVANE_TEST_PATH_PREFIX}$<TARGET_FILE:unwind_library>")
    add_dependencies(unwind_test unwind_library)
  endif()
endif()
