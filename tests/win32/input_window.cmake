if(TARGET orvane_controls AND TARGET orvane_editor)
  orvane_test(input_window_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/input_window_test.cpp
    DEPS orvane_editor orvane_controls orvane_controls_input orvane_controls_display orvane_skin orvane_shell
         orvane_params orvane_vst orvane_gui orvane_image orvane_base orvane_platform WIN32_ONLY)
endif()
