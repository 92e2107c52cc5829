# Every validator scenario passes, with the audio checked sample by sample.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
host_run(RESULT rc STDOUT out STDERR err ARGS stress "${WPLUGIN}" --passthrough)
message(STATUS "orvane-host stress:\n${out}")
if(NOT rc EQUAL 0 OR NOT out MATCHES "passed: 0 of [0-9]+ scenarios failed")
  message(FATAL_ERROR "stress failed (exit ${rc})\n${err}")
endif()
