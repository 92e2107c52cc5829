orvane_test(png_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/png_test.cpp DEPS orvane_image orvane_platform)
