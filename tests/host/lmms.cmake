# LMMS (Debian's 32-bit build with its Wine helper) renders through Orvane.dll.
if(NOT TARGET Orvane OR NOT TARGET orvane-host)
  return()
endif()
add_test(NAME host_lmms_render
  COMMAND "${CMAKE_CURRENT_LIST_DIR}/scripts/lmms_render.sh" $<TARGET_FILE:orvane-host> $<TARGET_FILE:Orvane>
          "${CMAKE_CURRENT_BINARY_DIR}/host/lmms" "${CMAKE_SOURCE_DIR}")
set_tests_properties(host_lmms_render PROPERTIES TIMEOUT 900)
