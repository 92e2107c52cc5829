# Host-level tests of the editor: orvane-host opens Orvane.dll's editor in a real
# window under Wine (the display comes from the test run's Xvfb), plays audio and
# takes screenshots, clicks and types; ImageMagick checks the pictures.
if(NOT TARGET orvane-host OR NOT TARGET Orvane)
  return()
endif()
find_program(ORVANE_IM_CONVERT convert)
if(NOT ORVANE_IM_CONVERT)
  message(STATUS "ImageMagick not found: no editor screenshot tests")
  return()
endif()
# Where the native build keeps its renders of the same editor (make test builds it first).
set(ORVANE_NATIVE_RENDER_DIR "${CMAKE_SOURCE_DIR}/build/native/editor-render" CACHE PATH
    "editor renders of the native build, compared with the Windows editor window")

function(orvane_editor_host_test name script)
  set(work "${CMAKE_CURRENT_BINARY_DIR}/host/${name}")
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DWINE_RUN=${CMAKE_SOURCE_DIR}/cmake/wine-run.sh -DHOST=$<TARGET_FILE:orvane-host>
            -DPLUGIN=$<TARGET_FILE:Orvane> -DWORK=${work} -DSOURCE=${CMAKE_SOURCE_DIR}
            -DNATIVE_RENDERS=${ORVANE_NATIVE_RENDER_DIR} ${ARGN}
            -P "${CMAKE_CURRENT_LIST_DIR}/editor_scripts/${script}")
  # Wine starts slowly under a parallel test run, hence the generous timeout. Typing
  # goes through the display's one keyboard focus; windows of other tests on the same
  # display must not take it meanwhile.
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 RESOURCE_LOCK orvane_display_keyboard
                       SKIP_REGULAR_EXPRESSION "editor-test-skipped")
endfunction()

orvane_editor_host_test(host_editor_tuning tuning.cmake)
orvane_editor_host_test(host_editor_throttle throttle.cmake)
orvane_editor_host_test(host_editor_text_entry text_entry.cmake)
orvane_editor_host_test(host_editor_instances instances.cmake)
orvane_editor_host_test(host_editor_native_match native_match.cmake)
orvane_editor_host_test(host_editor_gestures gestures.cmake)
