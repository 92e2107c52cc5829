# The input behaviours and controls: gestures as the host sees them, the drag and
# band arithmetic, compound routing, and what the controls paint.
if(TARGET orvane_controls_input)
  orvane_test(input_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/input_test.cpp
    DEPS orvane_controls_input orvane_controls_display orvane_skin orvane_shell orvane_params orvane_vst orvane_gui
         orvane_image orvane_base orvane_platform)
endif()
if(TARGET orvane_controls)
  orvane_test(input_controls_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/input_controls_test.cpp
    DEPS orvane_controls orvane_controls_input orvane_controls_display orvane_skin orvane_shell orvane_params
         orvane_vst orvane_gui orvane_image orvane_base orvane_platform)
endif()
if(TARGET orvane_controls AND TARGET orvane_editor)
  orvane_test(input_skin_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/input_skin_test.cpp
    DEPS orvane_editor orvane_controls orvane_controls_input orvane_controls_display orvane_skin orvane_shell
         orvane_params orvane_vst orvane_gui orvane_image orvane_base orvane_platform)
endif()
