if(TARGET orvane_editor)
  orvane_test(editor_window_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_test.cpp DEPS orvane_editor WIN32_ONLY)
  # It types through the display's one keyboard focus, like the editor host tests.
  set_tests_properties(editor_window_test PROPERTIES RESOURCE_LOCK orvane_display_keyboard)
endif()
