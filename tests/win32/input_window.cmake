if(TARGET orvane_controls AND TARGET orvane_editor)
  orvane_test(input_window_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/input_window_test.cpp
    DEPS orvane_editor orvane_controls orvane_controls_input orvane_controls_display orvane_skin orvane_shell
         orvane_params orvane_vst orvane_gui orvane_image orvane_base orvane_platform WIN32_ONLY)
  # A press gives the view the keyboard focus, which the tests typing real keys need
  # for themselves.
  set_tests_properties(input_window_test PROPERTIES RESOURCE_LOCK orvane_display_keyboard)
endif()
