orvane_test(tuner_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tuner_test.cpp DEPS orvane_tuner orvane_shell orvane_analysis orvane_params orvane_vst orvane_base)
# Replaces the global operator new to count and refuse allocations.
orvane_test(tuner_alloc_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tuner_alloc_test.cpp ${CMAKE_CURRENT_LIST_DIR}/counting_new.cpp DEPS orvane_tuner orvane_shell orvane_analysis orvane_params orvane_vst orvane_base NATIVE_ONLY)
if(TARGET tuner_alloc_test)
  # The counting operator new hands out malloc'ed blocks; an optimised build sees new
  # paired with free across the inlined replacement and warns about a mismatch it cannot
  # tell is deliberate.
  target_compile_options(tuner_alloc_test PRIVATE -Wno-mismatched-new-delete)
endif()
# Threads: run for a few seconds; ThreadSanitizer in the native-tsan build.
orvane_test(tuner_threads_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tuner_threads_test.cpp DEPS orvane_tuner orvane_shell orvane_analysis orvane_params orvane_vst orvane_base NATIVE_ONLY TIMEOUT 300)
# The command-line tuner, run on generated files (native only, like the tool).
if(TARGET orvane-tune)
  orvane_test(tuner_tool_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tuner_tool_test.cpp DEPS orvane_tuner orvane_shell orvane_analysis orvane_params orvane_vst orvane_base NATIVE_ONLY)
  if(TARGET tuner_tool_test)
    target_compile_definitions(tuner_tool_test PRIVATE ORVANE_TUNE_TOOL="$<TARGET_FILE:orvane-tune>")
    add_dependencies(tuner_tool_test orvane-tune)
  endif()
endif()
