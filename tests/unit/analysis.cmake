orvane_test(analysis_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/analysis_test.cpp DEPS orvane_analysis orvane_base)
