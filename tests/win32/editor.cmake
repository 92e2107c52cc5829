if(TARGET orvane_editor)
  orvane_test(editor_window_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_test.cpp DEPS orvane_editor WIN32_ONLY)
endif()
