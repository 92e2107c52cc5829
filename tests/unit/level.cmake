# Orvane Level: the effect through its own operations, its heap use (a replaced
# operator new), and its threads (ThreadSanitizer in the native-tsan build).
if(TARGET orvane_level)
  orvane_test(level_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/level_test.cpp
    DEPS orvane_level orvane_shell orvane_params orvane_vst orvane_base)
  orvane_test(level_alloc_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/level_alloc_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/counting_new.cpp DEPS orvane_level orvane_shell orvane_params orvane_vst orvane_base
    NATIVE_ONLY)
  if(TARGET level_alloc_test)
    target_compile_options(level_alloc_test PRIVATE -Wno-mismatched-new-delete)
  endif()
endif()
if(TARGET orvane_level)
  orvane_test(level_threads_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/level_threads_test.cpp
    DEPS orvane_level orvane_shell orvane_params orvane_vst orvane_base NATIVE_ONLY TIMEOUT 300)
endif()
