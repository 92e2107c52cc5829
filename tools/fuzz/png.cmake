orvane_fuzzer(png_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/png_fuzz.cpp DEPS orvane_image)
orvane_fuzzer(png_inflate_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/png_inflate_fuzz.cpp DEPS orvane_image)
