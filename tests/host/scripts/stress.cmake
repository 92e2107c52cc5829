# Every validator scenario passes, with the audio checked sample by sample (with
# AT_DEFAULTS, while an instance keeps its settings).
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
set(options --passthrough)
if(AT_DEFAULTS)
  list(APPEND options --at-defaults)
endif()
host_run(RESULT rc STDOUT out STDERR err ARGS stress "${WPLUGIN}" ${options})
message(STATUS "orvane-host stress:\n${out}")
if(NOT rc EQUAL 0 OR NOT out MATCHES "passed: 0 of [0-9]+ scenarios failed")
  message(FATAL_ERROR "stress failed (exit ${rc})\n${err}")
endif()
