orvane_fuzzer(png_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/png_fuzz.cpp DEPS orvane_image)
