orvane_test(gui_dib_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui_dib_test.cpp DEPS orvane_gui WIN32_ONLY)
