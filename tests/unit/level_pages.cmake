# Orvane Level's editor pages drawn natively while a test signal plays, checked
# against the signal; the renders land in build/native/level-render for the demo.
if(TARGET orvane_level AND TARGET orvane_level_resources AND TARGET orvane_editor)
  set(ORVANE_LEVEL_RENDER_DIR "${CMAKE_BINARY_DIR}/level-render")
  file(MAKE_DIRECTORY "${ORVANE_LEVEL_RENDER_DIR}")
  orvane_test(level_pages_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/level_pages_test.cpp
    DEPS orvane_level orvane_level_resources orvane_editor orvane_controls orvane_controls_display orvane_skin
         orvane_shell orvane_params orvane_vst orvane_gui orvane_image orvane_base orvane_platform)
  target_compile_definitions(level_pages_test PRIVATE ORVANE_LEVEL_RENDER_DIR="${ORVANE_LEVEL_RENDER_DIR}")
endif()
