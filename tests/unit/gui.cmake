orvane_test(gui_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui_test.cpp DEPS orvane_gui)
