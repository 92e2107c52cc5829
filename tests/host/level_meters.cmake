# Orvane Level's editor in a real window under Wine while a test signal plays: the
# start page's meters, peaks and status checked against the signal (Python with PIL
# reads the screenshot; the expected values come from the samples alone).
if(NOT TARGET orvane-host OR NOT TARGET OrvaneLevel OR NOT EXISTS /usr/bin/python3)
  return()
endif()
execute_process(COMMAND /usr/bin/python3 -c "import PIL" RESULT_VARIABLE orvane_no_pil OUTPUT_QUIET ERROR_QUIET)
if(NOT orvane_no_pil EQUAL 0)
  message(STATUS "python3-pil not found: no Orvane Level editor screenshot test")
  return()
endif()
set(work "${CMAKE_CURRENT_BINARY_DIR}/host/host_level_editor_meters")
add_test(NAME host_level_editor_meters
  COMMAND ${CMAKE_COMMAND} -DWINE_RUN=${CMAKE_SOURCE_DIR}/cmake/wine-run.sh -DHOST=$<TARGET_FILE:orvane-host>
          -DPLUGIN=$<TARGET_FILE:OrvaneLevel> -DWORK=${work} -DSOURCE=${CMAKE_SOURCE_DIR}
          -P "${CMAKE_CURRENT_LIST_DIR}/editor_scripts/level_meters.cmake")
set_tests_properties(host_level_editor_meters PROPERTIES TIMEOUT 600 RESOURCE_LOCK orvane_display_keyboard
                     SKIP_REGULAR_EXPRESSION "editor-test-skipped")
