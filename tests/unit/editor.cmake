if(TARGET orvane_editor)
  orvane_test(editor_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/editor_test.cpp DEPS orvane_editor)
endif()
