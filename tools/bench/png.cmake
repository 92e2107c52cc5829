# Our decoder against Debian's libpng and stb_image: native only, as both peers are.
if(NOT WIN32 AND NOT ORVANE_SANITIZE AND NOT ORVANE_TSAN AND NOT ORVANE_FUZZ)
  find_package(PNG REQUIRED)
  orvane_benchmark(png_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/png_bench.cpp DEPS orvane_image PNG::PNG stb)
endif()
