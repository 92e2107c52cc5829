orvane_test(window_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp DEPS orvane_gui WIN32_ONLY)
