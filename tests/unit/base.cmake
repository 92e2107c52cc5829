orvane_test(base_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/base_test.cpp DEPS orvane_base orvane_platform)
